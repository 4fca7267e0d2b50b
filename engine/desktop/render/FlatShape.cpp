/*
 * Turns one instance of a small mesh into world-space vertices and indices, leaving out the
 * triangles that face away from the eye. The constructor spreads the mesh into one array per axis
 * and works out each face's plane. For each instance, a Keep pass marks the faces to draw, a Light
 * pass fills a scratch array with placed and coloured vertices, and Emit copies out those the
 * marked faces use. The SSE2 path marks first so that it can skip unused vertices; the plain path
 * lights them all. Nothing in the object changes after construction, so the passes share only the
 * caller's buffers and the scratch on the stack.
 */
#include "engine/desktop/render/FlatShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/Mesh.h"

namespace engine {
namespace {

// 5 becomes 8, while 0 and 8 stay as they are. The padding lets the SSE2 loops load four values at
// a time without reading past an array's end.
size_t RoundUp4(size_t n) { return (n + 3) & ~size_t{3}; }

// The eye seen from the instance's own space, scaled so that no inverse is needed: with M
// the instance's 3x3 part and t its translation, the world test
//   ((Mb - Ma) x (Mc - Ma)) . (eye - w (Ma + t)) > 0
// equals f . e - w det(M) (f . a) > 0 for the face's own f = (b - a) x (c - a), where
// e = adj(M) (eye - w t) (cross products of M's rows; adj(M) M = det(M) I).
struct ObjectEye {
  // The vector e of the formula above, and w det(M) beside it.
  float x, y, z, wdet;
};
// c0, c1 and c2 are the columns of adj(M), and r0 . c0 is the determinant. Nothing is divided, so
// an instance scaled flat brings no infinity. For an eye at infinity (w 0) the translation and
// wdet drop out, leaving a plain test of direction.
ObjectEye EyeOf(const float* d, const glm::vec4& eye) {
  const glm::vec3 r0(d[0], d[1], d[2]), r1(d[4], d[5], d[6]), r2(d[8], d[9], d[10]);
  const glm::vec3 c0 = glm::cross(r1, r2), c1 = glm::cross(r2, r0), c2 = glm::cross(r0, r1);
  const glm::vec3 e(eye.x - eye.w * d[3], eye.y - eye.w * d[7], eye.z - eye.w * d[11]);
  const glm::vec3 o = c0 * e.x + c1 * e.y + c2 * e.z;
  return {o.x, o.y, o.z, eye.w * glm::dot(r0, c0)};
}

// Rounds to the nearest of 0..255: 0.5 gives 127.5 + 0.5, so 128. The clamp keeps a bright colour
// from spilling into the next channel's bits.
uint32_t Channel(float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// Reads normals, and colours if the mesh has any, at the index of each position, so the mesh must
// supply one for every position. Vertices past kMaxVertices are left out, along with the faces
// that use them.
FlatShape::FlatShape(const Mesh& mesh) {
  vertices_ = std::min(mesh.positions.size(), kMaxVertices);
  padded_ = RoundUp4(vertices_);
  colored_ = !mesh.colors.empty();
  for (auto* axis : {&px_, &py_, &pz_, &nx_, &ny_, &nz_}) axis->assign(padded_, 0.0f);
  if (colored_) {
    for (auto* axis : {&cr_, &cg_, &cb_, &ca_}) axis->assign(padded_, 0.0f);
  }
  for (size_t v = 0; v < vertices_; ++v) {
    px_[v] = mesh.positions[v].x, py_[v] = mesh.positions[v].y, pz_[v] = mesh.positions[v].z;
    nx_[v] = mesh.normals[v].x, ny_[v] = mesh.normals[v].y, nz_[v] = mesh.normals[v].z;
    if (colored_)
      cr_[v] = mesh.colors[v].x, cg_[v] = mesh.colors[v].y, cb_[v] = mesh.colors[v].z,
      ca_[v] = mesh.colors[v].w;
  }
  // Only faces whose corners are all here (the renderer flattens meshes within kMaxVertices).
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t* t = &mesh.indices[i];
    // Emit uses these indices to address fixed arrays of kMaxVertices entries, so none at or above
    // vertices_ may get in.
    if (t[0] >= vertices_ || t[1] >= vertices_ || t[2] >= vertices_) continue;
    indices_.insert(indices_.end(), t, t + 3);
  }
  faces_ = indices_.size() / 3;
  paddedFaces_ = RoundUp4(faces_);
  for (auto* axis : {&fx_, &fy_, &fz_, &fd_}) axis->assign(paddedFaces_, 0.0f);
  groups_.assign(faces_, 0);
  for (size_t f = 0; f < faces_; ++f) {
    // One bit for each block of four vertices: corners 0, 5 and 9 lie in blocks 0, 1 and 2 and
    // give binary 111. 64 vertices make 16 blocks, which just fill the uint16_t; a larger
    // kMaxVertices would need a wider type.
    for (size_t k = 0; k < 3; ++k) groups_[f] |= uint16_t(1u << (indices_[f * 3 + k] / 4));
    const glm::vec3 &a = mesh.positions[indices_[f * 3]], &b = mesh.positions[indices_[f * 3 + 1]],
                    &c = mesh.positions[indices_[f * 3 + 2]];
    // Left unnormalised: its length scales both sides of the facing test alike. Its direction
    // follows the winding of the corners.
    const glm::vec3 n = glm::cross(b - a, c - a);
    fx_[f] = n.x, fy_[f] = n.y, fz_[f] = n.z;
    fd_[f] = n.x * a.x + n.y * a.y + n.z * a.z;
  }
}

// Fills padded_ records of four floats, padding included, so lit must have room for the rounded-up
// count. LightFour does the same sums in the same order; changing the order in one alone can make
// their rounding differ.
void FlatShape::LightPlain(const float* d, const Look& look, float* lit) const {
  const glm::vec3& l = look.toLight;
  for (size_t v = 0; v < padded_; ++v) {
    const float x = px_[v], y = py_[v], z = pz_[v];
    float* o = lit + 4 * v;
    o[0] = d[0] * x + d[1] * y + d[2] * z + d[3];
    o[1] = d[4] * x + d[5] * y + d[6] * z + d[7];
    o[2] = d[8] * x + d[9] * y + d[10] * z + d[11];
    float r = d[12], g = d[13], b = d[14], a = d[15];
    if (colored_) r *= cr_[v], g *= cg_[v], b *= cb_[v], a *= ca_[v];
    if (!look.unlit) {
      // The normal goes through the instance's 3x3 part without the translation, and is brought
      // back to unit length by the division by len below.
      const float nx = d[0] * nx_[v] + d[1] * ny_[v] + d[2] * nz_[v];
      const float ny = d[4] * nx_[v] + d[5] * ny_[v] + d[6] * nz_[v];
      const float nz = d[8] * nx_[v] + d[9] * ny_[v] + d[10] * nz_[v];
      const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
      // A zero normal would divide by zero; it counts as facing nowhere and gets the ambient light
      // alone.
      const float facing = len > 0 ? (nx * l.x + ny * l.y + nz * l.z) / len : 0.0f;
      const float light = look.ambient + look.diffuse * std::max(facing, 0.0f);
      r *= light, g *= light, b *= light;
    }
    // Emission is added after the lighting, so it shows in full on a dark side and on unlit shapes
    // too. Alpha is touched by neither.
    r += look.emission.x, g += look.emission.y, b += look.emission.z;
    // Red takes the lowest byte and alpha the highest: red 1, green 0.5, blue 0 and alpha 1 pack
    // to 0xFF0080FF. The bits are then copied into the float's place unchanged; an assignment
    // would convert the number.
    const uint32_t color = Channel(r) | Channel(g) << 8 | Channel(b) << 16 | Channel(a) << 24;
    std::memcpy(o + 3, &color, sizeof color);
  }
}

// Each byte of keep holds four faces in its low bits, so face 6 is bit 2 of byte 1. The comparison
// is strict, which drops faces seen edge-on, those without area and the zero padding.
void FlatShape::KeepPlain(const float* d, const Look& look, uint8_t* keep) const {
  const ObjectEye e = EyeOf(d, look.eye);
  std::memset(keep, 0, paddedFaces_ / 4);
  for (size_t f = 0; f < paddedFaces_; ++f) {
    if (fx_[f] * e.x + fy_[f] * e.y + fz_[f] * e.z > e.wdet * fd_[f]) keep[f / 4] |= uint8_t(1u << (f % 4));
  }
}

#if defined(__SSE2__)
// The vector form of LightPlain. Records of blocks not set in groups are left unwritten, so groups
// must cover every vertex of every face marked in keep, or Emit would copy garbage.
void FlatShape::LightFour(const float* d, const Look& look, uint32_t groups, float* lit) const {
  const __m128 m00 = _mm_set1_ps(d[0]), m01 = _mm_set1_ps(d[1]), m02 = _mm_set1_ps(d[2]),
               m03 = _mm_set1_ps(d[3]);
  const __m128 m10 = _mm_set1_ps(d[4]), m11 = _mm_set1_ps(d[5]), m12 = _mm_set1_ps(d[6]),
               m13 = _mm_set1_ps(d[7]);
  const __m128 m20 = _mm_set1_ps(d[8]), m21 = _mm_set1_ps(d[9]), m22 = _mm_set1_ps(d[10]),
               m23 = _mm_set1_ps(d[11]);
  const __m128 cr = _mm_set1_ps(d[12]), cg = _mm_set1_ps(d[13]), cb = _mm_set1_ps(d[14]),
               ca = _mm_set1_ps(d[15]);
  const __m128 lx = _mm_set1_ps(look.toLight.x), ly = _mm_set1_ps(look.toLight.y),
               lz = _mm_set1_ps(look.toLight.z);
  const __m128 ambient = _mm_set1_ps(look.ambient), diffuse = _mm_set1_ps(look.diffuse);
  const __m128 er = _mm_set1_ps(look.emission.x), eg = _mm_set1_ps(look.emission.y),
               eb = _mm_set1_ps(look.emission.z);
  const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f), full = _mm_set1_ps(255.0f),
               half = _mm_set1_ps(0.5f);
  auto row = [](__m128 a, __m128 b, __m128 c, __m128 x, __m128 y, __m128 z) {
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(a, x), _mm_mul_ps(b, y)), _mm_mul_ps(c, z));
  };
  auto channel = [&](__m128 v) {
    // The conversion truncates, so adding a half first rounds as Channel does.
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(_mm_min_ps(_mm_max_ps(v, zero), one), full), half));
  };
  for (size_t v = 0; v < padded_; v += 4) {
    if (!(groups >> (v / 4) & 1u)) continue;
    const __m128 x = _mm_loadu_ps(&px_[v]), y = _mm_loadu_ps(&py_[v]), z = _mm_loadu_ps(&pz_[v]);
    __m128 wx = _mm_add_ps(row(m00, m01, m02, x, y, z), m03);
    __m128 wy = _mm_add_ps(row(m10, m11, m12, x, y, z), m13);
    __m128 wz = _mm_add_ps(row(m20, m21, m22, x, y, z), m23);
    __m128 r = cr, g = cg, b = cb, a = ca;
    if (colored_) {
      r = _mm_mul_ps(r, _mm_loadu_ps(&cr_[v])), g = _mm_mul_ps(g, _mm_loadu_ps(&cg_[v]));
      b = _mm_mul_ps(b, _mm_loadu_ps(&cb_[v])), a = _mm_mul_ps(a, _mm_loadu_ps(&ca_[v]));
    }
    if (!look.unlit) {
      const __m128 ox = _mm_loadu_ps(&nx_[v]), oy = _mm_loadu_ps(&ny_[v]), oz = _mm_loadu_ps(&nz_[v]);
      const __m128 nx = row(m00, m01, m02, ox, oy, oz), ny = row(m10, m11, m12, ox, oy, oz),
                   nz = row(m20, m21, m22, ox, oy, oz);
      const __m128 len = _mm_sqrt_ps(row(nx, ny, nz, nx, ny, nz));
      // A zero normal faces nowhere: the masked lane drops the division's NaN.
      const __m128 facing = _mm_and_ps(_mm_div_ps(row(nx, ny, nz, lx, ly, lz), len), _mm_cmpgt_ps(len, zero));
      const __m128 light = _mm_add_ps(ambient, _mm_mul_ps(diffuse, _mm_max_ps(facing, zero)));
      r = _mm_mul_ps(r, light), g = _mm_mul_ps(g, light), b = _mm_mul_ps(b, light);
    }
    r = _mm_add_ps(r, er), g = _mm_add_ps(g, eg), b = _mm_add_ps(b, eb);
    const __m128i packed =
        _mm_or_si128(_mm_or_si128(channel(r), _mm_slli_epi32(channel(g), 8)),
                     _mm_or_si128(_mm_slli_epi32(channel(b), 16), _mm_slli_epi32(channel(a), 24)));
    __m128 c = _mm_castsi128_ps(packed);
    // Before this, each register holds one component of four vertices; after it, each holds one
    // vertex as x, y, z and colour. The colour bits travel as a float but are only moved, never
    // calculated with.
    _MM_TRANSPOSE4_PS(wx, wy, wz, c);
    float* o = lit + 4 * v;
    _mm_storeu_ps(o, wx), _mm_storeu_ps(o + 4, wy), _mm_storeu_ps(o + 8, wz), _mm_storeu_ps(o + 12, c);
  }
}

void FlatShape::KeepFour(const float* d, const Look& look, uint8_t* keep) const {
  const ObjectEye e = EyeOf(d, look.eye);
  const __m128 ex = _mm_set1_ps(e.x), ey = _mm_set1_ps(e.y), ez = _mm_set1_ps(e.z),
               wdet = _mm_set1_ps(e.wdet);
  for (size_t f = 0; f < paddedFaces_; f += 4) {
    const __m128 toward =
        _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&fx_[f]), ex), _mm_mul_ps(_mm_loadu_ps(&fy_[f]), ey)),
                   _mm_mul_ps(_mm_loadu_ps(&fz_[f]), ez));
    // The mask puts the comparison of face f + k in bit k, the same layout as KeepPlain's. Whole
    // bytes are assigned, so keep needs no clearing first.
    keep[f / 4] =
        static_cast<uint8_t>(_mm_movemask_ps(_mm_cmpgt_ps(toward, _mm_mul_ps(wdet, _mm_loadu_ps(&fd_[f])))));
  }
}
#endif

// Writes the kept faces, numbering each vertex when it is first used so that shared corners are
// stored once. With firstVertex 100, faces (3, 1, 2) and (2, 1, 0) write vertices 3, 1, 2, 0 and
// indices 100, 101, 102, 102, 101, 103. The slot value ~0u means not written yet.
FlatShape::Written FlatShape::Emit(const float* lit, const uint8_t* keep, uint32_t firstVertex, float* out,
                                   uint32_t* indices) const {
  uint32_t slot[kMaxVertices];
  std::fill_n(slot, vertices_, ~0u);
  Written w{0, 0};
  // Runs to faces_ and not the padded count, as padding faces have no indices.
  for (size_t f = 0; f < faces_; ++f) {
    if (!(keep[f / 4] >> (f % 4) & 1u)) continue;
    for (size_t k = 0; k < 3; ++k) {
      const uint32_t v = indices_[f * 3 + k];
      if (slot[v] == ~0u) {
        slot[v] = firstVertex + static_cast<uint32_t>(w.vertices);
        std::memcpy(out + 4 * w.vertices++, lit + 4 * v, sizeof(Vertex));
      }
      indices[w.indices++] = slot[v];
    }
  }
  return w;
}

namespace {
constexpr size_t kMaxKeepBytes = 1024;  // a bit per face, on the stack up to 4096 faces
}

FlatShape::Written FlatShape::AppendPlain(const float* instance, const Look& look, uint32_t firstVertex,
                                          float* out, uint32_t* indices) const {
  alignas(16) float lit[kMaxVertices * 4];
  uint8_t small[kMaxKeepBytes];
  // Empty when the stack buffer is enough. 4097 faces round up to 4100 and need 1025 bytes, one
  // too many, so those marks go on the heap.
  std::vector<uint8_t> large(paddedFaces_ / 4 > kMaxKeepBytes ? paddedFaces_ / 4 : 0);
  uint8_t* keep = large.empty() ? small : large.data();
  LightPlain(instance, look, lit);
  KeepPlain(instance, look, keep);
  return Emit(lit, keep, firstVertex, out, indices);
}

// Chooses the SSE2 path when the marks fit the stack buffer, and otherwise AppendPlain, which
// handles any number of faces.
FlatShape::Written FlatShape::Append(const float* instance, const Look& look, uint32_t firstVertex,
                                     float* out, uint32_t* indices) const {
#if defined(__SSE2__)
  if (paddedFaces_ / 4 <= kMaxKeepBytes) {
    alignas(16) float lit[kMaxVertices * 4];
    uint8_t keep[kMaxKeepBytes];
    KeepFour(instance, look, keep);
    // Only the vertices of the faces kept (an outline seen from above keeps its top).
    uint32_t groups = 0;
    for (size_t f = 0; f < faces_; ++f) {
      if (keep[f / 4] >> (f % 4) & 1u) groups |= groups_[f];
    }
    // With every face turned away, the instance costs only the facing test and writes nothing.
    if (!groups) return {0, 0};
    LightFour(instance, look, groups, lit);
    return Emit(lit, keep, firstVertex, out, indices);
  }
#endif
  return AppendPlain(instance, look, firstVertex, out, indices);
}

}  // namespace engine
