// Draws the UI canvases over the scene: every entry of UiDrawList::Build() in its order
// (layers bottom to top, hierarchy order within), images with their sprites (simple,
// 9-sliced, filled), plain colour quads, and texts with rich-text colours, inline icons
// and an optional rim or drop shadow. Sprites (decoded from their PNG once per path) and glyphs share atlas
// pages, so the draws split only where the page or the clip rectangle (a scissor) changes. Needs a current
// OpenGL 3.3 core context; the desktop backend owns one and adds it as its first overlay.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/desktop/render/GlProgram.h"
#include "engine/desktop/render/GlUpload.h"
#include "engine/desktop/render/Overlay.h"
#include "engine/desktop/render/UiAtlas.h"
#include "engine/desktop/render/UiFont.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Canvas;
struct UiDrawItem;

class UiRenderer : public Overlay {
 public:
  // Each frame's vertices go through `stream`, which the owner starts each frame.
  explicit UiRenderer(gl::StreamBuffer& stream);
  ~UiRenderer() override;

  // False with a reason when the shaders do not build.
  bool Init(std::string* error);
  // The font file (and face of a collection) texts are drawn with; SKIFFS_FONT overrides it.
  void SetFont(const std::string& path, int face = 0);
  UiFont& Font() { return font_; }

  void Draw(App& app, glm::ivec2 size) override;
  // Called as each canvas's layer is finished, before the layers above it: what else belongs
  // to that canvas (its 3D models) takes its place in the order. It may change any GL state.
  void SetAfterLayer(std::function<void(const Canvas&, glm::ivec2 size)> hook) {
    afterLayer_ = std::move(hook);
  }

  struct Stats {
    int layers = 0;
    int items = 0;
    int drawCalls = 0;
    int glyphs = 0;
    int vertices = 0;
  };
  const Stats& LastStats() const { return stats_; }
  int AtlasPages() const { return atlas_.PageCount(); }
  // Off draws a text's rim as one copy of the glyphs per offset (as fading texts always do).
  void SetBakedRims(bool on) { bakedRims_ = on; }

 private:
  struct Vertex {
    float x, y, z;
    float u, v;
    uint32_t color;
  };
  struct DrawRun {
    int layer;
    int page;
    bool clipped;
    glm::ivec4 scissor;
    size_t firstIndex;
    size_t indexCount;
  };
  struct LayerView {
    glm::mat4 viewProj{1.0f};
    glm::ivec4 viewport{0};
  };
  struct PixelSprite {
    std::weak_ptr<const Sprite> sprite;
    UiAtlasRegion region;
  };

  UiAtlasRegion RegionFor(const SpriteRef& sprite);
  void Emit(int layer, int page, bool clipped, const glm::ivec4& scissor);
  void AddImage(const UiDrawItem& item, int layer, const LayerView& view, bool clipped,
                const glm::ivec4& scissor);
  void AddText(const UiDrawItem& item, int layer, const LayerView& view, bool clipped,
               const glm::ivec4& scissor);
  void Quad(const glm::mat4& m, glm::vec2 lo, glm::vec2 hi, const UiAtlasRegion& r, uint32_t color);
  static void Attributes(size_t base);

  gl::StreamBuffer& stream_;
  bool ready_ = false;
  gl::Program program_;
  GLuint vao_ = 0;
  UiAtlas atlas_;
  UiFont font_;
  std::unordered_map<std::string, UiAtlasRegion> files_;  // by texture path; invalid: unreadable
  std::unordered_map<const Sprite*, PixelSprite> pixelSprites_;
  std::unordered_set<std::string> unreadable_;  // reported once each
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawRun> runs_;
  UiFont::Layout layout_;
  std::vector<glm::vec2> rimOffsets_;  // of the text being laid out, in raster pixels
  bool bakedRims_ = true;
  Stats stats_;
  std::function<void(const Canvas&, glm::ivec2)> afterLayer_;
};

}  // namespace engine
