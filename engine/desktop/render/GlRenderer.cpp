#include "engine/desktop/render/GlRenderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/object/Transform.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

// Lighting is per vertex: llvmpipe pays for every fragment, and the meshes are faceted anyway.
constexpr const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform float uUnlit;
uniform vec3 uEmission;
out vec4 vColor;
void main() {
  vec4 p = vec4(aPos, 1.0);
  gl_Position = uViewProj * vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
  vec3 n = normalize(vec3(dot(iRow0.xyz, aNormal), dot(iRow1.xyz, aNormal), dot(iRow2.xyz, aNormal)));
  float light = mix(0.5 + 0.6 * max(dot(n, -uLightDir), 0.0), 1.0, uUnlit);  // kAmbient, kDiffuse
  vec4 c = aColor * iColor;
  vColor = vec4(c.rgb * light + uEmission, c.a);
}
)";
constexpr const char* kColorFs = R"(#version 330 core
in vec4 vColor;
out vec4 oColor;
void main() { oColor = vColor; }
)";
constexpr const char* kColorVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); vColor = aColor; }
)";
constexpr const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vUv;
void main() {
  vec3 p = iPosSize.xyz + (uRight * aCorner.x + uUp * aCorner.y) * iPosSize.w;
  gl_Position = uViewProj * vec4(p, 1.0);
  vColor = iColor;
  vUv = aCorner * 2.0;
}
)";
constexpr const char* kParticleFs = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
out vec4 oColor;
void main() {
  float a = 1.0 - smoothstep(0.5, 1.0, length(vUv));
  if (a <= 0.0) discard;
  oColor = vec4(vColor.rgb, vColor.a * a);
}
)";
// Shadows: a corner in -1..1 per vertex; the disc fades out towards the rim.
constexpr const char* kShadowVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vCorner;
out vec4 vColor;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); vCorner = aCorner; vColor = aColor; }
)";
constexpr const char* kShadowFs = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 oColor;
void main() {
  float a = 1.0 - smoothstep(0.35, 1.0, length(vCorner));
  if (a <= 0.0) discard;
  oColor = vec4(vColor.rgb, vColor.a * a);
}
)";
constexpr const char* kTextVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
out vec2 vUv;
void main() { gl_Position = uViewProj * vec4(aPos, 1.0); vUv = aUv; }
)";
constexpr const char* kTextFs = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uColor;
out vec4 oColor;
void main() {
  vec4 t = texture(uTex, vUv);
  if (t.a <= 0.01) discard;
  oColor = vec4(uColor.rgb * t.rgb, uColor.a * t.a);
}
)";

// The model matrix's three affine rows and the colour: llvmpipe fetches per vertex, so keep it small.
constexpr int kInstanceFloats = 16;
constexpr int kInstanceAttributes = 4;
// One light from above and a little behind; the shader and the flat path light alike.
const glm::vec3 kLightDir = glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f));
constexpr float kAmbient = 0.5f, kDiffuse = 0.6f;
float Lambert(const glm::vec3& normal, const glm::vec3& toLight) {
  float len = glm::length(normal);
  float d = len > 0 ? glm::dot(normal, toLight) / len : 0.0f;
  return kAmbient + kDiffuse * std::max(d, 0.0f);
}

constexpr int kTextRasterPx = 48;
constexpr size_t kFlatMaxVertices = 32;
constexpr size_t kFlatMinInstances = 256;
constexpr size_t kMaxCachedTexts = 256;

template <class T>
bool Drawn(const T& r, const Scene& scene, uint32_t mask) {
  if (!r.IsActiveAndEnabled() || &r.GetScene() != &scene) return false;
  int layer = r.GetGameObject().Layer();
  return layer < 0 || layer > 31 || (mask & (1u << layer));
}

}  // namespace

struct GlRenderer::GpuMesh {
  std::weak_ptr<Mesh> source;
  uint64_t version = 0;
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei indexCount = 0;
  size_t vertexCount = 0;
  bool hasColors = false;
  ~GpuMesh() {
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vertices) glDeleteBuffers(1, &vertices);
    if (indices) glDeleteBuffers(1, &indices);
  }
};

struct GlRenderer::Batch {
  GpuMesh* mesh = nullptr;
  bool unlit = false;
  bool transparent = false;
  glm::vec3 emission{0};
  std::vector<float> instances;
};

struct GlRenderer::TextTexture {
  GLuint texture = 0;
  int width = 0, height = 0;
  std::list<std::string>::iterator lru;
  ~TextTexture() {
    if (texture) glDeleteTextures(1, &texture);
  }
};

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() {
  texts_.clear();
  meshes_.clear();
  GLuint buffers[] = {instanceBuffer_, trailBuffer_,     particleCorners_, particleBuffer_,   textBuffer_,
                      flatBuffer_,     flatIndexBuffer_, shadowBuffer_,    shadowIndexBuffer_};
  GLuint vaos[] = {trailVao_, particleVao_, textVao_, flatVao_, shadowVao_};
  if (ready_) {
    glDeleteBuffers(9, buffers);
    glDeleteVertexArrays(5, vaos);
  }
  if (font_) TTF_CloseFont(static_cast<TTF_Font*>(font_));
}

bool GlRenderer::Init(std::string* error) {
  if (!meshProgram_.Build(kMeshVs, kColorFs, error) || !colorProgram_.Build(kColorVs, kColorFs, error) ||
      !particleProgram_.Build(kParticleVs, kParticleFs, error) ||
      !textProgram_.Build(kTextVs, kTextFs, error) || !shadowProgram_.Build(kShadowVs, kShadowFs, error)) {
    return false;
  }
  glGenBuffers(1, &instanceBuffer_);

  glGenVertexArrays(1, &trailVao_);
  glGenBuffers(1, &trailBuffer_);
  glBindVertexArray(trailVao_);
  glBindBuffer(GL_ARRAY_BUFFER, trailBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));

  glGenVertexArrays(1, &particleVao_);
  glGenBuffers(1, &particleCorners_);
  glGenBuffers(1, &particleBuffer_);
  glBindVertexArray(particleVao_);
  const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
  glBindBuffer(GL_ARRAY_BUFFER, particleCorners_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  for (GLuint a = 1; a <= 2; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>((a - 1) * 4 * sizeof(float)));
    glVertexAttribDivisor(a, 1);
  }

  glGenVertexArrays(1, &flatVao_);
  glGenBuffers(1, &flatBuffer_);
  glGenBuffers(1, &flatIndexBuffer_);
  glBindVertexArray(flatVao_);
  glBindBuffer(GL_ARRAY_BUFFER, flatBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, flatIndexBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));

  glGenVertexArrays(1, &shadowVao_);
  glGenBuffers(1, &shadowBuffer_);
  glGenBuffers(1, &shadowIndexBuffer_);
  glBindVertexArray(shadowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, shadowIndexBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ShadowVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_BYTE, GL_FALSE, sizeof(ShadowVertex),
                        reinterpret_cast<void*>(offsetof(ShadowVertex, corner)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ShadowVertex),
                        reinterpret_cast<void*>(offsetof(ShadowVertex, color)));

  glGenVertexArrays(1, &textVao_);
  glGenBuffers(1, &textBuffer_);
  glBindVertexArray(textVao_);
  glBindBuffer(GL_ARRAY_BUFFER, textBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glBindVertexArray(0);
  GLenum err = glGetError();
  if (err != GL_NO_ERROR) {
    if (error) *error = "GL error " + std::to_string(err) + " while setting up the renderer";
    return false;
  }
  ready_ = true;
  return true;
}

void GlRenderer::SetFont(std::string path, int face) {
  fontPath_ = std::move(path);
  fontFace_ = face;
  fontFailed_ = false;
  if (font_) TTF_CloseFont(static_cast<TTF_Font*>(font_));
  font_ = nullptr;
  texts_.clear();
  textLru_.clear();
}

void GlRenderer::Render(Scene& scene, glm::ivec2 size) {
  stats_ = {};
  if (!ready_) return;
  ++frame_;
  std::vector<Camera*> cameras = CamerasOf(scene);
  // Software GL pays for every cleared pixel: skip the black clear when the first camera
  // clears the whole frame anyway.
  bool covered = !cameras.empty() && cameras.front()->clearColor &&
                 glm::all(glm::lessThanEqual(cameras.front()->viewportRect, glm::vec4(0, 0, 1, 1))) &&
                 glm::all(glm::greaterThanEqual(cameras.front()->viewportRect, glm::vec4(0, 0, 1, 1)));
  glViewport(0, 0, size.x, size.y);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  if (!covered) {
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* cam : cameras) {
    DrawCamera(*cam, size);
    ++stats_.cameras;
  }
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size.x, size.y);
  glBindVertexArray(0);
  if (frame_ % 600 == 0) ForgetUnusedMeshes();
}

// Walking every object for its cameras costs close to a millisecond in a full arena, so the
// list is kept and walked again only when the scene's object count changes (match objects
// are pooled, so it rarely does) or every kCameraRescanFrames frames (a camera added to an
// existing object).
std::vector<Camera*> GlRenderer::CamerasOf(Scene& scene) {
  constexpr int64_t kCameraRescanFrames = 30;
  if (&scene != cameraScene_ || scene.ObjectCount() != cameraObjectCount_ ||
      frame_ - cameraScanFrame_ >= kCameraRescanFrames) {
    cameras_.clear();
    for (GameObject* root : scene.Roots()) {
      for (Camera* c : root->GetComponentsInChildren<Camera>(true)) cameras_.emplace_back(c);
    }
    cameraScene_ = &scene;
    cameraObjectCount_ = scene.ObjectCount();
    cameraScanFrame_ = frame_;
  }
  std::vector<Camera*> live;
  for (const Ref<Camera>& ref : cameras_) {
    Camera* c = ref.Get();
    if (c && !c->IsDestroying() && c->IsActiveAndEnabled()) live.push_back(c);
  }
  std::stable_sort(live.begin(), live.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return live;
}

void GlRenderer::DrawCamera(Camera& cam, glm::ivec2 size) {
  glm::vec4 r = glm::clamp(cam.viewportRect, glm::vec4(0), glm::vec4(1));
  GLint x = static_cast<GLint>(r.x * size.x), y = static_cast<GLint>(r.y * size.y);
  GLsizei w = static_cast<GLsizei>(r.z * size.x), h = static_cast<GLsizei>(r.w * size.y);
  if (w <= 0 || h <= 0) return;
  glViewport(x, y, w, h);
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w, h);
  glDepthMask(GL_TRUE);
  if (cam.clearColor) {
    glm::vec4 bg = cam.backgroundColor;
    glClearColor(bg.x, bg.y, bg.z, bg.w);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glm::mat4 view = cam.ViewMatrix();
  glm::mat4 viewProj = cam.ProjectionMatrix() * view;
  glm::mat4 camWorld = glm::inverse(view);
  glm::vec3 right(camWorld[0]), up(camWorld[1]), eye(camWorld[3]);
  Scene& scene = cam.GetScene();

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind counter-clockwise seen from outside; a view that mirrors the world (the
  // game's left-handed axes shown through GL's right-handed clip space) turns that around.
  glFrontFace(glm::determinant(glm::mat3(view)) < 0 ? GL_CW : GL_CCW);
  glDisable(GL_BLEND);
  DrawMeshes(viewProj, cam.cullingMask, scene);
  DrawShadows(viewProj, scene, cam.cullingMask);

  // Effects blend over the scene and do not hide each other.
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  DrawTrails(viewProj, eye, scene, cam.cullingMask);
  DrawParticles(viewProj, right, up, scene, cam.cullingMask);
  DrawTexts(viewProj, right, up, scene, cam.cullingMask);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

GlRenderer::GpuMesh* GlRenderer::Upload(const MeshPtr& mesh) {
  auto& slot = meshes_[mesh->Id()];
  if (slot && slot->version == mesh->Version()) return slot.get();
  if (!mesh->IsValid() || mesh->indices.empty()) {
    if (!slot || slot->version != mesh->Version())
      Log::Warning("renderer: mesh \"" + mesh->name + "\" has inconsistent arrays; not drawn");
    slot.reset();
    meshes_.erase(mesh->Id());
    return nullptr;
  }
  if (!slot) {
    slot = std::make_unique<GpuMesh>();
    glGenVertexArrays(1, &slot->vao);
    glGenBuffers(1, &slot->vertices);
    glGenBuffers(1, &slot->indices);
  }
  GpuMesh& g = *slot;
  g.source = mesh;
  g.version = mesh->Version();
  g.hasColors = !mesh->colors.empty();
  const size_t stride = g.hasColors ? 10 : 6;
  std::vector<float> data(mesh->positions.size() * stride);
  for (size_t i = 0; i < mesh->positions.size(); ++i) {
    float* d = &data[i * stride];
    std::memcpy(d, glm::value_ptr(mesh->positions[i]), 3 * sizeof(float));
    std::memcpy(d + 3, glm::value_ptr(mesh->normals[i]), 3 * sizeof(float));
    if (g.hasColors) std::memcpy(d + 6, glm::value_ptr(mesh->colors[i]), 4 * sizeof(float));
  }
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
               GL_STATIC_DRAW);
  auto s = static_cast<GLsizei>(stride * sizeof(float));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(3 * sizeof(float)));
  if (g.hasColors) {
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(6 * sizeof(float)));
  } else {
    glDisableVertexAttribArray(2);
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  for (GLuint a = 3; a < 3 + kInstanceAttributes; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(mesh->indices.size());
  g.vertexCount = mesh->positions.size();
  glBindVertexArray(0);
  return slot.get();
}

void GlRenderer::ForgetUnusedMeshes() {
  // Batches are rebuilt on demand; dropping them lets go of keys for meshes that are gone.
  batches_.clear();
  batchIndex_.clear();
  std::erase_if(meshes_, [](const auto& kv) { return !kv.second || kv.second->source.expired(); });
}

void GlRenderer::DrawMeshes(const glm::mat4& viewProj, uint32_t mask, const Scene& scene) {
  for (auto& b : batches_) b.instances.clear();
  for (MeshRenderer* r : RenderList<MeshRenderer>::All()) {
    if (!r->mesh || !Drawn(*r, scene, mask)) continue;
    const Material* m = r->sharedMaterial.get();
    bool unlit = m && m->unlit, transparent = m && m->IsTransparent();
    // Emission is a per-draw value: glowing materials get batches of their own.
    const Material* emissive = m && glm::vec3(m->emission) != glm::vec3(0) ? m : nullptr;
    BatchKey key{r->mesh->Id(), (unlit ? 1u : 0u) | (transparent ? 2u : 0u), emissive};
    auto [it, fresh] = batchIndex_.try_emplace(key, batches_.size());
    if (fresh) batches_.emplace_back();
    Batch& b = batches_[it->second];
    if (b.instances.empty()) {
      b.mesh = Upload(r->mesh);
      b.unlit = unlit;
      b.transparent = transparent;
      b.emission = emissive ? glm::vec3(emissive->emission) : glm::vec3(0);
    }
    if (!b.mesh) continue;
    const glm::mat4& model = r->GetTransform().LocalToWorldMatrix();
    glm::vec4 color = r->Tint();
    size_t at = b.instances.size();
    b.instances.resize(at + kInstanceFloats);
    float* d = &b.instances[at];
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 4; ++col) d[row * 4 + col] = model[col][row];
    }
    std::memcpy(d + 12, glm::value_ptr(color), 4 * sizeof(float));
  }

  size_t total = 0;
  for (auto& b : batches_) total += b.instances.size();
  if (total == 0) return;
  // One upload for every batch; each draw points the instance attributes at its slice.
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total * sizeof(float)), nullptr, GL_STREAM_DRAW);
  std::vector<size_t> offsets(batches_.size());
  size_t offset = 0;
  for (size_t i = 0; i < batches_.size(); ++i) {
    auto& b = batches_[i];
    offsets[i] = offset;
    if (b.instances.empty()) continue;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset * sizeof(float)),
                    static_cast<GLsizeiptr>(b.instances.size() * sizeof(float)), b.instances.data());
    offset += b.instances.size();
  }

  const gl::Program* current = nullptr;
  auto use = [&](gl::Program& program) {
    if (current == &program) return;
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
    if (&program == &meshProgram_)
      glUniform3fv(meshProgram_.Uniform("uLightDir"), 1, glm::value_ptr(kLightDir));
    current = &program;
  };
  for (int pass = 0; pass < 2; ++pass) {
    bool transparentPass = pass == 1;
    if (transparentPass) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    }
    for (size_t i = 0; i < batches_.size(); ++i) {
      auto& b = batches_[i];
      if (b.instances.empty() || !b.mesh || b.transparent != transparentPass) continue;
      auto count = static_cast<GLsizei>(b.instances.size() / kInstanceFloats);
      ++stats_.drawCalls;
      stats_.meshInstances += count;
      if (UseFlat(b)) {
        use(colorProgram_);
        DrawFlat(b);
        continue;
      }
      use(meshProgram_);
      glBindVertexArray(b.mesh->vao);
      if (!b.mesh->hasColors) glVertexAttrib4f(2, 1, 1, 1, 1);
      auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
      for (GLuint a = 0; a < kInstanceAttributes; ++a) {
        size_t floatOffset = offsets[i] + a * 4;
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(floatOffset * sizeof(float)));
      }
      glUniform1f(meshProgram_.Uniform("uUnlit"), b.unlit ? 1.0f : 0.0f);
      glUniform3fv(meshProgram_.Uniform("uEmission"), 1, glm::value_ptr(b.emission));
      glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
    }
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

bool GlRenderer::UseFlat(const Batch& b) const {
  return flatSmallBatches_ && b.mesh->vertexCount <= kFlatMaxVertices &&
         b.instances.size() / kInstanceFloats >= kFlatMinInstances;
}

// llvmpipe runs its vertex pipeline once per instance with a fixed cost each, and shades
// vertices on the calling thread; for thousands of tiny meshes it is cheaper to transform
// and light them here and send one plain indexed draw of positions and colours.
void GlRenderer::DrawFlat(const Batch& b) {
  const Mesh* mesh = b.mesh->source.lock().get();
  if (!mesh) return;
  const size_t n = b.instances.size() / kInstanceFloats;
  const size_t verts = mesh->positions.size();
  flatVertices_.resize(n * verts * 4);
  flatIndices_.resize(n * mesh->indices.size());
  float* out = flatVertices_.data();
  uint32_t* idx = flatIndices_.data();
  const glm::vec3 toLight = -kLightDir;
  for (size_t i = 0; i < n; ++i) {
    const float* d = &b.instances[i * kInstanceFloats];
    glm::vec4 c(d[12], d[13], d[14], d[15]);
    for (size_t v = 0; v < verts; ++v) {
      const glm::vec3& p = mesh->positions[v];
      glm::vec4 vc = mesh->colors.empty() ? c : c * mesh->colors[v];
      glm::vec3 normal;
      for (int r = 0; r < 3; ++r) {
        out[r] = d[r * 4] * p.x + d[r * 4 + 1] * p.y + d[r * 4 + 2] * p.z + d[r * 4 + 3];
        const glm::vec3& nm = mesh->normals[v];
        normal[r] = d[r * 4] * nm.x + d[r * 4 + 1] * nm.y + d[r * 4 + 2] * nm.z;
      }
      glm::vec3 rgb = b.unlit ? glm::vec3(vc) : glm::vec3(vc) * Lambert(normal, toLight);
      rgb += b.emission;
      uint8_t* packed = reinterpret_cast<uint8_t*>(out + 3);
      for (int k = 0; k < 3; ++k)
        packed[k] = static_cast<uint8_t>(std::clamp(rgb[k], 0.0f, 1.0f) * 255.0f + 0.5f);
      packed[3] = static_cast<uint8_t>(std::clamp(vc.w, 0.0f, 1.0f) * 255.0f + 0.5f);
      out += 4;
    }
    auto base = static_cast<uint32_t>(i * verts);
    for (uint32_t k : mesh->indices) *idx++ = base + k;
  }
  glBindVertexArray(flatVao_);
  glBindBuffer(GL_ARRAY_BUFFER, flatBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVertices_.size() * sizeof(float)),
               flatVertices_.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatIndices_.size() * sizeof(uint32_t)),
               flatIndices_.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(flatIndices_.size()), GL_UNSIGNED_INT, nullptr);
}

// Shadows lie flat on the ground, so each is four corners on the xz plane around the point
// under its object; the indices repeat one pattern and are uploaded only when more are needed.
void GlRenderer::DrawShadows(const glm::mat4& viewProj, const Scene& scene, uint32_t mask) {
  shadowVertices_.clear();
  for (BlobShadow* s : RenderList<BlobShadow>::All()) {
    if (s->color.w <= 0 || !Drawn(*s, scene, mask)) continue;
    const glm::mat4& m = s->GetTransform().LocalToWorldMatrix();
    float r = s->radius * glm::length(glm::vec3(m[0]));
    float x = m[3].x + s->offset.x, y = s->groundHeight, z = m[3].z + s->offset.y;
    glm::vec4 c = glm::clamp(s->color, glm::vec4(0), glm::vec4(1)) * 255.0f + 0.5f;
    const uint8_t packed[4] = {uint8_t(c.x), uint8_t(c.y), uint8_t(c.z), uint8_t(c.w)};
    for (int k = 0; k < 4; ++k) {
      int8_t cx = (k == 1 || k == 2) ? 1 : -1, cz = k >= 2 ? 1 : -1;
      ShadowVertex v{{x + cx * r, y, z + cz * r}, {cx, cz}, {packed[0], packed[1], packed[2], packed[3]}};
      shadowVertices_.push_back(v);
    }
  }
  if (shadowVertices_.empty()) return;
  const size_t quads = shadowVertices_.size() / 4;
  glBindVertexArray(shadowVao_);
  if (quads > shadowIndexQuads_) {
    shadowIndexQuads_ = std::max(quads, shadowIndexQuads_ * 2);
    std::vector<uint32_t> idx(shadowIndexQuads_ * 6);
    for (uint32_t q = 0; q < shadowIndexQuads_; ++q) {
      uint32_t b = q * 4;
      const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
      std::copy(quad, quad + 6, &idx[q * 6]);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, shadowBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadowVertices_.size() * sizeof(ShadowVertex)),
               shadowVertices_.data(), GL_STREAM_DRAW);
  shadowProgram_.Use();
  glUniformMatrix4fv(shadowProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  // Over the opaque scene, under everything that blends; shadows do not hide each other.
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  ++stats_.drawCalls;
  stats_.shadows += static_cast<int>(quads);
}

void GlRenderer::DrawTrails(const glm::mat4& viewProj, const glm::vec3& eye, const Scene& scene,
                            uint32_t mask) {
  scratch_.clear();
  auto put = [&](const glm::vec3& p, const glm::vec4& c) {
    scratch_.insert(scratch_.end(), {p.x, p.y, p.z, c.x, c.y, c.z, c.w});
  };
  std::vector<glm::vec3> pts;
  std::vector<float> ages;
  for (TrailRenderer* t : RenderList<TrailRenderer>::All()) {
    if (t->time <= 0 || !t->HasHead() || !Drawn(*t, scene, mask)) continue;
    pts.clear();
    ages.clear();
    float now = t->Points().empty() ? 0 : t->Points().back().time;
    // Head first, then history from newest to oldest.
    pts.push_back(t->Head());
    ages.push_back(0);
    for (auto it = t->Points().rbegin(); it != t->Points().rend(); ++it) {
      if (glm::distance(it->position, pts.back()) < 1e-4f) continue;
      pts.push_back(it->position);
      ages.push_back(std::clamp((now - it->time) / t->time, 0.0f, 1.0f));
    }
    if (pts.size() < 2) continue;
    glm::vec4 tint = t->Tint();
    glm::vec3 prevL{}, prevR{};
    glm::vec4 prevC{};
    for (size_t i = 0; i < pts.size(); ++i) {
      glm::vec3 along = i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
      glm::vec3 side = glm::cross(along, eye - pts[i]);
      float len = glm::length(side);
      side = len > 1e-6f ? side / len : glm::vec3(1, 0, 0);
      float half = t->Width(ages[i]) * 0.5f;
      glm::vec3 l = pts[i] - side * half, r = pts[i] + side * half;
      glm::vec4 c = t->colorGradient.Evaluate(ages[i]) * tint;
      if (i > 0) {
        put(prevL, prevC), put(prevR, prevC), put(r, c);
        put(prevL, prevC), put(r, c), put(l, c);
      }
      prevL = l, prevR = r, prevC = c;
    }
  }
  if (scratch_.empty()) return;
  auto vertices = static_cast<GLsizei>(scratch_.size() / 7);
  colorProgram_.Use();
  glUniformMatrix4fv(colorProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glBindVertexArray(trailVao_);
  glBindBuffer(GL_ARRAY_BUFFER, trailBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, vertices);
  ++stats_.drawCalls;
  stats_.trailVertices += vertices;
}

void GlRenderer::DrawParticles(const glm::mat4& viewProj, const glm::vec3& right, const glm::vec3& up,
                               const Scene& scene, uint32_t mask) {
  scratch_.clear();
  for (ParticleSystem* ps : RenderList<ParticleSystem>::All()) {
    if (ps->Particles().empty() || !Drawn(*ps, scene, mask)) continue;
    glm::vec4 tint = ps->Tint();
    for (const auto& p : ps->Particles()) {
      float life = p.age / p.lifetime;
      float size = p.size * (1.0f + (ps->endSizeFactor - 1.0f) * life);
      glm::vec4 c = p.color * ps->colorOverLifetime.Evaluate(life) * tint;
      scratch_.insert(scratch_.end(), {p.position.x, p.position.y, p.position.z, size, c.x, c.y, c.z, c.w});
    }
  }
  if (scratch_.empty()) return;
  auto count = static_cast<GLsizei>(scratch_.size() / 8);
  particleProgram_.Use();
  glUniformMatrix4fv(particleProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3fv(particleProgram_.Uniform("uRight"), 1, glm::value_ptr(right));
  glUniform3fv(particleProgram_.Uniform("uUp"), 1, glm::value_ptr(up));
  glBindVertexArray(particleVao_);
  glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
               GL_STREAM_DRAW);
  glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
  ++stats_.drawCalls;
  stats_.particles += count;
}

GlRenderer::TextTexture* GlRenderer::TextFor(const std::string& text) {
  auto it = texts_.find(text);
  if (it != texts_.end()) {
    textLru_.splice(textLru_.begin(), textLru_, it->second->lru);
    return it->second.get();
  }
  if (!font_ && !fontFailed_ && !fontPath_.empty()) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
      Log::Warning(std::string("renderer: fonts unavailable: ") + TTF_GetError());
      fontFailed_ = true;
      return nullptr;
    }
    font_ = TTF_OpenFontIndex(fontPath_.c_str(), kTextRasterPx, fontFace_);
    if (!font_) {
      Log::Warning("renderer: cannot open font " + fontPath_ + ": " + TTF_GetError() +
                   "; 3D texts are not drawn");
      fontFailed_ = true;
    }
  }
  if (!font_) return nullptr;
  SDL_Surface* raw =
      TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(font_), text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!raw) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  if (!rgba) return nullptr;
  auto tex = std::make_unique<TextTexture>();
  tex->width = rgba->w;
  tex->height = rgba->h;
  glGenTextures(1, &tex->texture);
  glBindTexture(GL_TEXTURE_2D, tex->texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(rgba);
  textLru_.push_front(text);
  tex->lru = textLru_.begin();
  TextTexture* out = tex.get();
  texts_.emplace(text, std::move(tex));
  // Names change every match: keep the cache bounded.
  while (texts_.size() > kMaxCachedTexts) {
    texts_.erase(textLru_.back());
    textLru_.pop_back();
  }
  return out;
}

void GlRenderer::DrawTexts(const glm::mat4& viewProj, const glm::vec3& right, const glm::vec3& up,
                           const Scene& scene, uint32_t mask) {
  bool bound = false;
  for (TextMesh* t : RenderList<TextMesh>::All()) {
    if (!t->IsVisible() || !Drawn(*t, scene, mask)) continue;
    TextTexture* tex = TextFor(t->text);
    if (!tex || tex->height <= 0) continue;
    const Transform& tr = t->GetTransform();
    float h = t->LineHeight();
    float w = h * static_cast<float>(tex->width) / static_cast<float>(tex->height);
    glm::vec3 c = tr.Position();
    glm::vec3 rx = t->faceCamera ? right : tr.Right(), uy = t->faceCamera ? up : tr.Up();
    glm::vec3 sx = rx * (w * 0.5f), sy = uy * (h * 0.5f);
    glm::vec3 p0 = c - sx - sy, p1 = c + sx - sy, p2 = c + sx + sy, p3 = c - sx + sy;
    const float quad[] = {p0.x, p0.y, p0.z, 0, 1, p1.x, p1.y, p1.z, 1, 1, p2.x, p2.y, p2.z, 1, 0,
                          p0.x, p0.y, p0.z, 0, 1, p2.x, p2.y, p2.z, 1, 0, p3.x, p3.y, p3.z, 0, 0};
    if (!bound) {
      textProgram_.Use();
      glUniformMatrix4fv(textProgram_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
      glUniform1i(textProgram_.Uniform("uTex"), 0);
      glActiveTexture(GL_TEXTURE0);
      glBindVertexArray(textVao_);
      glBindBuffer(GL_ARRAY_BUFFER, textBuffer_);
      bound = true;
    }
    glUniform4fv(textProgram_.Uniform("uColor"), 1, glm::value_ptr(t->color));
    glBindTexture(GL_TEXTURE_2D, tex->texture);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
    ++stats_.texts;
  }
  if (bound) glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace engine
