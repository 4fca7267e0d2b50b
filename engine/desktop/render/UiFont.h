// The UI's font: one TrueType file (face of a collection) opened lazily through SDL2_ttf,
// its glyphs rasterised white per pixel size into the UI atlas (tinted when drawn), and
// the layout of a text's rich-text runs in its rectangle: alignment, line spacing,
// wrapping at spaces and between CJK characters, and inline icons one line high.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/desktop/render/UiAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// A laid-out piece of text: a glyph or an icon, in the text's local units.
struct UiTextQuad {
  glm::vec2 min{0.0f}, max{0.0f};
  UiAtlasRegion region;
  glm::vec4 color{1.0f};
  bool glyph = true;
  char32_t cp = 0;  // of a glyph
};

class UiFont {
 public:
  // The path the UI's font is read from: SKIFFS_FONT when set, else `configured`.
  static std::string ResolvePath(const std::string& configured);

  UiFont() = default;
  ~UiFont();
  UiFont(const UiFont&) = delete;
  UiFont& operator=(const UiFont&) = delete;

  void SetFont(std::string path, int face);
  const std::string& Path() const { return path_; }
  // Opens the font on first use; false (with one error line naming the path) when it cannot.
  bool Available();

  struct Layout {
    std::vector<UiTextQuad> quads;
    int lines = 0;
    int px = 0;         // the raster size of the glyphs
    float unit = 1.0f;  // local units per raster pixel
  };
  // Lays out `runs` in `rect` (local units); `pixelsPerUnit` is how many screen pixels one
  // local unit covers, so glyphs are rasterised at the size they are seen.
  // `iconRegion` gives the atlas picture of an icon run's sprite (invalid: not drawn).
  void LayOut(const std::vector<TextRun>& runs, const UiRect& rect, int fontSize, TextAnchor alignment,
              float lineSpacing, bool wrap, float pixelsPerUnit,
              const std::function<UiAtlasRegion(const std::string& icon, float& aspect)>& iconRegion,
              UiAtlas& atlas, Layout& out);

  // The rim of glyph `cp` at raster size `px` as one white picture: the glyph moved by
  // each of `offsets` (raster pixels, y up) and laid over itself at `alpha`, composited as
  // that many blended copies would be. One quad then draws what took a quad per offset.
  // `pad` is how many pixels the picture reaches beyond the glyph's on each side.
  // Invalid when the glyph has no ink or an offset is too long to keep.
  struct Rim {
    UiAtlasRegion region;
    int pad = 0;
  };
  const Rim& RimAt(int px, char32_t cp, const std::vector<glm::vec2>& offsets, float alpha, UiAtlas& atlas);

  // Forgets glyph pictures (the atlas was cleared).
  void ForgetGlyphs() {
    glyphs_.clear();
    rims_.clear();
  }
  size_t CachedGlyphs() const { return glyphs_.size(); }
  size_t CachedRims() const { return rims_.size(); }

 private:
  struct Metrics {
    int ascent = 0, descent = 0, lineSkip = 0;
  };
  struct Glyph {
    UiAtlasRegion region;
    glm::vec2 offset{0.0f};  // bitmap's top-left relative to the pen on the baseline (y up), pixels
    float advance = 0;
  };
  const Metrics& MetricsAt(int px);
  const Glyph& GlyphAt(int px, char32_t cp, UiAtlas& atlas);
  // The inked part of a glyph's picture, RGBA rows of `w` pixels; false when it has none.
  bool Ink(int px, char32_t cp, std::vector<uint8_t>& rgba, int& w, int& h, glm::ivec2& topLeft);
  void UseSize(int px);

  std::string path_;
  int face_ = 0;
  void* font_ = nullptr;  // TTF_Font
  bool failed_ = false;
  int currentPx_ = 0;
  std::unordered_map<int, Metrics> metrics_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  std::unordered_map<std::string, Rim> rims_;  // by size, code point, alpha and offsets
  std::string rimKey_;
};

}  // namespace engine
