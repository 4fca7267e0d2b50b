// Draws a scene's renderers for each of its cameras (lowest depth first) into the
// current framebuffer. Meshes are batched by mesh and render state and drawn
// instanced (model matrix and colour per instance); trails go out as one triangle
// list, blob shadows as one draw of flat quads, particles as one instanced quad draw, 3D texts as textured
// quads whose textures are cached per string. Needs a current OpenGL 3.3 core context.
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
#include "engine/object/Object.h"
#include "engine/render/Mesh.h"

namespace engine {

class Camera;
class Scene;

class GlRenderer {
 public:
  GlRenderer();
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
  };
  const Stats& LastStats() const { return stats_; }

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

  std::vector<Camera*> CamerasOf(Scene& scene);
  void DrawCamera(Camera& camera, glm::ivec2 size);
  void DrawMeshes(const glm::mat4& viewProj, uint32_t cullingMask, const Scene& scene);
  void DrawShadows(const glm::mat4& viewProj, const Scene& scene, uint32_t cullingMask);
  void DrawTrails(const glm::mat4& viewProj, const glm::vec3& eye, const Scene& scene, uint32_t cullingMask);
  void DrawParticles(const glm::mat4& viewProj, const glm::vec3& right, const glm::vec3& up,
                     const Scene& scene, uint32_t cullingMask);
  void DrawTexts(const glm::mat4& viewProj, const glm::vec3& right, const glm::vec3& up, const Scene& scene,
                 uint32_t cullingMask);
  GpuMesh* Upload(const MeshPtr& mesh);
  bool UseFlat(const Batch& b) const;
  void DrawFlat(const Batch& b);
  TextTexture* TextFor(const std::string& text);
  void ForgetUnusedMeshes();

  bool ready_ = false;
  bool flatSmallBatches_ = true;
  gl::Program meshProgram_, colorProgram_, particleProgram_, textProgram_, shadowProgram_;
  struct ShadowVertex {
    float pos[3];
    int8_t corner[2];
    uint8_t color[4];
  };
  GLuint shadowVao_ = 0, shadowBuffer_ = 0, shadowIndexBuffer_ = 0;
  size_t shadowIndexQuads_ = 0;
  std::vector<ShadowVertex> shadowVertices_;
  GLuint instanceBuffer_ = 0;
  GLuint trailVao_ = 0, trailBuffer_ = 0;
  GLuint particleVao_ = 0, particleCorners_ = 0, particleBuffer_ = 0;
  GLuint textVao_ = 0, textBuffer_ = 0;
  GLuint flatVao_ = 0, flatBuffer_ = 0, flatIndexBuffer_ = 0;
  std::vector<float> flatVertices_;
  std::vector<uint32_t> flatIndices_;
  std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> meshes_;
  std::vector<Batch> batches_;
  std::unordered_map<BatchKey, size_t, BatchKeyHash> batchIndex_;
  std::vector<float> scratch_;
  int64_t frame_ = 0;
  std::vector<Ref<Camera>> cameras_;
  const Scene* cameraScene_ = nullptr;
  size_t cameraObjectCount_ = 0;
  int64_t cameraScanFrame_ = 0;

  std::string fontPath_;
  int fontFace_ = 0;
  void* font_ = nullptr;  // TTF_Font
  bool fontFailed_ = false;
  std::list<std::string> textLru_;
  std::unordered_map<std::string, std::unique_ptr<TextTexture>> texts_;
  Stats stats_;
};

}  // namespace engine
