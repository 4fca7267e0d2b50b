/*
 * Turns runs of text and icons into coloured quads that sample the UI atlas. LayOut picks a raster
 * size, makes one atom per character or icon, breaks the atoms into lines and places them in the
 * rectangle. GlyphAt and RimAt rasterise through Ink on first use, store the result in the atlas
 * and cache its region, which holds only as long as the atlas keeps its pages. They share one open
 * font whose size UseSize switches, so each sets the size before asking the font anything, and
 * Available must have returned true before the font is used.
 */
#include "engine/desktop/render/UiFont.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/log/Log.h"

namespace engine {
namespace {

// Decodes well-formed UTF-8 (texts are sanitised when set).
std::vector<char32_t> CodePoints(const std::string& s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: E4 B8 AD starts with 1110, so three bytes, and their payload
    // bits 4, 38 and 2D join to U+4E2D.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    // The size check keeps a sequence cut off at the end from reading past the string.
    for (int k = 1; k < n && i + static_cast<size_t>(k) < s.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(s[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(cp);
    i += static_cast<size_t>(n);
  }
  return out;
}

// LayOut lets a line break on either side of such a character without a space, as Chinese and
// Japanese text needs.
bool IsWide(char32_t cp) { return cp >= 0x2E80 && cp < 0xFFF0; }

// Punctuation that must not start a line.
bool NoBreakBefore(char32_t cp) {
  static constexpr char32_t kClosers[] = {U',',  U'.',  U'!',  U'?',  U';',  U':',  U')',  U']',
                                          U'}',  U'%',  U'，', U'。', U'、', U'！', U'？', U'；',
                                          U'：', U'）', U'》', U'」', U'』', U'】', U'…',  U'～'};
  return std::find(std::begin(kClosers), std::end(kClosers), cp) != std::end(kClosers);
}

}  // namespace

// A non-empty environment variable wins over the configured path.
std::string UiFont::ResolvePath(const std::string& configured) {
  const char* env = std::getenv("SKIFFS_FONT");
  return env && *env ? std::string(env) : configured;
}

UiFont::~UiFont() {
  if (font_) TTF_CloseFont(static_cast<TTF_Font*>(font_));
}

// Only records the choice; the file is opened by the next Available. Metrics and glyphs are keyed
// by size and not by font, so those of the old font have to go.
void UiFont::SetFont(std::string path, int face) {
  if (font_) TTF_CloseFont(static_cast<TTF_Font*>(font_));
  font_ = nullptr;
  failed_ = false;
  path_ = std::move(path);
  face_ = face;
  currentPx_ = 0;
  metrics_.clear();
  ForgetGlyphs();
}

bool UiFont::Available() {
  if (font_) return true;
  if (failed_) return false;
  // Set ahead of the attempts so that each early return leaves it set: a failure is logged once
  // and not tried again until SetFont.
  failed_ = true;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    Log::Error(std::string("ui: no text: the font library does not start: ") + TTF_GetError());
    return false;
  }
  if (path_.empty()) {
    Log::Error("ui: no font configured (set SKIFFS_FONT); texts are not drawn");
    return false;
  }
  font_ = TTF_OpenFontIndex(path_.c_str(), 16, face_);
  if (!font_) {
    Log::Error("ui: no font at " + path_ + " (" + TTF_GetError() +
               "); texts are not drawn. Install fonts-wqy-microhei or set SKIFFS_FONT");
    return false;
  }
  TTF_SetFontHinting(static_cast<TTF_Font*>(font_), TTF_HINTING_LIGHT);
  currentPx_ = 16;
  failed_ = false;
  return true;
}

// currentPx_ mirrors the size set in the font, so the font must change size only here or where it
// is opened.
void UiFont::UseSize(int px) {
  if (px == currentPx_) return;
  TTF_SetFontSize(static_cast<TTF_Font*>(font_), px);
  currentPx_ = px;
}

const UiFont::Metrics& UiFont::MetricsAt(int px) {
  auto it = metrics_.find(px);
  if (it != metrics_.end()) return it->second;
  UseSize(px);
  auto* f = static_cast<TTF_Font*>(font_);
  Metrics m{TTF_FontAscent(f), TTF_FontDescent(f), TTF_FontLineSkip(f)};
  return metrics_.emplace(px, m).first->second;
}

// Rasterises one character and crops it to its inked box, as tightly packed RGBA rows. topLeft is
// the box's corner within the rendered surface, rows counted downwards. Returns false with the
// outputs untouched when there is nothing to see.
bool UiFont::Ink(int px, char32_t cp, std::vector<uint8_t>& rgba, int& w, int& h, glm::ivec2& topLeft) {
  if (cp <= U' ') return false;
  UseSize(px);
  auto* f = static_cast<TTF_Font*>(font_);
  // White ink lets the quad's colour tint the glyph when it is drawn.
  SDL_Surface* raw = TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
  // On a little-endian machine this format lies in memory as R, G, B, A, the order the atlas
  // takes, with alpha in byte 3.
  SDL_Surface* s = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  if (!s) return false;
  const auto* px8 = static_cast<const uint8_t*>(s->pixels);
  // The box starts inside out, so a surface without ink leaves x1 at -1, below x0.
  int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
  for (int y = 0; y < s->h; ++y) {
    const uint8_t* row = px8 + static_cast<size_t>(y) * s->pitch;
    for (int x = 0; x < s->w; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      x0 = std::min(x0, x), x1 = std::max(x1, x);
      y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  const bool inked = x1 >= x0;
  if (inked) {
    w = x1 - x0 + 1, h = y1 - y0 + 1;
    topLeft = {x0, y0};
    rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
      std::copy_n(px8 + static_cast<size_t>(y0 + y) * s->pitch + x0 * 4, w * 4,
                  &rgba[static_cast<size_t>(y) * w * 4]);
  }
  SDL_FreeSurface(s);
  return inked;
}

const UiFont::Glyph& UiFont::GlyphAt(int px, char32_t cp, UiAtlas& atlas) {
  // The size fills the upper 32 bits and the character the lower, so no two pairs share a key.
  uint64_t key = (static_cast<uint64_t>(px) << 32) | cp;
  auto it = glyphs_.find(key);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  UseSize(px);
  auto* f = static_cast<TTF_Font*>(font_);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) == 0)
    g.advance = static_cast<float>(advance);
  // A one-glyph line: x 0 is the pen (moved left by a glyph reaching before it), the
  // baseline lies `ascent` rows down. Only the inked part goes into the atlas.
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  glm::ivec2 topLeft;
  if (Ink(px, cp, rgba, w, h, topLeft)) {
    g.region = atlas.Add(rgba.data(), w, h, w * 4);
    // From the pen on the baseline to the ink's top-left corner, y up: with ascent 20 and ink
    // starting at row 6, the top lies 14 above the baseline.
    g.offset = glm::vec2(std::min(0, minx) + topLeft.x, MetricsAt(px).ascent - topLeft.y);
  }
  // Blank and failed glyphs are cached too, with an invalid region, so they are not rasterised
  // again.
  return glyphs_.emplace(key, g).first->second;
}

// Bakes the glyph's copies at all the offsets into one picture, so an outline or shadow can be
// drawn as one quad. Offsets are in raster pixels, y up.
const UiFont::Rim& UiFont::RimAt(int px, char32_t cp, const std::vector<glm::vec2>& offsets, float alpha,
                                 UiAtlas& atlas) {
  // Offsets and alpha in the steps the picture is told apart by.
  std::string& key = rimKey_;
  key.clear();
  auto put = [&key](int32_t v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(px);
  put(static_cast<int32_t>(cp));
  put(static_cast<int32_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255.0f)));
  float reach = 0;
  for (glm::vec2 o : offsets) {
    // Steps of an eighth of a pixel: offsets of 0.50 and 0.55 both give 4 and share a picture.
    put(static_cast<int32_t>(std::lround(o.x * 8)));
    put(static_cast<int32_t>(std::lround(o.y * 8)));
    reach = std::max({reach, std::abs(o.x), std::abs(o.y)});
  }
  auto it = rims_.find(key);
  if (it != rims_.end()) return it->second;
  // The empty entry goes in before the work, so a refusal below is remembered and answered from
  // the cache.
  Rim& rim = rims_[key];
  constexpr float kLongestOffset = 32.0f;  // raster pixels; longer ones draw copies
  std::vector<uint8_t> ink;
  int w = 0, h = 0;
  glm::ivec2 topLeft;
  if (reach > kLongestOffset || !Available() || !Ink(px, cp, ink, w, h, topLeft)) return rim;
  // One clear pixel beyond the farthest copy, so the atlas's repeated edge stays clear.
  rim.pad = static_cast<int>(std::ceil(reach)) + 1;
  // With a reach of 2.5 the pad is 4, and a glyph 10 pixels wide gets a picture 18 wide.
  const int rw = w + 2 * rim.pad, rh = h + 2 * rim.pad;
  // The glyph's coverage between pixel centres, as the GPU's filter reads it.
  auto coverage = [&](float x, float y) {
    const float fx = std::floor(x), fy = std::floor(y);
    const float tx = x - fx, ty = y - fy;
    auto at = [&](int ix, int iy) {
      return ix < 0 || iy < 0 || ix >= w || iy >= h
                 ? 0.0f
                 : ink[(static_cast<size_t>(iy) * w + ix) * 4 + 3] / 255.0f;
    };
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    return (at(ix, iy) * (1 - tx) + at(ix + 1, iy) * tx) * (1 - ty) +
           (at(ix, iy + 1) * (1 - tx) + at(ix + 1, iy + 1) * tx) * ty;
  };
  std::vector<uint8_t> out(static_cast<size_t>(rw) * rh * 4, 255);
  for (int y = 0; y < rh; ++y) {
    for (int x = 0; x < rw; ++x) {
      float through = 1.0f;  // what the copies let through of what lies below
      // Blends the copies as if drawn one over another: two full copies at alpha 0.5 let 0.25
      // through, which stores 191. Rows run down while offsets run up, hence the plus for y.
      for (glm::vec2 o : offsets) through *= 1.0f - alpha * coverage(x - rim.pad - o.x, y - rim.pad + o.y);
      out[(static_cast<size_t>(y) * rw + x) * 4 + 3] =
          static_cast<uint8_t>(std::lround((1.0f - through) * 255.0f));
    }
  }
  rim.region = atlas.Add(out.data(), rw, rh, rw * 4);
  return rim;
}

// Works in the rectangle's local units, y up; only rasterising uses pixels. Without a font the
// characters take no width and give no quads, but icons and newlines are still laid out.
void UiFont::LayOut(const std::vector<TextRun>& runs, const UiRect& rect, int fontSize, TextAnchor alignment,
                    float lineSpacing, bool wrap, float pixelsPerUnit,
                    const std::function<UiAtlasRegion(const std::string&, float&)>& iconRegion,
                    UiAtlas& atlas, Layout& out) {
  out.quads.clear();
  out.lines = 0;
  // Written as a negation so that a NaN scale is turned away too.
  if (fontSize <= 0 || runs.empty() || !(pixelsPerUnit > 0)) return;
  const bool haveFont = Available();
  // Raster sizes in steps of an eighth of an octave, so a text being scaled by a tween
  // does not rasterise a new size every frame.
  float q = std::exp2(std::round(std::log2(pixelsPerUnit) * 8.0f) / 8.0f);
  // Font size 20 at 1.5 pixels per unit: the scale rounds to 2^(5/8), about 1.54, and px becomes
  // 31.
  int px = std::clamp(static_cast<int>(std::lround(fontSize * q)), 1, 400);
  // Undoes the rounding of px: 20 / 31 brings each measure back to the size asked for, so the text
  // keeps about the same extent whichever raster size is used.
  const float unit = static_cast<float>(fontSize) / static_cast<float>(px);  // local units per raster pixel
  out.px = px;
  out.unit = unit;
  // Estimates without a font, so icons still get a height: px 20 gives ascent 16, descent -4 and
  // line skip 20.
  Metrics m = haveFont ? MetricsAt(px) : Metrics{px * 4 / 5, -px / 5, px};
  const float fontHeight = static_cast<float>(m.ascent - m.descent) * unit;
  const float lineHeight = static_cast<float>(m.lineSkip) * unit * lineSpacing;

  struct Atom {
    enum class Kind { Glyph, Icon, Newline } kind = Kind::Glyph;
    char32_t cp = 0;
    Glyph glyph;
    float advance = 0;
    glm::vec4 color{1.0f};
    bool space = false;
    bool breakBefore = false;
  };
  std::vector<Atom> atoms;
  bool prevWide = false, prevIcon = false, prevSpace = false;
  for (const TextRun& run : runs) {
    if (run.kind == TextRun::Kind::Icon) {
      Atom a;
      a.kind = Atom::Kind::Icon;
      float aspect = 1.0f;
      // An icon without a region still advances the pen and leaves a gap of its width.
      a.glyph.region = iconRegion ? iconRegion(run.text, aspect) : UiAtlasRegion{};
      a.advance = fontHeight * aspect;
      a.color = run.color;
      a.breakBefore = true;
      atoms.push_back(a);
      prevIcon = true, prevWide = false, prevSpace = false;
      continue;
    }
    for (char32_t cp : CodePoints(run.text)) {
      Atom a;
      a.cp = cp;
      a.color = run.color;
      if (cp == U'\n') {
        a.kind = Atom::Kind::Newline;
      } else if (haveFont) {
        a.glyph = GlyphAt(px, cp, atlas);
        a.advance = a.glyph.advance * unit;
      }
      a.space = cp == U' ' || cp == U'\t' || cp == 0x3000;
      bool wide = IsWide(cp);
      // Closing punctuation overrides the other rules, so it stays with what precedes it even
      // after a wide character.
      a.breakBefore = !NoBreakBefore(cp) && (prevSpace || wide || prevWide || prevIcon);
      atoms.push_back(a);
      prevWide = wide, prevIcon = false, prevSpace = a.space;
    }
  }

  struct Line {
    size_t begin, end;
    float width;
  };
  std::vector<Line> lines;
  auto widthOf = [&](size_t b, size_t e) {
    while (e > b && atoms[e - 1].space) --e;  // trailing spaces do not count for alignment
    float w = 0;
    for (size_t i = b; i < e; ++i) w += atoms[i].advance;
    return w;
  };
  // The small slack keeps rounding from wrapping a text whose rectangle was sized to fit it
  // exactly.
  const float maxWidth = rect.size.x + 1e-3f;
  size_t lineStart = 0;
  // Counts only when greater than lineStart; 0 therefore stands for no break on this line yet.
  size_t lastBreak = 0;
  float x = 0;
  for (size_t i = 0; i < atoms.size(); ++i) {
    const Atom& a = atoms[i];
    if (a.kind == Atom::Kind::Newline) {
      lines.push_back({lineStart, i, widthOf(lineStart, i)});
      lineStart = i + 1, lastBreak = 0, x = 0;
      continue;
    }
    if (i > lineStart && a.breakBefore) lastBreak = i;
    // Spaces may run past the edge instead of starting a line. The test against lineStart gives
    // each line at least one atom, so one wider than the rectangle cannot cause endless wrapping.
    if (wrap && i > lineStart && !a.space && x + a.advance > maxWidth) {
      // "foo bar" with atoms 10 wide in a width of 55 overflows at the "a": the cut falls before
      // the "b", and the first line measures 30 without its space. A word with no break before it
      // is cut where it overflows.
      size_t cut = lastBreak > lineStart ? lastBreak : i;
      lines.push_back({lineStart, cut, widthOf(lineStart, cut)});
      lineStart = cut;
      while (lineStart < i && atoms[lineStart].space) ++lineStart;
      lastBreak = 0;
      x = 0;
      // The atoms between the cut and this one move to the new line, so their width is counted
      // again: 10 for the "b" above.
      for (size_t k = lineStart; k < i; ++k) x += atoms[k].advance;
    }
    x += a.advance;
  }
  // Pushed even when empty, so a text ending in a newline has a blank last line and lines.size() -
  // 1 below cannot wrap around.
  lines.push_back({lineStart, atoms.size(), widthOf(lineStart, atoms.size())});
  out.lines = static_cast<int>(lines.size());

  // Anchors are numbered row by row from the upper left: 5 gives column 2 and row 1, the middle
  // right.
  const int column = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
  // The last line counts with its font height, not its spacing: three lines at 24 apart with
  // height 20 make 68.
  const float block = static_cast<float>(lines.size() - 1) * lineHeight + fontHeight;
  float top = row == 0 ? rect.Max().y : row == 1 ? rect.Center().y + block * 0.5f : rect.Min().y + block;
  float baseline = top - static_cast<float>(m.ascent) * unit;
  for (const Line& line : lines) {
    float pen = column == 0   ? rect.Min().x
                : column == 1 ? rect.Center().x - line.width * 0.5f
                              : rect.Max().x - line.width;
    for (size_t i = line.begin; i < line.end; ++i) {
      const Atom& a = atoms[i];
      if (a.glyph.region.Valid()) {
        UiTextQuad quad;
        quad.region = a.glyph.region;
        quad.color = a.color;
        quad.cp = a.cp;
        if (a.kind == Atom::Kind::Icon) {
          quad.glyph = false;
          // Icons span from descent to ascent, the full font height.
          quad.min = {pen, baseline + static_cast<float>(m.descent) * unit};
          quad.max = {pen + a.advance, quad.min.y + fontHeight};
        } else {
          glm::vec2 size(a.glyph.region.size);
          // The offset names the ink's top, so its height comes off to reach the bottom: a top at
          // 14 and 16 rows end 2 below the baseline.
          quad.min = {pen + a.glyph.offset.x * unit, baseline + (a.glyph.offset.y - size.y) * unit};
          quad.max = quad.min + size * unit;
        }
        out.quads.push_back(quad);
      }
      pen += a.advance;
    }
    baseline -= lineHeight;
  }
}

}  // namespace engine
