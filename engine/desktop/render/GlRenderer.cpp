#include "engine/desktop/render/GlRenderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <ctime>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Prefetch.h"
#include "engine/desktop/render/DepthOrder.h"
#include "engine/desktop/render/FlatShape.h"
#include "engine/desktop/render/GlUpload.h"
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
#include "engine/ui/Canvas.h"

namespace engine {
namespace {
// This thread's CPU time in milliseconds: software GL does its vertex and triangle work on
// the thread that draws, so that is what each pass costs the frame.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

// Lighting is per vertex: llvmpipe pays for every fragment, and the meshes are faceted anyway.
// Every world program clips at uClip (the ground's plane, when the view has one; see DrawCamera).
constexpr const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iRow0;
layout(location = 4) in vec4 iRow1;
layout(location = 5) in vec4 iRow2;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec4 uClip;
uniform vec3 uLightDir;
uniform float uUnlit;
uniform vec3 uEmission;
out vec4 vColor;
void main() {
  vec4 p = vec4(aPos, 1.0);
  vec4 w = vec4(dot(iRow0, p), dot(iRow1, p), dot(iRow2, p), 1.0);
  gl_Position = uViewProj * w;
  gl_ClipDistance[0] = dot(uClip, w);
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
uniform vec4 uClip;
out vec4 vColor;
void main() {
  gl_Position = uViewProj * vec4(aPos, 1.0);
  gl_ClipDistance[0] = dot(uClip, vec4(aPos, 1.0));
  vColor = aColor;
}
)";
// Blobs: shadows, particles and trails share one vertex format and one cheap shader. A
// corner per vertex (in radii, sent in 1/32) makes a round spot that fades from `inner` (a
// fraction of the radius) to the rim; trails keep the corner at 0 and draw their colour flat.
constexpr const char* kBlobVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in float aInner;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec4 uClip;
out vec2 vCorner;
out float vInner;
out vec4 vColor;
void main() {
  gl_Position = uViewProj * vec4(aPos, 1.0);
  gl_ClipDistance[0] = dot(uClip, vec4(aPos, 1.0));
  vCorner = aCorner * (1.0 / 32.0);  // kCornerUnit
  vInner = aInner;
  vColor = aColor;
}
)";
constexpr const char* kBlobFs = R"(#version 330 core
in vec2 vCorner;
in float vInner;
in vec4 vColor;
out vec4 oColor;
void main() {
  float a = 1.0 - smoothstep(vInner, 1.0, length(vCorner));
  if (a <= 0.0) discard;
  oColor = vec4(vColor.rgb, vColor.a * a);
}
)";
constexpr const char* kTextVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
uniform mat4 uViewProj;
uniform vec4 uClip;
out vec2 vUv;
void main() {
  gl_Position = uViewProj * vec4(aPos, 1.0);
  gl_ClipDistance[0] = dot(uClip, vec4(aPos, 1.0));
  vUv = aUv;
}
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

// A blob is one triangle around its round spot (software GL pays per triangle, and the
// fragments outside the spot are dropped anyway): corners in 1/32 of the radius, an
// equilateral triangle whose inner circle holds the whole spot.
constexpr float kCornerUnit = 1.0f / 32;
constexpr int8_t kBlobCorners[3][2] = {{0, 64}, {-56, -32}, {56, -32}};
// Where a blob starts to fade, in 1/255 of its radius.
constexpr uint8_t kShadowInner = 89;     // 0.35
constexpr uint8_t kParticleInner = 128;  // 0.5

// A trail point is dropped when that moves the trail by less than this many pixels, and an
// end less than two pixels across ends in a point (half a width).
constexpr float kTrailTolerancePx = 0.5f;
constexpr float kTrailThinEndPx = 1.0f;

constexpr int kTextRasterPx = 48;
constexpr size_t kFlatMaxVertices = FlatShape::kMaxVertices;
constexpr size_t kFlatMinInstances = 8;
constexpr size_t kMaxCachedTexts = 256;
constexpr size_t kCheckedUploadBytes = 1u << 20;

// RGBA8 of a colour, clamped and rounded (every blob and trail vertex packs one).
inline uint32_t PackColor(const glm::vec4& color) {
#if defined(__SSE2__)
  const __m128 c = _mm_add_ps(
      _mm_mul_ps(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(&color.x), _mm_setzero_ps()), _mm_set1_ps(1.0f)),
                 _mm_set1_ps(255.0f)),
      _mm_set1_ps(0.5f));
  const __m128i i = _mm_packs_epi32(_mm_cvttps_epi32(c), _mm_setzero_si128());
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(i, i)));
#else
  glm::vec4 c = glm::clamp(color, glm::vec4(0), glm::vec4(1)) * 255.0f + 0.5f;
  return static_cast<uint32_t>(c.x) | static_cast<uint32_t>(c.y) << 8 | static_cast<uint32_t>(c.z) << 16 |
         static_cast<uint32_t>(c.w) << 24;
#endif
}

// The six planes of a view-projection's clip volume, normalised, facing inwards.
struct Frustum {
  std::array<glm::vec4, 6> planes;
  explicit Frustum(const glm::mat4& m) {
    const glm::mat4 t = glm::transpose(m);
    planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (glm::vec4& p : planes) {
      float len = glm::length(glm::vec3(p));
      if (len > 0) p /= len;
    }
  }
  bool Sees(const glm::vec3& center, float radius) const {
    for (const glm::vec4& p : planes) {
      if (p.x * center.x + p.y * center.y + p.z * center.z + p.w < -radius) return false;
    }
    return true;
  }
};

// Renderers, their transforms and trails' points lie all over the heap, and the per-frame
// passes below touch thousands of them in a row: waiting on memory for each in turn costs
// more than the work. So each pass asks for the items a few places ahead - first the
// component, then (once that has arrived) what it points to - while it works on this one.
constexpr size_t kAheadFar = 8, kAheadNear = 4;
template <class T>
constexpr int kLinesOf = static_cast<int>(std::min<size_t>((sizeof(T) + 63) / 64, 4));
// A transform's local pose and parent (WorldOf below reads no more of it).
void PrefetchTransform(const Transform& t) { t.PrefetchHotLine(); }
// For a list of live renderers (each with an `item`), while working on item i: the
// component, its transform and `kAncestors` of the transforms above it (WorldOf climbs
// through those at rest), each link half as far ahead as the one it is reached through.
template <int kAncestors, class List>
void PrefetchComponents(const List& list, size_t i) {
  using T = std::remove_pointer_t<decltype(list[i].item)>;
  constexpr size_t kFirst = size_t{8} << kAncestors;
  const size_t n = list.size();
  if (i + kFirst < n) Prefetch(list[i + kFirst].item, kLinesOf<T>);
  if (i + kFirst / 2 < n) PrefetchTransform(list[i + kFirst / 2].item->GetTransform());
  size_t ahead = kFirst / 4;
  for (int level = 1; level <= kAncestors; ++level, ahead /= 2) {
    if (i + ahead >= n) continue;
    const Transform* t = &list[i + ahead].item->GetTransform();
    for (int k = 0; k < level && t; ++k) t = t->Parent();
    if (t) PrefetchTransform(*t);
  }
}

// The world matrix of `t`. Below a moving object there are often transforms at rest
// (no offset, turn or scale: an escort's mesh sits two such levels under its craft), whose
// world is their parent's: the matrix of the first one that is not at rest serves, and
// for a scene root it is built here from its pose as the transform would build it, so
// thousands of chains moved every step are read without computing and storing the world
// matrix of each link (they are worked out on demand if anything asks).
const glm::mat4& WorldOf(const Transform& t, glm::mat4& scratch) {
  const Transform* a = &t;
  auto atRest = [](const Transform& x) {
    return x.LocalPosition() == glm::vec3(0) && x.LocalRotation() == glm::quat(1, 0, 0, 0) &&
           x.LocalScale() == glm::vec3(1);
  };
  while (a->Parent() && atRest(*a)) a = a->Parent();
  if (a->Parent()) return a->LocalToWorldMatrix();
  const glm::mat3 r = glm::mat3_cast(a->LocalRotation());
  const glm::vec3& s = a->LocalScale();
  scratch = glm::mat4(glm::vec4(r[0] * s.x, 0.0f), glm::vec4(r[1] * s.y, 0.0f), glm::vec4(r[2] * s.z, 0.0f),
                      glm::vec4(a->LocalPosition(), 1.0f));
  return scratch;
}

// Whether a live shadow or trail has anything to draw.
bool Drawn(const BlobShadow& s) { return s.color.w > 0; }
bool Drawn(const TrailRenderer& t) { return t.time > 0 && t.HasHead(); }

// Meshes in a canvas on the UI layer belong to their screen, not to the world's cameras.
bool InCanvas(const MeshRenderer& r) { return r.GetGameObject().GetComponentInParent<Canvas>() != nullptr; }

}  // namespace

struct GlRenderer::GpuMesh {
  std::weak_ptr<Mesh> source;
  uint64_t version = 0;
  GLuint vao = 0, vertices = 0, indices = 0;
  GLsizei indexCount = 0;
  size_t vertexCount = 0;
  float radius = 0;  // of the sphere around the mesh's origin that holds it
  bool hasColors = false;
  std::unique_ptr<FlatShape> flat;  // small enough to flatten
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
  bool ground = false;
  bool flat = false;  // this frame's instances go into the flattened draw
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

class GlRenderer::UiMeshPass : public Overlay {
 public:
  explicit UiMeshPass(GlRenderer& renderer) : renderer_(renderer) {}
  void Draw(App&, glm::ivec2 size) override { renderer_.DrawUiMeshes(size); }

 private:
  GlRenderer& renderer_;
};

struct GlRenderer::View {
  glm::mat4 viewProj;
  glm::vec3 eye, right, up, forward;
  uint32_t mask;
  Frustum frustum;
  bool ui;  // canvas models: only the renderers in uiList_
  bool ortho;
  glm::vec4 eye4;       // the eye (w 1), or looking along a direction, the way back (w 0)
  float pixelsPerUnit;  // on screen, of a length across the view at depth 1 (any depth when ortho)
  // What is drawn has dot(clip, (p, 1)) >= 0: the side of the ground's plane the view sees,
  // or everything. `grounded`: a ground is in view, drawn first, and that plane is set.
  glm::vec4 clip{0, 0, 0, 1};
  bool grounded = false;

  View(const glm::mat4& viewMatrix, const glm::mat4& proj, uint32_t cullingMask, bool orthographic,
       float viewportHeight, bool canvas)
      : viewProj(proj * viewMatrix),
        mask(cullingMask),
        frustum(viewProj),
        ui(canvas),
        ortho(orthographic),
        pixelsPerUnit(proj[1][1] * viewportHeight * 0.5f) {
    const glm::mat4 camWorld = glm::inverse(viewMatrix);
    // The view looks down its space's -z.
    eye = glm::vec3(camWorld[3]), right = glm::vec3(camWorld[0]), up = glm::vec3(camWorld[1]);
    forward = -glm::vec3(camWorld[2]);
    eye4 = ortho ? glm::vec4(-forward, 0) : glm::vec4(eye, 1);
  }
  // Depth along the view, for sizes on screen; 1 when the view is orthographic.
  float ScaleDepth(const glm::vec3& p) const {
    return ortho ? 1.0f : std::max(glm::dot(p - eye, forward), 1e-3f);
  }
};

void GlRenderer::SetViewUniforms(gl::Program& program, const View& view) {
  glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProj));
  glUniform4fv(program.Uniform("uClip"), 1, glm::value_ptr(view.clip));
}

GlRenderer::GlRenderer(gl::StreamBuffer& stream)
    : stream_(stream), uiMeshes_(std::make_unique<UiMeshPass>(*this)) {}
Overlay* GlRenderer::UiMeshes() { return uiMeshes_.get(); }

GlRenderer::~GlRenderer() {
  texts_.clear();
  meshes_.clear();
  GLuint vaos[] = {effectVao_, textVao_, flatVao_, shadowVao_};
  if (ready_) glDeleteVertexArrays(4, vaos);
  if (font_) TTF_CloseFont(static_cast<TTF_Font*>(font_));
}

namespace {
// The streamed vertex formats, read from `base` on in the bound array buffer: each frame's
// data lies somewhere else in the stream, so the draws point their attributes at it.
void BlobAttributes(size_t base) {
  using V = struct {
    float pos[3];
    int8_t corner[2];
    uint8_t inner, pad;
    uint32_t color;
  };
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), gl::At(base));
  glVertexAttribPointer(1, 2, GL_BYTE, GL_FALSE, sizeof(V), gl::At(base + offsetof(V, corner)));
  glVertexAttribPointer(2, 1, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), gl::At(base + offsetof(V, inner)));
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), gl::At(base + offsetof(V, color)));
}
// Flattened meshes: a position and a packed colour.
void FlatAttributes(size_t base) {
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 4 * sizeof(float), gl::At(base));
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 4 * sizeof(float), gl::At(base + 3 * sizeof(float)));
}
// 3D texts: a position and a texture coordinate.
void TextAttributes(size_t base) {
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), gl::At(base));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), gl::At(base + 3 * sizeof(float)));
}
// A vertex array whose first `attributes` arrays are on; the draws set where they read.
GLuint StreamedVao(GLuint attributes) {
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  for (GLuint a = 0; a < attributes; ++a) glEnableVertexAttribArray(a);
  return vao;
}
}  // namespace

bool GlRenderer::Init(std::string* error) {
  static_assert(sizeof(BlobVertex) == 20);
  if (!meshProgram_.Build(kMeshVs, kColorFs, error) || !colorProgram_.Build(kColorVs, kColorFs, error) ||
      !textProgram_.Build(kTextVs, kTextFs, error) || !blobProgram_.Build(kBlobVs, kBlobFs, error)) {
    return false;
  }
  flatVao_ = StreamedVao(2);
  // Shadows are plain triangles; the effect buffer mixes trails and particles by index.
  shadowVao_ = StreamedVao(4);
  effectVao_ = StreamedVao(4);
  textVao_ = StreamedVao(2);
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
  GatherLive(scene);
  // Cameras that only project (radar, UI canvases) and clear nothing leave no mark: drop them.
  std::erase_if(cameras, [&](const Camera* c) { return !c->clearColor && !(c->cullingMask & live_.layers); });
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
#ifdef SKIFFS_GLES
    glClearDepthf(1.0f);
#else
    glClearDepth(1.0);
#endif
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  for (Camera* cam : cameras) {
    DrawCamera(*cam, size);
    ++stats_.cameras;
  }
  ListUiMeshes();
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size.x, size.y);
  glBindVertexArray(0);
  if (frame_ % 600 == 0) ForgetUnusedMeshes();
}

// Cameras keep a list of themselves, so finding them never walks the scene; equal depths
// draw in creation order.
std::vector<Camera*> GlRenderer::CamerasOf(Scene& scene) {
  std::vector<Camera*> live;
  for (Camera* c : RenderList<Camera>::All()) {
    if (&c->GetScene() == &scene && !c->IsDestroying() && c->IsActiveAndEnabled()) live.push_back(c);
  }
  std::sort(live.begin(), live.end(), [](Camera* a, Camera* b) {
    return a->depth != b->depth ? a->depth < b->depth : a->GetInstanceID() < b->GetInstanceID();
  });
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
  glm::mat4 viewMatrix = cam.ViewMatrix();
  View view(viewMatrix, cam.ProjectionMatrix(), cam.cullingMask, cam.orthographic, static_cast<float>(h),
            false);
  if (!(cam.cullingMask & live_.layers)) return;  // cleared, nothing to draw

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Meshes wind counter-clockwise seen from outside; a view that mirrors the world (the
  // game's left-handed axes shown through GL's right-handed clip space) turns that around.
  glFrontFace(glm::determinant(glm::mat3(viewMatrix)) < 0 ? GL_CW : GL_CCW);
  glDisable(GL_BLEND);
  auto timed = [](double& into, auto&& pass) {
    const double t = ThreadCpuMs();
    pass();
    into += ThreadCpuMs() - t;
  };
  timed(stats_.meshCpuMs, [&] { CollectMeshes(view); });
  // With a ground in view, the floor goes down first and the shadows onto it, neither
  // tested nor written in depth (software GL pays for that per pixel, and they are most of
  // the frame's pixels); what lies below the floor is clipped instead of hidden, and every
  // opaque mesh then covers the shadows it stands on as its depth would have.
  if (view.grounded) {
    timed(stats_.meshCpuMs, [&] { DrawGrounds(view); });
#ifndef SKIFFS_GLES  // ES clips in the fragment shader, where uClip is neutral when off
    glEnable(GL_CLIP_DISTANCE0);
#endif
    timed(stats_.shadowCpuMs, [&] { DrawShadows(view); });
  }
  timed(stats_.meshCpuMs, [&] { DrawOpaque(view); });
  if (!view.grounded) timed(stats_.shadowCpuMs, [&] { DrawShadows(view); });
  timed(stats_.translucentCpuMs, [&] { DrawTranslucent(view); });
#ifndef SKIFFS_GLES
  glDisable(GL_CLIP_DISTANCE0);
#endif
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
  for (GLuint a = 3; a < 3 + kInstanceAttributes; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
               mesh->indices.data(), GL_STATIC_DRAW);
  g.indexCount = static_cast<GLsizei>(mesh->indices.size());
  // A large mesh the driver had no memory for is drawn as nothing (for a small one the
  // round trip of asking is not worth it).
  const size_t bytes = data.size() * sizeof(float) + mesh->indices.size() * sizeof(uint32_t);
  if (bytes >= kCheckedUploadBytes && glGetError() == GL_OUT_OF_MEMORY) {
    Log::Error("renderer: no memory for mesh \"" + mesh->name + "\" (" + std::to_string(bytes >> 10) +
               " KB); not drawn");
    g.indexCount = 0;
  }
  g.vertexCount = mesh->positions.size();
  g.radius = 0;
  for (const glm::vec3& p : mesh->positions) g.radius = std::max(g.radius, glm::length(p));
  g.flat = g.vertexCount <= kFlatMaxVertices ? std::make_unique<FlatShape>(*mesh) : nullptr;
  glBindVertexArray(0);
  return slot.get();
}

void GlRenderer::ForgetUnusedMeshes() {
  // Batches are rebuilt on demand; dropping them lets go of keys for meshes that are gone.
  batches_.clear();
  batchIndex_.clear();
  std::erase_if(meshes_, [](const auto& kv) { return !kv.second || kv.second->source.expired(); });
}

void GlRenderer::GatherLive(const Scene& scene) {
  LiveSet& l = live_;
  l.meshes.clear(), l.shadows.clear(), l.trails.clear(), l.particles.clear(), l.texts.clear();
  l.canvasMeshes.clear();
  l.layers = 0;
  l.fresh = true;
  // The live lists hold only renderers that are active and enabled, with their scene and
  // layer bit. Whether each has anything to draw is left to the pass that draws it, which
  // reads the renderer anyway: here only a layer not yet known to have something costs a
  // look at its renderers (thousands of escorts share one), so the lists are copied without
  // visiting the heap.
  auto gather = [&](const auto& live, auto& out, auto&& wanted) {
    out.reserve(live.size());
    for (const auto& e : live) {
      if (e.scene != &scene) continue;
      out.push_back({e.item, e.layers});
      if ((l.layers & e.layers) != e.layers && wanted(*e.item)) l.layers |= e.layers;
    }
  };
  gather(RenderList<MeshRenderer>::Live(), l.meshes, [](const MeshRenderer& r) { return r.mesh != nullptr; });
  gather(RenderList<BlobShadow>::Live(), l.shadows, [](const BlobShadow& s) { return Drawn(s); });
  gather(RenderList<TrailRenderer>::Live(), l.trails, [](const TrailRenderer& t) { return Drawn(t); });
  gather(RenderList<ParticleSystem>::Live(), l.particles,
         [](const ParticleSystem& p) { return !p.Particles().empty(); });
  gather(RenderList<TextMesh>::Live(), l.texts, [](const TextMesh& t) { return t.IsVisible(); });
  // Canvas models leave the world's list for the screen pass.
  std::erase_if(l.meshes, [&](const Live<MeshRenderer>& m) {
    if (m.layers != 1u << kUiLayer || !m.item->mesh || !InCanvas(*m.item)) return false;
    l.canvasMeshes.push_back(m.item);
    return true;
  });
}

void GlRenderer::CollectMeshes(View& view) {
  for (auto& b : batches_) b.instances.clear();
  // Renderers of one kind tend to follow each other in the list: most skip the lookup. By
  // index, as a new batch may move the others.
  struct Recent {
    BatchKey key{};
    size_t batch = SIZE_MAX;
  };
  Recent recentFull, recentSimpler;
  auto batchFor = [this](Recent& recent, const MeshPtr& mesh, uint32_t flags, const Material* emissive) {
    const BatchKey key{mesh->Id(), flags, emissive};
    if (recent.batch != SIZE_MAX && recent.key == key) return recent.batch;
    auto [it, fresh] = batchIndex_.try_emplace(key, batches_.size());
    if (fresh) batches_.emplace_back();
    Batch& b = batches_[it->second];
    if (b.instances.empty()) {
      b.mesh = Upload(mesh);
      b.unlit = flags & 1u;
      b.transparent = flags & 2u;
      b.ground = flags & 4u;
      b.emission = emissive ? glm::vec3(emissive->emission) : glm::vec3(0);
    }
    recent = {key, it->second};
    return it->second;
  };
  const auto& list = view.ui ? uiList_ : live_.meshes;
  for (size_t li = 0; li < list.size(); ++li) {
    PrefetchComponents<2>(list, li);
    const Live<MeshRenderer>& live = list[li];
    if (!(live.layers & view.mask)) continue;
    MeshRenderer* r = live.item;
    if (!r->mesh) continue;
    const Material* m = r->sharedMaterial.get();
    bool unlit = m && m->unlit, transparent = m && m->IsTransparent();
    // Emission is a per-draw value: glowing materials get batches of their own.
    const Material* emissive = m && glm::vec3(m->emission) != glm::vec3(0) ? m : nullptr;
    const bool ground = m && m->ground && !transparent && !view.ui;
    const uint32_t flags = (unlit ? 1u : 0u) | (transparent ? 2u : 0u) | (ground ? 4u : 0u);
    Batch* b = &batches_[batchFor(recentFull, r->mesh, flags, emissive)];
    if (!b->mesh) continue;
    glm::mat4 pose;
    const glm::mat4& model = WorldOf(r->GetTransform(), pose);
    const float scale2 = std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                                   glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                                   glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))});
    const glm::vec3 centre(model[3]);
    const float radius = b->mesh->radius * std::sqrt(scale2);
    if (!view.frustum.Sees(centre, radius)) continue;
    const Mesh& source = *r->mesh;
    if (source.simpler &&
        2 * radius * view.pixelsPerUnit < source.simplerBelowPixels * view.ScaleDepth(centre)) {
      Batch& s = batches_[batchFor(recentSimpler, source.simpler, flags, emissive)];
      if (s.mesh) b = &s;
    }
    glm::vec4 color = r->Tint();
    size_t at = b->instances.size();
    b->instances.resize(at + kInstanceFloats);
    float* d = &b->instances[at];
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 4; ++col) d[row * 4 + col] = model[col][row];
    }
    std::memcpy(d + 12, glm::value_ptr(color), 4 * sizeof(float));
  }

  // One upload for every batch drawn from the instance buffer; each draw points the
  // instance attributes at its slice. Flattened batches go out together as one plain draw.
  size_t total = 0;
  const Batch* ground = nullptr;
  for (auto& b : batches_) {
    b.flat = b.mesh && !b.instances.empty() && !b.transparent && !b.ground && UseFlat(b);
    if (!b.flat) total += b.instances.size();
    if (b.ground && b.mesh && !b.instances.empty() && !ground) ground = &b;
  }
  view.grounded = false;
  view.clip = glm::vec4(0, 0, 0, 1);
  if (ground) {
    // The plane of the first ground's xz plane, facing the way its faces do.
    const float* d = ground->instances.data();
    const glm::vec3 x(d[0], d[4], d[8]), z(d[2], d[6], d[10]), origin(d[3], d[7], d[11]);
    const glm::vec3 n = glm::cross(z, x);
    const float len = glm::length(n);
    const glm::vec4 plane = glm::vec4(n, -glm::dot(n, origin)) / std::max(len, 1e-20f);
    // Seen from below, it is no floor: it is drawn (and culled) with the rest.
    if (len > 0 && glm::dot(plane, view.eye4) > 0) {
      view.grounded = true;
      view.clip = plane;
    }
  }
  instanceSlice_ = total > 0 ? stream_.Allocate(total * sizeof(float)) : gl::StreamSlice{};
  instanceOffsets_.assign(batches_.size(), 0);
  size_t offset = 0;
  for (size_t i = 0; i < batches_.size(); ++i) {
    auto& b = batches_[i];
    instanceOffsets_[i] = offset;
    if (b.instances.empty() || b.flat) continue;
    stream_.Write(instanceSlice_, offset * sizeof(float), b.instances.data(),
                  b.instances.size() * sizeof(float));
    offset += b.instances.size();
  }
}

// The grounds, before anything else and over whatever was there.
void GlRenderer::DrawGrounds(const View& view) {
  // Not clipped at its own plane, where rounding would cut into it (software GL clips at
  // every distance a shader writes, whether that clip distance is enabled or not).
  View unclipped = view;
  unclipped.clip = glm::vec4(0, 0, 0, 1);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  for (size_t i = 0; i < batches_.size(); ++i) {
    const Batch& b = batches_[i];
    if (!b.ground || b.instances.empty() || !b.mesh) continue;
    auto count = static_cast<GLsizei>(b.instances.size() / kInstanceFloats);
    stats_.meshInstances += count;
    if (!BindMeshBatch(unclipped, i, 0)) break;
    glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++stats_.drawCalls;
    stats_.triangles += count * (b.mesh->indexCount / 3);
  }
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void GlRenderer::DrawOpaque(const View& view) {
  flatVertices_.clear();
  flatIndices_.clear();
  for (size_t i = 0; i < batches_.size(); ++i) {
    auto& b = batches_[i];
    if (b.instances.empty() || !b.mesh || b.transparent || (b.ground && view.grounded)) continue;
    auto count = static_cast<GLsizei>(b.instances.size() / kInstanceFloats);
    (view.ui ? stats_.uiMeshInstances : stats_.meshInstances) += count;
    if (b.flat) {
      AddFlat(view, b);
      continue;
    }
    if (!BindMeshBatch(view, i, 0)) break;
    glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
    ++stats_.drawCalls;
    stats_.triangles += count * (b.mesh->indexCount / 3);
  }
  if (!flatIndices_.empty()) {
    colorProgram_.Use();
    SetViewUniforms(colorProgram_, view);
    glBindVertexArray(flatVao_);
    if (const std::optional<size_t> indexStart =
            gl::StreamVertices(stream_, flatVertices_.data(), flatVertices_.size() * sizeof(float),
                               FlatAttributes, flatIndices_.data(), flatIndices_.size())) {
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(flatIndices_.size()), GL_UNSIGNED_INT,
                     gl::At(*indexStart));
      ++stats_.drawCalls;
      stats_.triangles += static_cast<int>(flatIndices_.size() / 3);
    }
  }
  glBindVertexArray(0);
}

// The mesh program with the batch's state, its mesh, and the instance attributes from `instance` on.
bool GlRenderer::BindMeshBatch(const View& view, size_t batch, size_t instance) {
  if (!instanceSlice_) return false;
  const Batch& b = batches_[batch];
  meshProgram_.Use();
  SetViewUniforms(meshProgram_, view);
  glUniform3fv(meshProgram_.Uniform("uLightDir"), 1, glm::value_ptr(kLightDir));
  glUniform1f(meshProgram_.Uniform("uUnlit"), b.unlit ? 1.0f : 0.0f);
  glUniform3fv(meshProgram_.Uniform("uEmission"), 1, glm::value_ptr(b.emission));
  glBindVertexArray(b.mesh->vao);
  // The attribute pointers read the buffer bound now, and a flattened batch binds its own.
  glBindBuffer(GL_ARRAY_BUFFER, instanceSlice_.buffer);
  if (!b.mesh->hasColors) glVertexAttrib4f(2, 1, 1, 1, 1);
  auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
  for (GLuint a = 0; a < kInstanceAttributes; ++a) {
    size_t floatOffset = instanceOffsets_[batch] + instance * kInstanceFloats + a * 4;
    glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, stride,
                          gl::At(instanceSlice_.offset + floatOffset * sizeof(float)));
  }
  return true;
}

// One instance of a blended batch, so blended meshes take their place in the back-to-front order.
void GlRenderer::DrawMeshInstance(const View& view, size_t batch, size_t instance) {
  const Batch& b = batches_[batch];
  if (!BindMeshBatch(view, batch, instance)) return;
  glEnable(GL_CULL_FACE);
  glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr, 1);
  glDisable(GL_CULL_FACE);
  ++stats_.drawCalls;
  stats_.triangles += b.mesh->indexCount / 3;
  ++(view.ui ? stats_.uiMeshInstances : stats_.meshInstances);
}

bool GlRenderer::UseFlat(const Batch& b) const {
  return flatSmallBatches_ && b.mesh->flat && b.instances.size() / kInstanceFloats >= kFlatMinInstances;
}

// llvmpipe runs its vertex pipeline once per instance with a fixed cost each, and shades
// vertices and sets up triangles on the calling thread; for thousands of small meshes it is
// cheaper to transform and light them here and send one plain indexed draw of positions and
// colours for them all. Triangles facing away are dropped here too: software GL pays for
// every one it is sent, culled or not, and only the vertices of the triangles kept go out.
void GlRenderer::AddFlat(const View& view, const Batch& b) {
  const FlatShape& shape = *b.mesh->flat;
  const size_t n = b.instances.size() / kInstanceFloats;
  static_assert(sizeof(FlatShape::Vertex) == 4 * sizeof(float) &&
                kInstanceFloats == FlatShape::kInstanceFloats);
  const size_t vertexStart = flatVertices_.size(), indexStart = flatIndices_.size();
  flatVertices_.resize(vertexStart + n * shape.VertexCount() * 4);
  flatIndices_.resize(indexStart + n * shape.IndexCount());
  float* out = flatVertices_.data() + vertexStart;
  uint32_t* idx = flatIndices_.data() + indexStart;
  auto emitted = static_cast<uint32_t>(vertexStart / 4);
  FlatShape::Look look;
  look.eye = view.eye4;
  look.toLight = -kLightDir;
  look.ambient = kAmbient, look.diffuse = kDiffuse;
  look.unlit = b.unlit;
  look.emission = b.emission;
  for (size_t i = 0; i < n; ++i) {
    const FlatShape::Written w = shape.Append(&b.instances[i * kInstanceFloats], look, emitted, out, idx);
    emitted += static_cast<uint32_t>(w.vertices);
    out += 4 * w.vertices;
    idx += w.indices;
  }
  flatVertices_.resize(static_cast<size_t>(out - flatVertices_.data()));
  flatIndices_.resize(static_cast<size_t>(idx - flatIndices_.data()));
}

namespace {
// Sorts ascending as the float does, for keys packed into integers.
uint32_t SortableBits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return (u & 0x80000000u) ? ~u : u | 0x80000000u;
}
}  // namespace

// Shadows lie flat on the ground, so each is one triangle on the xz plane around the point
// under its object. They are drawn before anything translucent and unsorted: they all lie
// on the floor.
void GlRenderer::DrawShadows(const View& view) {
  shadowVertices_.clear();
  const auto& list = live_.shadows;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i + kAheadFar < list.size()) Prefetch(list[i + kAheadFar].item, kLinesOf<BlobShadow>);
    if (i + kAheadNear < list.size()) PrefetchTransform(list[i + kAheadNear].item->GetTransform());
    const auto& [s, layers] = list[i];
    if (!(layers & view.mask) || !Drawn(*s)) continue;
    // A shadow usually has an object of its own at the top of the scene, moved there
    // every frame to follow its owner.
    glm::mat4 pose;
    const glm::mat4& m = WorldOf(s->GetTransform(), pose);
    float r = s->radius * glm::length(glm::vec3(m[0]));
    float x = m[3].x + s->offset.x, y = s->groundHeight, z = m[3].z + s->offset.y;
    if (!view.frustum.Sees({x, y, z}, r * 1.415f)) continue;
    const uint32_t color = PackColor(s->color);
    for (const auto& c : kBlobCorners) {
      const float cx = c[0] * kCornerUnit, cz = c[1] * kCornerUnit;
      shadowVertices_.push_back({{x + cx * r, y, z + cz * r}, {c[0], c[1]}, kShadowInner, 0, color});
    }
  }
  if (shadowVertices_.empty()) return;
  const size_t count = shadowVertices_.size() / 3;
  glBindVertexArray(shadowVao_);
  if (!gl::StreamVertices(stream_, shadowVertices_.data(), shadowVertices_.size() * sizeof(BlobVertex),
                          BlobAttributes)) {
    glBindVertexArray(0);
    return;
  }
  blobProgram_.Use();
  SetViewUniforms(blobProgram_, view);
  // Over the opaque scene (or the ground, before it), under everything that blends; shadows
  // do not hide each other.
  if (view.grounded) glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(shadowVertices_.size()));
  if (view.grounded) glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  ++stats_.drawCalls;
  stats_.shadows += static_cast<int>(count);
  stats_.triangles += static_cast<int>(count);
}

// Each trail is a strip of two vertices per point (head first, then newest to oldest),
// facing the camera, and a single vertex for an end too thin to see; its place in the
// order is its head's.
void GlRenderer::AddTrails(const View& view) {
  auto& pts = trailPoints_;
  auto& ages = trailAges_;
  for (size_t i = 0; i < live_.trails.size(); ++i) {
    // A trail keeps what drawing reads together, from its material through its gradient's
    // keys to its first points (see TrailRenderer.h); more points lie on the heap.
    if (i + kAheadFar < live_.trails.size()) {
      const TrailRenderer* ahead = live_.trails[i + kAheadFar].item;
      constexpr int kTrailLines = 5;
      Prefetch(&ahead->sharedMaterial, kTrailLines);
    }
    const auto& [t, layers] = live_.trails[i];
    if (!(layers & view.mask) || !Drawn(*t)) continue;
    pts.clear();
    ages.clear();
    const auto& points = t->Points();
    const float now = points.empty() ? 0 : points.back().time;
    pts.push_back(t->Head());
    ages.push_back(0);
    float reach2 = 0;
    for (auto it = points.rbegin(); it != points.rend(); ++it) {
      const glm::vec3 step = it->position - pts.back();
      if (glm::dot(step, step) < 1e-8f) continue;
      pts.push_back(it->position);
      ages.push_back(std::clamp((now - it->time) / t->time, 0.0f, 1.0f));
      const glm::vec3 d = it->position - pts.front();
      reach2 = std::max(reach2, glm::dot(d, d));
    }
    if (pts.size() < 2) continue;
    const float halfWidth = 0.5f * std::max(std::abs(t->startWidth), std::abs(t->endWidth));
    if (!view.frustum.Sees(pts.front(), std::sqrt(reach2) + halfWidth)) continue;
    // World units per pixel around the trail (they are short: one figure serves it all).
    const float pixel = view.ScaleDepth(pts.front()) / view.pixelsPerUnit;
    SimplifyTrail(kTrailTolerancePx * pixel);
    glm::vec4 tint = t->Tint();
    auto first = static_cast<uint32_t>(effectVertices_.size());
    const size_t n = pts.size();
    const bool thinEnd = std::abs(t->Width(ages.back())) * 0.5f < kTrailThinEndPx * pixel;
    for (size_t k = 0; k < n; ++k) {
      const uint32_t c = PackColor(t->colorGradient.Evaluate(ages[k]) * tint);
      if (k + 1 == n && thinEnd) {
        effectVertices_.push_back({{pts[k].x, pts[k].y, pts[k].z}, {0, 0}, 0, 0, c});
        break;
      }
      glm::vec3 along = k + 1 < n ? pts[k + 1] - pts[k] : pts[k] - pts[k - 1];
      glm::vec3 side = glm::cross(along, view.eye - pts[k]);
      float len = glm::length(side);
      side = len > 1e-6f ? side / len : glm::vec3(1, 0, 0);
      float half = t->Width(ages[k]) * 0.5f;
      glm::vec3 l = pts[k] - side * half, r = pts[k] + side * half;
      effectVertices_.push_back({{l.x, l.y, l.z}, {0, 0}, 0, 0, c});
      effectVertices_.push_back({{r.x, r.y, r.z}, {0, 0}, 0, 0, c});
    }
    translucent_.push_back({Translucent::Kind::Trail, thinEnd, first, static_cast<uint32_t>(n),
                            glm::dot(pts.front() - view.eye, view.forward), nullptr});
    stats_.trailVertices += static_cast<int>(effectVertices_.size() - first);
  }
}

// Drops the trail points whose removal moves the trail by less than `tolerance` (world
// units): each triangle costs software GL as much as a big one, and a trail a few pixels
// across needs only the points where it bends. Both ends stay.
void GlRenderer::SimplifyTrail(float tolerance) {
  auto& pts = trailPoints_;
  auto& ages = trailAges_;
  if (pts.size() < 3) return;
  const float tol2 = tolerance * tolerance;
  // Points before `kept` are final, pts[kept - 1] is the last one kept (it came from index
  // `anchor`), and the ones between anchor and i are still where they were.
  size_t kept = 1, anchor = 0;
  for (size_t i = 1; i + 1 < pts.size(); ++i) {
    const glm::vec3 a = pts[kept - 1], ab = pts[i + 1] - a;
    const float len2 = glm::dot(ab, ab);
    bool close = true;
    for (size_t j = anchor + 1; j <= i && close; ++j) {
      const glm::vec3 ap = pts[j] - a;
      const float along = len2 > 0 ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
      const glm::vec3 off = ap - ab * along;
      close = glm::dot(off, off) <= tol2;
    }
    if (close) continue;
    pts[kept] = pts[i];
    ages[kept++] = ages[i];
    anchor = i;
  }
  pts[kept] = pts.back();
  ages[kept++] = ages.back();
  pts.resize(kept);
  ages.resize(kept);
}

// A system's particles keep their emission order and take the system's place in the order.
void GlRenderer::AddParticles(const View& view) {
  for (const auto& [ps, layers] : live_.particles) {
    if (!(layers & view.mask) || ps->Particles().empty()) continue;
    glm::vec4 tint = ps->Tint();
    auto first = static_cast<uint32_t>(effectVertices_.size());
    glm::vec3 sum(0);
    uint32_t count = 0;
    for (const auto& p : ps->Particles()) {
      float life = p.age / p.lifetime;
      float half = 0.5f * p.size * (1.0f + (ps->endSizeFactor - 1.0f) * life);
      if (!view.frustum.Sees(p.position, half * 1.415f)) continue;
      const uint32_t c = PackColor(p.color * ps->colorOverLifetime.Evaluate(life) * tint);
      for (const auto& k : kBlobCorners) {
        glm::vec3 v =
            p.position + (view.right * (k[0] * kCornerUnit) + view.up * (k[1] * kCornerUnit)) * half;
        effectVertices_.push_back({{v.x, v.y, v.z}, {k[0], k[1]}, kParticleInner, 0, c});
      }
      sum += p.position;
      ++count;
    }
    if (count == 0) continue;
    translucent_.push_back({Translucent::Kind::Particles, false, first, count,
                            glm::dot(sum / static_cast<float>(count) - view.eye, view.forward), nullptr});
    stats_.particles += static_cast<int>(count);
  }
}

// Everything that blends, back to front: consecutive trails and particle systems go out as
// one draw of the effect buffer; a text or a blended mesh breaks the run and draws alone.
void GlRenderer::DrawTranslucent(const View& view) {
  translucent_.clear();
  effectVertices_.clear();
  AddTrails(view);
  AddParticles(view);
  for (const auto& [t, layers] : live_.texts) {
    if (!(layers & view.mask) || !t->IsVisible()) continue;
    translucent_.push_back({Translucent::Kind::Text, false, 0, 0,
                            glm::dot(t->GetTransform().Position() - view.eye, view.forward), t});
  }
  for (size_t bi = 0; bi < batches_.size(); ++bi) {
    const Batch& b = batches_[bi];
    if (!b.transparent || !b.mesh) continue;
    for (size_t i = 0; i * kInstanceFloats < b.instances.size(); ++i) {
      const float* d = &b.instances[i * kInstanceFloats];
      glm::vec3 p(d[3], d[7], d[11]);
      translucent_.push_back({Translucent::Kind::Mesh, false, static_cast<uint32_t>(i),
                              static_cast<uint32_t>(bi), glm::dot(p - view.eye, view.forward), nullptr});
    }
  }
  if (translucent_.empty()) return;

  // Farthest first; equal depths keep the order they were listed in.
  order_.clear();
  for (size_t i = 0; i < translucent_.size(); ++i)
    order_.push_back(static_cast<uint64_t>(~SortableBits(translucent_[i].depth)) << 32 | i);
  SortByHighHalf(order_, orderScratch_);

  struct Op {
    size_t firstIndex, indexCount;  // a run of the effect buffer, or
    const Translucent* single;      // something drawn on its own
  };
  std::vector<Op> ops;
  effectIndices_.clear();
  size_t runStart = 0;
  auto closeRun = [&] {
    if (effectIndices_.size() > runStart)
      ops.push_back({runStart, effectIndices_.size() - runStart, nullptr});
    runStart = effectIndices_.size();
  };
  for (uint64_t key : order_) {
    const Translucent& item = translucent_[static_cast<size_t>(key & 0xffffffffu)];
    if (item.kind == Translucent::Kind::Trail) {
      const uint32_t pairs = item.count - (item.thinEnd ? 1 : 0);
      for (uint32_t i = 0; i + 1 < pairs; ++i) {
        uint32_t l0 = item.first + 2 * i, r0 = l0 + 1, l1 = l0 + 2, r1 = l0 + 3;
        effectIndices_.insert(effectIndices_.end(), {l0, r0, r1, l0, r1, l1});
      }
      if (item.thinEnd) {
        const uint32_t l0 = item.first + 2 * (pairs - 1);
        effectIndices_.insert(effectIndices_.end(), {l0, l0 + 1, l0 + 2});
      }
    } else if (item.kind == Translucent::Kind::Particles) {
      for (uint32_t i = 0; i < item.count * 3; ++i) effectIndices_.push_back(item.first + i);
    } else {
      closeRun();
      ops.push_back({0, 0, &item});
    }
  }
  closeRun();

  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  std::optional<size_t> indexStart = 0;
  if (!effectIndices_.empty()) {
    glBindVertexArray(effectVao_);
    indexStart =
        gl::StreamVertices(stream_, effectVertices_.data(), effectVertices_.size() * sizeof(BlobVertex),
                           BlobAttributes, effectIndices_.data(), effectIndices_.size());
  }
  for (const Op& op : ops) {
    if (!op.single) {
      if (!indexStart) continue;  // the stream had no room for the effects
      blobProgram_.Use();
      SetViewUniforms(blobProgram_, view);
      glBindVertexArray(effectVao_);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(op.indexCount), GL_UNSIGNED_INT,
                     gl::At(*indexStart + op.firstIndex * sizeof(uint32_t)));
      ++stats_.drawCalls;
      stats_.triangles += static_cast<int>(op.indexCount / 3);
    } else if (op.single->kind == Translucent::Kind::Text) {
      DrawText(view, op.single->text);
    } else {
      DrawMeshInstance(view, op.single->count, op.single->first);
    }
  }
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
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
  auto tex = std::make_unique<TextTexture>();
  // A text too wide for one texture is not rasterised at all (its picture alone could take
  // gigabytes): it is remembered without a picture, so that it is measured once, and not drawn.
  GLint maxSize = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(static_cast<TTF_Font*>(font_), text.c_str(), &w, &h) != 0 || w > maxSize || h > maxSize) {
    if (!textFailLogged_) {
      textFailLogged_ = true;
      Log::Error("renderer: a 3D text of " + std::to_string(text.size()) + " bytes is " + std::to_string(w) +
                 " pixels wide, past the largest texture (" + std::to_string(maxSize) + "); it is not drawn");
    }
  } else if (!RasteriseText(text, *tex)) {
    return nullptr;
  }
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

bool GlRenderer::RasteriseText(const std::string& text, TextTexture& tex) {
  SDL_Surface* raw =
      TTF_RenderUTF8_Blended(static_cast<TTF_Font*>(font_), text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!raw) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(raw);
  if (!rgba) return false;
  while (glGetError() != GL_NO_ERROR) {
  }
  glGenTextures(1, &tex.texture);
  glBindTexture(GL_TEXTURE_2D, tex.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // New texts are rare (names change once a match): asking whether the driver had the memory is cheap here.
  if (glGetError() == GL_NO_ERROR) {
    tex.width = rgba->w;
    tex.height = rgba->h;
  } else if (!textFailLogged_) {
    textFailLogged_ = true;
    Log::Error("renderer: no memory for the picture of a 3D text; it is not drawn");
  }
  SDL_FreeSurface(rgba);
  return true;
}

void GlRenderer::DrawText(const View& view, const void* textMesh) {
  const auto& t = *static_cast<const TextMesh*>(textMesh);
  TextTexture* tex = TextFor(t.text);
  if (!tex || tex->height <= 0) return;
  const Transform& tr = t.GetTransform();
  float h = t.LineHeight();
  float w = h * static_cast<float>(tex->width) / static_cast<float>(tex->height);
  glm::vec3 c = tr.Position();
  glm::vec3 rx = t.faceCamera ? view.right : tr.Right(), uy = t.faceCamera ? view.up : tr.Up();
  glm::vec3 sx = rx * (w * 0.5f), sy = uy * (h * 0.5f);
  glm::vec3 p0 = c - sx - sy, p1 = c + sx - sy, p2 = c + sx + sy, p3 = c - sx + sy;
  const float quad[] = {p0.x, p0.y, p0.z, 0, 1, p1.x, p1.y, p1.z, 1, 1, p2.x, p2.y, p2.z, 1, 0,
                        p0.x, p0.y, p0.z, 0, 1, p2.x, p2.y, p2.z, 1, 0, p3.x, p3.y, p3.z, 0, 0};
  textProgram_.Use();
  SetViewUniforms(textProgram_, view);
  glUniform1i(textProgram_.Uniform("uTex"), 0);
  glUniform4fv(textProgram_.Uniform("uColor"), 1, glm::value_ptr(t.color));
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(textVao_);
  if (!gl::StreamVertices(stream_, quad, sizeof quad, TextAttributes)) return;
  glBindTexture(GL_TEXTURE_2D, tex->texture);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++stats_.drawCalls;
  stats_.triangles += 2;
  ++stats_.texts;
}

namespace {
// The canvas whose layer a UI object is drawn in: the nearest root or overriding one above it.
Canvas* LayerCanvas(const GameObject& go) {
  for (const Transform* t = &go.GetTransform(); t; t = t->Parent()) {
    Canvas* c = t->GetGameObject().GetComponent<Canvas>();
    if (c && c->IsActiveAndEnabled() && (c->overrideSorting || c->IsRootCanvas())) return c;
  }
  return nullptr;
}
}  // namespace

// This frame's canvas models grouped by the canvas whose layer they belong to, lowest
// sorting order first.
void GlRenderer::ListUiMeshes() {
  uiEntries_.clear();
  for (MeshRenderer* r : live_.canvasMeshes) {
    if (Canvas* c = LayerCanvas(r->GetGameObject()))
      uiEntries_.push_back({c->sortingOrder, c->GetInstanceID(), c, r, false});
  }
  std::stable_sort(uiEntries_.begin(), uiEntries_.end(), [](const UiEntry& a, const UiEntry& b) {
    return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.canvasId < b.canvasId;
  });
}

void GlRenderer::DrawCanvasMeshes(const Canvas& canvas, glm::ivec2 size) {
  if (!ready_ || !live_.fresh) return;
  auto first = std::find_if(uiEntries_.begin(), uiEntries_.end(),
                            [&](const UiEntry& e) { return e.canvas == &canvas && !e.drawn; });
  if (first == uiEntries_.end()) return;
  auto end = std::find_if(first, uiEntries_.end(), [&](const UiEntry& e) { return e.canvas != &canvas; });
  DrawUiGroup(static_cast<size_t>(first - uiEntries_.begin()), static_cast<size_t>(end - uiEntries_.begin()),
              size);
}

// Canvas models the UI pass has not drawn with their canvas go over the whole screen, in
// sorting order.
void GlRenderer::DrawUiMeshes(glm::ivec2 size) {
  // Only right after a Render: the gathered renderers are this frame's.
  if (!ready_ || !live_.fresh) return;
  for (size_t i = 0; i < uiEntries_.size();) {
    size_t j = i;
    while (j < uiEntries_.size() && uiEntries_[j].canvas == uiEntries_[i].canvas) ++j;
    if (!uiEntries_[i].drawn) DrawUiGroup(i, j, size);
    i = j;
  }
  live_.fresh = false;
}

// One canvas's models, with a depth buffer of their own so a model is never hidden by the
// world behind the UI.
void GlRenderer::DrawUiGroup(size_t first, size_t end, glm::ivec2 size) {
  uiList_.clear();
  for (size_t k = first; k < end; ++k) {
    uiList_.push_back({uiEntries_[k].renderer, ~0u});
    uiEntries_[k].drawn = true;
  }
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glEnable(GL_SCISSOR_TEST);
  const Camera* cam = uiEntries_[first].canvas->ProjectingCamera();
  // An overlay canvas's world units are screen pixels; it is seen along +z as a camera sees.
  glm::mat4 viewMatrix = cam ? cam->ViewMatrix() : glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1));
  glm::mat4 proj =
      cam ? cam->ProjectionMatrix()
          : glm::ortho(0.0f, static_cast<float>(size.x), 0.0f, static_cast<float>(size.y), -1e5f, 1e5f);
  glm::ivec4 vp = cam ? glm::ivec4(glm::round(cam->PixelRect())) : glm::ivec4(0, 0, size.x, size.y);
  View view(viewMatrix, proj, ~0u, !cam || cam->orthographic, static_cast<float>(vp.w), true);
  glViewport(vp.x, vp.y, vp.z, vp.w);
  glScissor(vp.x, vp.y, vp.z, vp.w);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glFrontFace(glm::determinant(glm::mat3(viewMatrix)) < 0 ? GL_CW : GL_CCW);
  glDisable(GL_BLEND);
  CollectMeshes(view);
  DrawOpaque(view);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (size_t bi = 0; bi < batches_.size(); ++bi) {
    if (!batches_[bi].transparent || !batches_[bi].mesh) continue;
    for (size_t k = 0; k * kInstanceFloats < batches_[bi].instances.size(); ++k)
      DrawMeshInstance(view, bi, k);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  uiList_.clear();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, size.x, size.y);
  glBindVertexArray(0);
}

}  // namespace engine
