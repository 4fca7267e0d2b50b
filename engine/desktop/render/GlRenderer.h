// Draws a scene's renderers for each of its cameras (lowest depth first) into the
// current framebuffer: the ground, if one is in view, opaque meshes batched by mesh and
// render state (instanced, or transformed here for batches of small meshes) with the blob
// shadows as one draw of flat triangles (onto the ground before the meshes, or else over
// the meshes), then everything translucent (trails, particles, 3D texts, blended meshes)
// sorted back to front, with neighbouring trails and particles merged into one draw.
// Whatever lies outside a camera's view is skipped. Meshes under a canvas on the UI layer
// are drawn by UiMeshes() with their canvas instead. Needs a current OpenGL 3.3 core context.
#pragma once

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/desktop/render/Gl.h"
#include "engine/desktop/render/GlProgram.h"
#include "engine/desktop/render/GlUpload.h"
#include "engine/desktop/render/Overlay.h"
#include "engine/object/Object.h"
#include "engine/render/Mesh.h"

namespace engine {

class BlobShadow;
class Camera;
class Canvas;
class MeshRenderer;
class ParticleSystem;
class Scene;
class TextMesh;
class TrailRenderer;

class GlRenderer {
 public:
  // Per-frame data goes through `stream`, which the owner starts each frame.
  explicit GlRenderer(gl::StreamBuffer& stream);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and makes the buffers; false with a reason when the context cannot.
  bool Init(std::string* error);
  // Font for 3D texts (a TrueType/collection file and face); without one texts are skipped.
  void SetFont(std::string path, int face = 0);

  // Renders every enabled camera of `scene` into a framebuffer of `size` pixels.
  void Render(Scene& scene, glm::ivec2 size);

  struct Stats {
    int cameras = 0;
    int drawCalls = 0;
    int meshInstances = 0;
    int trailVertices = 0;
    int particles = 0;
    int texts = 0;
    int shadows = 0;
    int uiMeshInstances = 0;  // drawn with their canvas
    int triangles = 0;        // sent to GL (software GL pays for each, visible or not)
    // This thread's CPU time of the opaque meshes, the shadows and everything translucent.
    double meshCpuMs = 0, shadowCpuMs = 0, translucentCpuMs = 0;
  };
  const Stats& LastStats() const { return stats_; }

  // Draws the 3D meshes that sit under a canvas on the UI layer, through their canvas's
  // camera (or in screen pixels for an overlay canvas), lowest sorting order first. The
  // backend adds it after the UI overlay, so such a model shows over its screen; the UI
  // renderer calls DrawCanvasMeshes as it finishes each canvas, so graphics sorted above
  // the model go over it, and this pass then draws only the models left over.
  Overlay* UiMeshes();
  void DrawCanvasMeshes(const Canvas& canvas, glm::ivec2 size);

  // Large batches of tiny meshes are transformed on the CPU and drawn as one plain draw
  // instead of instanced (much faster on software GL); off draws everything instanced.
  void SetFlattenSmallBatches(bool on) { flatSmallBatches_ = on; }

 private:
  struct GpuMesh;
  struct Batch;
  struct BatchKey {
    uint64_t mesh;
    uint32_t flags;
    const void* emissive;  // the glowing material, or null
    bool operator==(const BatchKey&) const = default;
  };
  struct BatchKeyHash {
    size_t operator()(const BatchKey& k) const {
      return std::hash<uint64_t>()(k.mesh * 4 + k.flags) ^ (std::hash<const void*>()(k.emissive) << 1);
    }
  };
  struct TextTexture;
  struct BlobVertex {
    float pos[3];
    int8_t corner[2];
    uint8_t inner;  // fade start, 0..255 of the radius
    uint8_t pad;
    uint32_t color;  // RGBA8
  };
  // One translucent thing to sort: a trail or a particle system (vertices in the effect
  // buffer), a 3D text, or one instance of a blended mesh batch.
  struct Translucent {
    enum class Kind : uint8_t { Trail, Particles, Text, Mesh } kind;
    bool thinEnd;    // a trail whose last point is a single vertex
    uint32_t first;  // effect vertex, or the mesh instance
    uint32_t count;  // trail points or particles; the mesh batch
    float depth;     // along the view, larger is farther
    const void* text;
  };
  class UiMeshPass;
  // A renderer that is on this frame, with its object's layer bit (all bits when the layer
  // is out of range): gathered once a frame, so each camera filters without visiting objects.
  // It may have nothing to draw (no mesh, a clear shadow, a trail not started): the passes
  // check that as they read it.
  template <class T>
  struct Live {
    T* item;
    uint32_t layers;
  };
  struct LiveSet {
    std::vector<Live<MeshRenderer>> meshes;
    std::vector<Live<BlobShadow>> shadows;
    std::vector<Live<TrailRenderer>> trails;
    std::vector<Live<ParticleSystem>> particles;
    std::vector<Live<TextMesh>> texts;
    std::vector<MeshRenderer*> canvasMeshes;  // on the UI layer under a canvas
    uint32_t layers = 0;                      // every layer with something to draw
    bool fresh = false;                       // gathered by a Render whose overlays have not drawn yet
  };
  void GatherLive(const Scene& scene);

  std::vector<Camera*> CamerasOf(Scene& scene);
  void DrawCamera(Camera& camera, glm::ivec2 size);
  struct View;
  // Fills the batches with every visible mesh of the view and finds its ground; then the
  // draws of the grounds and of the other opaque meshes.
  void CollectMeshes(View& view);
  void DrawGrounds(const View& view);
  void DrawOpaque(const View& view);
  void SetViewUniforms(gl::Program& program, const View& view);
  void DrawShadows(const View& view);
  void DrawTranslucent(const View& view);
  void AddTrails(const View& view);
  void SimplifyTrail(float tolerance);
  void AddParticles(const View& view);
  void DrawText(const View& view, const void* textMesh);
  void DrawMeshInstance(const View& view, size_t batch, size_t instance);
  // False when this frame's instance data found no room in the stream: draw nothing.
  bool BindMeshBatch(const View& view, size_t batch, size_t instance);
  void DrawUiMeshes(glm::ivec2 size);
  void ListUiMeshes();
  void DrawUiGroup(size_t first, size_t end, glm::ivec2 size);
  GpuMesh* Upload(const MeshPtr& mesh);
  bool UseFlat(const Batch& b) const;
  void AddFlat(const View& view, const Batch& b);
  TextTexture* TextFor(const std::string& text);
  // Draws `text` into a new texture of `tex`; false when the font cannot draw it. Without
  // memory for the texture `tex` keeps no picture (height 0) and is not drawn.
  bool RasteriseText(const std::string& text, TextTexture& tex);
  void ForgetUnusedMeshes();

  gl::StreamBuffer& stream_;
  bool ready_ = false;
  bool flatSmallBatches_ = true;
  gl::Program meshProgram_, colorProgram_, textProgram_, blobProgram_;
  GLuint shadowVao_ = 0;
  std::vector<BlobVertex> shadowVertices_;
  GLuint effectVao_ = 0;
  std::vector<BlobVertex> effectVertices_;
  std::vector<uint32_t> effectIndices_;
  std::vector<Translucent> translucent_;
  std::vector<uint64_t> order_, orderScratch_;
  std::vector<glm::vec3> trailPoints_;
  std::vector<float> trailAges_;
  gl::StreamSlice instanceSlice_;  // this view's instances of every instanced batch
  std::vector<size_t> instanceOffsets_;
  GLuint textVao_ = 0;
  GLuint flatVao_ = 0;
  std::vector<float> flatVertices_;
  std::vector<uint32_t> flatIndices_;
  std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> meshes_;
  std::vector<Batch> batches_;
  std::unordered_map<BatchKey, size_t, BatchKeyHash> batchIndex_;
  LiveSet live_;
  std::vector<Live<MeshRenderer>> uiList_;
  struct UiEntry {
    int sortingOrder;
    int64_t canvasId;
    Canvas* canvas;
    MeshRenderer* renderer;
    bool drawn;
  };
  std::vector<UiEntry> uiEntries_;  // this frame's canvas models, by canvas in sorting order
  int64_t frame_ = 0;

  std::string fontPath_;
  int fontFace_ = 0;
  void* font_ = nullptr;  // TTF_Font
  bool fontFailed_ = false;
  bool textFailLogged_ = false;
  std::list<std::string> textLru_;
  std::unordered_map<std::string, std::unique_ptr<TextTexture>> texts_;
  Stats stats_;
  std::unique_ptr<UiMeshPass> uiMeshes_;
};

}  // namespace engine
