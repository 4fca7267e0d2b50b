/*
 * Turns the UI draw list into batched quads and draws them with OpenGL. Draw works in two stages:
 * it first walks the layers on the CPU, where AddImage, AddText and Quad append to shared vertex
 * and index lists while Emit starts a new run when layer, atlas page or clip changes. It then
 * uploads the lists in one go and issues a draw call per non-empty run, calling the after-layer
 * hook between layers. Positions are already in world space when stored, so runs differ in GL
 * state but share one vertex layout. Init must have succeeded, otherwise Draw only resets the
 * statistics.
 */
#include "engine/desktop/render/UiRenderer.h"

#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <span>

#include "engine/desktop/render/GlUpload.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {

// Vertex colours arrive with straight alpha and are premultiplied here, to match the atlas
// pictures and the GL_ONE, GL_ONE_MINUS_SRC_ALPHA blending set in Draw.
constexpr const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = uViewProj * vec4(aPos, 1.0);
  vUv = aUv;
  vColor = vec4(aColor.rgb * aColor.a, aColor.a);
}
)";
// The atlas holds premultiplied colour; glyphs are white, so the tint is their colour.
constexpr const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 oColor;
void main() { oColor = texture(uTex, vUv) * vColor; }
)";

// Pages beyond this many are a sign of glyphs piling up at passing sizes: start afresh.
constexpr int kMaxAtlasPages = 4;
// Canvas units per sprite pixel at a sprite's own pixels-per-unit of 100.
constexpr float kReferencePixelsPerUnit = 100.0f;

// Clamps and rounds each channel to a byte, red in the lowest: 0.5 gives 127.5 + 0.5 = 128. On a
// little-endian machine the bytes then lie in memory as r, g, b, a, the order the colour attribute
// reads.
uint32_t Pack(glm::vec4 c) {
  auto b = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return b(c.x) | (b(c.y) << 8) | (b(c.z) << 16) | (b(c.w) << 24);
}

// The result counts from the bottom left with y up, as glScissor does: the clip-space centre in an
// 800 by 600 viewport at the origin gives (400, 300). A w close to zero skips the division, which
// would otherwise blow up.
glm::vec2 ToPixels(const glm::mat4& viewProj, const glm::ivec4& viewport, const glm::vec3& world) {
  glm::vec4 clip = viewProj * glm::vec4(world, 1.0f);
  glm::vec2 ndc = std::abs(clip.w) > 1e-9f ? glm::vec2(clip) / clip.w : glm::vec2(clip);
  return glm::vec2(viewport.x, viewport.y) + (ndc * 0.5f + 0.5f) * glm::vec2(viewport.z, viewport.w);
}

}  // namespace

UiRenderer::UiRenderer(gl::StreamBuffer& stream) : stream_(stream) { atlas_.SetStream(&stream); }

UiRenderer::~UiRenderer() {
  if (!ready_) return;
  glDeleteVertexArrays(1, &vao_);
}

// Only the enabled flags are recorded in the vertex array here; the pointers follow per frame in
// Attributes. ready_ is set last, so after a failed build neither Draw nor the destructor touches
// the vertex array.
bool UiRenderer::Init(std::string* error) {
  if (!program_.Build(kUiVs, kUiFs, error)) return false;
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
  glBindVertexArray(0);
  ready_ = true;
  return true;
}

// Each frame's vertices lie somewhere else in the stream: the draw points the attributes there.
void UiRenderer::Attributes(size_t base) {
  // glVertexAttribPointer records into the bound vertex array and captures the bound array buffer,
  // so vao_ has to be bound before this runs; Draw calls bind() ahead of the upload for that
  // reason.
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), gl::At(base));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), gl::At(base + offsetof(Vertex, u)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        gl::At(base + offsetof(Vertex, color)));
}

void UiRenderer::SetFont(const std::string& path, int face) {
  font_.SetFont(UiFont::ResolvePath(path), face);
}

// An invalid region means there is no picture to draw: AddImage then falls back to the white
// region, and the icon callback in AddText passes it on to the layout.
UiAtlasRegion UiRenderer::RegionFor(const SpriteRef& sprite) {
  if (!sprite) return {};
  if (!sprite->pixels.empty()) {
    // The key is a raw address, which a new sprite may reuse once the old one is freed. The weak
    // pointer tells the two apart, so a stale picture is not handed out.
    auto& slot = pixelSprites_[sprite.get()];
    if (slot.region.Valid() && slot.sprite.lock() == sprite) return slot.region;
    slot.sprite = sprite;
    slot.region = {};
    const glm::ivec2 s = sprite->size;
    // Four bytes per pixel are needed, so a 2 by 2 sprite must bring at least 16. A sprite that
    // falls short keeps an invalid region and is checked again on the next call.
    if (s.x > 0 && s.y > 0 && sprite->pixels.size() >= static_cast<size_t>(s.x) * s.y * 4)
      slot.region = atlas_.Add(sprite->pixels.data(), s.x, s.y, s.x * 4);
    return slot.region;
  }
  if (sprite->texture.empty()) return {};
  auto it = files_.find(sprite->texture);
  if (it != files_.end()) return it->second;
  UiAtlasRegion region;
  int w = 0, h = 0, n = 0;
  if (stbi_uc* data = stbi_load(sprite->texture.c_str(), &w, &h, &n, 4)) {
    region = atlas_.Add(data, w, h, w * 4);
    stbi_image_free(data);
  } else if (unreadable_.insert(sprite->texture).second) {
    Log::Warning("ui: cannot read sprite picture " + sprite->texture + " (" + stbi_failure_reason() +
                 "); drawn as a plain colour");
  }
  // Failures are stored too, so a broken path is not opened again each frame. Draw empties files_
  // when it resets the atlas, which allows another try, but unreadable_ stays and keeps the
  // warning from repeating.
  files_.emplace(sprite->texture, region);
  return region;
}

// Must be called before the indices it covers are appended, because a new run starts at the
// current end of indices_. The scissor is compared only for clipped runs, as it has no meaning for
// the others.
void UiRenderer::Emit(int layer, int page, bool clipped, const glm::ivec4& scissor) {
  if (!runs_.empty()) {
    const DrawRun& last = runs_.back();
    if (last.layer == layer && last.page == page && last.clipped == clipped &&
        (!clipped || last.scissor == scissor))
      return;
  }
  // The count stays 0 until Draw works it out from where the next run starts.
  runs_.push_back(DrawRun{layer, page, clipped, scissor, indices_.size(), 0});
}

// Corners go around from the min corner, and two triangles share the diagonal: with 8 vertices
// already stored, the indices are 8, 9, 10 and 8, 10, 11. The caller must have called Emit with
// the region's page.
void UiRenderer::Quad(const glm::mat4& m, glm::vec2 lo, glm::vec2 hi, const UiAtlasRegion& r,
                      uint32_t color) {
  auto base = static_cast<uint32_t>(vertices_.size());
  const glm::vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  for (glm::vec2 c : corners) {
    glm::vec2 local = lo + (hi - lo) * c;
    glm::vec4 w = m * glm::vec4(local, 0.0f, 1.0f);
    glm::vec2 uv = r.At(c);
    vertices_.push_back(Vertex{w.x, w.y, w.z, uv.x, uv.y, color});
  }
  indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void UiRenderer::AddImage(const UiDrawItem& item, int layer, const LayerView&, bool clipped,
                          const glm::ivec4& scissor) {
  const Image& image = *item.image;
  const SpriteRef& sprite = image.overrideSprite ? image.overrideSprite : image.sprite;
  UiAtlasRegion region = RegionFor(sprite);
  const bool textured = region.Valid();
  // Using the white region lets plain colours share the textured path and shader. `textured` keeps
  // the earlier answer, since the region is valid from here on.
  if (!textured) region = atlas_.White();
  const uint32_t color = Pack(item.color);
  const glm::mat4& m = item.localToWorld;
  const UiRect& rect = item.rect;
  Emit(layer, region.page, clipped, scissor);

  if (image.type == ImageType::Sliced && textured && sprite->border != glm::vec4(0)) {
    // Borders keep their size in canvas units; when the rectangle is smaller than both
    // borders they shrink together.
    float k = kReferencePixelsPerUnit / (sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100.0f);
    // A sprite with 50 pixels per unit doubles its borders: 10 pixels become 20 canvas units.
    glm::vec4 b = sprite->border * k;  // left, bottom, right, top
    // Borders of 20 + 20 in a width of 30 get the factor 0.75, so each takes 15 and the middle
    // column shrinks to nothing instead of folding over.
    float fx = b.x + b.z > rect.size.x && b.x + b.z > 0 ? rect.size.x / (b.x + b.z) : 1.0f;
    float fy = b.y + b.w > rect.size.y && b.y + b.w > 0 ? rect.size.y / (b.y + b.w) : 1.0f;
    glm::vec2 lo = rect.Min(), hi = rect.Max();
    const float xs[4] = {lo.x, lo.x + b.x * fx, hi.x - b.z * fx, hi.x};
    const float ys[4] = {lo.y, lo.y + b.y * fy, hi.y - b.w * fy, hi.y};
    glm::vec2 tex(region.size);
    // Texture cuts use the border in sprite pixels, without k or the shrink factors: 10 pixels of
    // a 40 pixel wide picture cut at 0.25 and 0.75.
    const float us[4] = {0, sprite->border.x / tex.x, 1 - sprite->border.z / tex.x, 1};
    const float vs[4] = {0, sprite->border.y / tex.y, 1 - sprite->border.w / tex.y, 1};
    auto base = static_cast<uint32_t>(vertices_.size());
    for (int j = 0; j < 4; ++j) {
      for (int i = 0; i < 4; ++i) {
        glm::vec4 w = m * glm::vec4(xs[i], ys[j], 0.0f, 1.0f);
        glm::vec2 uv = region.At({us[i], vs[j]});
        vertices_.push_back(Vertex{w.x, w.y, w.z, uv.x, uv.y, color});
      }
    }
    for (uint32_t j = 0; j < 3; ++j) {
      for (uint32_t i = 0; i < 3; ++i) {
        // Sixteen shared vertices form nine cells; a is a cell's lower-index corner and c the one
        // a row further. Cell i = 1, j = 1 has a = base + 5 and c = base + 9, giving triangles 5,
        // 9, 10 and 5, 10, 6 relative to base.
        uint32_t a = base + j * 4 + i, c = a + 4;
        indices_.insert(indices_.end(), {a, c, c + 1, a, c + 1, a + 1});
      }
    }
    return;
  }

  std::vector<glm::vec2> polygon = image.FillPolygon();
  if (polygon.size() < 3) return;
  auto base = static_cast<uint32_t>(vertices_.size());
  // The points are fractions of the rectangle and serve as texture coordinates too, so a partial
  // fill crops the picture instead of squeezing it.
  for (glm::vec2 p : polygon) {
    glm::vec4 w = m * glm::vec4(rect.Min() + p * rect.size, 0.0f, 1.0f);
    glm::vec2 uv = region.At(p);
    vertices_.push_back(Vertex{w.x, w.y, w.z, uv.x, uv.y, color});
  }
  // A fan around the first point: five points give three triangles. It covers the shape properly
  // only if the whole polygon can be seen from that point, as with a convex one.
  for (uint32_t i = 1; i + 1 < polygon.size(); ++i)
    indices_.insert(indices_.end(), {base, base + i, base + i + 1});
}

void UiRenderer::AddText(const UiDrawItem& item, int layer, const LayerView& view, bool clipped,
                         const glm::ivec4& scissor) {
  const Text& text = *item.text;
  const glm::mat4& m = item.localToWorld;
  // Screen pixels per local unit, measured upwards through the text's middle.
  glm::vec2 c = item.rect.Center();
  // Projecting two points one local unit apart gives the text's size on screen, so scaling by the
  // canvas or a camera reaches the glyph raster size.
  glm::vec2 p0 = ToPixels(view.viewProj, view.viewport, glm::vec3(m * glm::vec4(c, 0, 1)));
  glm::vec2 p1 = ToPixels(view.viewProj, view.viewport, glm::vec3(m * glm::vec4(c + glm::vec2(0, 1), 0, 1)));
  float pixelsPerUnit = glm::length(p1 - p0);
  auto icon = [this](const std::string& name, float& aspect) {
    UiAtlasRegion r = RegionFor(RichText::FindIcon(name));
    if (r.Valid() && r.size.y > 0) aspect = static_cast<float>(r.size.x) / static_cast<float>(r.size.y);
    return r;
  };
  font_.LayOut(item.runs, item.rect, text.fontSize, text.alignment, text.lineSpacing, text.wrap,
               pixelsPerUnit, icon, atlas_, layout_);
  // Unscaled, unrotated overlay text lands on whole pixels, so glyphs are copied, not blurred.
  const bool snap = item.graphic && view.viewProj[3][3] == 1.0f && std::abs(pixelsPerUnit - 1.0f) < 1e-3f &&
                    m[0][1] == 0.0f && m[1][0] == 0.0f;
  const glm::vec4 tint = item.graphic ? item.graphic->transitionTint : glm::vec4(1.0f);
  for (UiTextQuad& q : layout_.quads) {
    if (snap) {
      // Both corners move by the same amount, so the quad keeps its size: a min corner at 10.3
      // shifts by -0.3. The world shift can be added to local coordinates because snapping
      // requires an unrotated text at scale one.
      glm::vec2 w(m * glm::vec4(q.min, 0, 1));
      glm::vec2 d = glm::round(w) - w;
      q.min += d, q.max += d;
    }
  }
  // The rim or shadow goes first, under every glyph (icons keep their own look).
  if (text.effect != Text::Effect::None) {
    const glm::vec2 d = text.effectDistance;
    const glm::vec2 shadow[] = {d};
    const glm::vec2 rim[] = {{d.x, d.y},  {-d.x, d.y},  {d.x, -d.y}, {-d.x, -d.y},
                             {d.x, 0.0f}, {-d.x, 0.0f}, {0.0f, d.y}, {0.0f, -d.y}};
    std::span<const glm::vec2> offsets = text.effect == Text::Effect::Shadow
                                             ? std::span<const glm::vec2>(shadow)
                                             : std::span<const glm::vec2>(rim);
    rimOffsets_.clear();
    // Effect distances are in local units while RimAt takes raster pixels: at 0.5 units per pixel,
    // a distance of 2 becomes 4 pixels.
    const float toRaster = layout_.unit > 0 ? 1.0f / layout_.unit : 1.0f;
    for (glm::vec2 o : offsets) rimOffsets_.push_back(o * toRaster);
    for (const UiTextQuad& q : layout_.quads) {
      if (!q.glyph) continue;
      glm::vec4 c = text.effectColor;
      // The effect fades along with the glyph it belongs to.
      c.w *= q.color.w;
      // Opaque texts (nearly all) draw their rim as one picture instead of a copy per offset;
      // fading ones keep the copies, so a fade does not bake a picture for every step.
      const UiFont::Rim* rim = bakedRims_ && offsets.size() > 1 && q.color.w >= 1.0f
                                   ? &font_.RimAt(layout_.px, q.cp, rimOffsets_, c.w, atlas_)
                                   : nullptr;
      if (rim && rim->region.Valid()) {
        // The picture reaches beyond the glyph by `pad` raster pixels, so the quad grows by the
        // same distance in local units to keep the rim at its proper scale.
        const glm::vec2 pad(static_cast<float>(rim->pad) * layout_.unit);
        Emit(layer, rim->region.page, clipped, scissor);
        // The effect's alpha went into RimAt and is already in the picture; passing it again here
        // would apply it twice.
        Quad(m, q.min - pad, q.max + pad, rim->region, Pack(glm::vec4(glm::vec3(c), 1.0f)));
        continue;
      }
      Emit(layer, q.region.page, clipped, scissor);
      for (glm::vec2 o : offsets) Quad(m, q.min + o, q.max + o, q.region, Pack(c));
    }
  }
  for (const UiTextQuad& q : layout_.quads) {
    Emit(layer, q.region.page, clipped, scissor);
    Quad(m, q.min, q.max, q.region, Pack(q.color * tint));
    if (q.glyph) ++stats_.glyphs;
  }
}

void UiRenderer::Draw(App&, glm::ivec2 size) {
  stats_ = {};
  if (!ready_) return;
  // This has to happen before any vertex is built, since vertices hold texture coordinates into
  // the atlas. The caches that hold regions are emptied together with it, or they would point at
  // pictures that are gone.
  if (atlas_.PageCount() > kMaxAtlasPages) {
    atlas_.Clear();
    files_.clear();
    pixelSprites_.clear();
    font_.ForgetGlyphs();
  }
  vertices_.clear();
  indices_.clear();
  runs_.clear();
  std::vector<UiDrawLayer> layers = UiDrawList::Build();
  // Runs refer to layers by index, so this list stays parallel to `layers`, including the layers
  // skipped below.
  std::vector<LayerView> views(layers.size());
  for (size_t li = 0; li < layers.size(); ++li) {
    const UiDrawLayer& layer = layers[li];
    LayerView& view = views[li];
    if (layer.camera) {
      view.viewProj = layer.camera->ProjectionMatrix() * layer.camera->ViewMatrix();
      glm::vec4 r = layer.camera->PixelRect();
      view.viewport = glm::ivec4(glm::round(r));
    } else {
      // One unit is one pixel with the origin at the bottom left, and the deep z range keeps items
      // with a z offset from being cut off.
      view.viewProj =
          glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y), -1e5f, 1e5f);
      view.viewport = {0, 0, size.x, size.y};
    }
    if (view.viewport.z <= 0 || view.viewport.w <= 0) continue;
    ++stats_.layers;
    for (const UiDrawItem& item : layer.items) {
      // 0.002 is about half of one 8-bit step, below which alpha packs to practically nothing.
      // Runs are checked as well, because a text can have a visible run while its own colour is
      // transparent.
      bool visible = item.color.w > 0.002f;
      for (const TextRun& run : item.runs) visible = visible || run.color.w > 0.002f;
      if (!visible) continue;
      glm::ivec4 scissor{0};
      if (item.clipped) {
        // The box starts inside out, so the first corner sets both ends. A rotated clip rectangle
        // ends up as its upright bounding box, which is all a scissor can express.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (const glm::vec3& corner : item.clipCorners) {
          glm::vec2 p = ToPixels(view.viewProj, view.viewport, corner);
          lo = glm::min(lo, p), hi = glm::max(hi, p);
        }
        // Rounding outwards keeps partly covered pixels: 10.4 to 20.2 becomes 10 to 21, a width of
        // 11. Limiting to the viewport keeps the clip inside the layer's own area.
        glm::ivec2 a = glm::max(glm::ivec2(glm::floor(lo)), glm::ivec2(view.viewport.x, view.viewport.y));
        glm::ivec2 b = glm::min(glm::ivec2(glm::ceil(hi)), glm::ivec2(view.viewport.x + view.viewport.z,
                                                                      view.viewport.y + view.viewport.w));
        if (b.x <= a.x || b.y <= a.y) continue;  // clipped away entirely
        scissor = {a.x, a.y, b.x - a.x, b.y - a.y};
      }
      ++stats_.items;
      if (item.image) {
        AddImage(item, static_cast<int>(li), view, item.clipped, scissor);
      } else if (item.text) {
        AddText(item, static_cast<int>(li), view, item.clipped, scissor);
      } else {
        // Any other graphic draws its rectangle in its colour.
        const UiAtlasRegion& white = atlas_.White();
        Emit(static_cast<int>(li), white.page, item.clipped, scissor);
        Quad(item.localToWorld, item.rect.Min(), item.rect.Max(), white, Pack(item.color));
      }
    }
  }
  // Each run ends where the next begins: starts at 0, 6 and 18 with 24 indices in total give
  // counts of 6, 12 and 6.
  for (size_t i = 0; i < runs_.size(); ++i)
    runs_[i].indexCount =
        (i + 1 < runs_.size() ? runs_[i + 1].firstIndex : indices_.size()) - runs_[i].firstIndex;

  int layer = -1;
  // Runs again after hooks, which may leave any GL state behind. Resetting `layer` makes the next
  // run send its matrix and viewport again; scissor and texture are set per run anyway.
  auto bind = [&] {
    program_.Use();
    glUniform1i(program_.Uniform("uTex"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    layer = -1;
  };
  // Layers below `upTo` are complete: hand each to the hook, then take the GL state back.
  size_t finished = 0;
  // `upTo` is exclusive and `finished` carries over between calls, so a layer is passed at most
  // once. If the first run belongs to layer 2, layers 0 and 1 are finished first, even though they
  // drew nothing.
  auto finish = [&](size_t upTo) {
    bool hooked = false;
    for (; finished < upTo; ++finished) {
      const UiDrawLayer& l = layers[finished];
      if (!afterLayer_ || !l.canvas || views[finished].viewport.z <= 0 || views[finished].viewport.w <= 0)
        continue;
      afterLayer_(*l.canvas, size);
      hooked = true;
    }
    if (hooked) bind();
  };
  bind();
  // Empty means the stream had no room. With no indices the upload is skipped and the start stays
  // 0, which is harmless as no run then has a count.
  std::optional<size_t> indexStart = 0;
  if (!indices_.empty())
    indexStart = gl::StreamVertices(stream_, vertices_.data(), vertices_.size() * sizeof(Vertex), Attributes,
                                    indices_.data(), indices_.size());
  for (const DrawRun& run : runs_) {
    // Without room in the stream the runs are skipped; the layers' hooks still run.
    if (run.indexCount == 0 || !indexStart) continue;
    // Comes before the layer check below, because a hook leads to bind(), which resets `layer` and
    // so forces the matrix and viewport to be set.
    finish(static_cast<size_t>(run.layer));
    const LayerView& view = views[static_cast<size_t>(run.layer)];
    if (run.layer != layer) {
      layer = run.layer;
      glUniformMatrix4fv(program_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProj));
      glViewport(view.viewport.x, view.viewport.y, view.viewport.z, view.viewport.w);
    }
    // The scissor test stays on for the whole pass, so unclipped runs need a rectangle as well and
    // use their viewport.
    const glm::ivec4& s = run.clipped ? run.scissor : view.viewport;
    glScissor(s.x, s.y, s.z, s.w);
    glBindTexture(GL_TEXTURE_2D, atlas_.Texture(run.page));
    // The offset is in bytes: a run starting at index 6 lies 24 bytes after the frame's first
    // index.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.indexCount), GL_UNSIGNED_INT,
                   gl::At(*indexStart + run.firstIndex * sizeof(uint32_t)));
    ++stats_.drawCalls;
  }
  // Covers the last drawn layer and those above it without runs, and every layer when nothing was
  // drawn.
  finish(layers.size());
  stats_.vertices = static_cast<int>(vertices_.size());
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glViewport(0, 0, size.x, size.y);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindVertexArray(0);
}

}  // namespace engine
