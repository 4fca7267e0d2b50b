#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <map>

#include "engine/math/Math.h"

namespace engine {
namespace {
std::atomic<uint64_t> g_nextMeshId{1};
}

Mesh::Mesh() : id_(g_nextMeshId++) {}

bool Mesh::IsValid() const {
  if (normals.size() != positions.size()) return false;
  if (!colors.empty() && colors.size() != positions.size()) return false;
  if (indices.size() % 3 != 0) return false;
  for (uint32_t i : indices) {
    if (i >= positions.size()) return false;
  }
  return true;
}

void Mesh::AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  glm::vec3 n = math::NormalizedOrZero(glm::cross(b - a, c - a));
  auto base = static_cast<uint32_t>(positions.size());
  for (const glm::vec3& p : {a, b, c}) {
    positions.push_back(p);
    normals.push_back(n);
  }
  indices.insert(indices.end(), {base, base + 1, base + 2});
}

namespace Meshes {
namespace {

MeshPtr Named(const char* name) {
  auto m = std::make_shared<Mesh>();
  m->name = name;
  return m;
}

void PadColors(Mesh& m, const glm::vec4& c) { m.colors.resize(m.positions.size(), c); }

// A ring of quads between two circles in the xz plane at heights y0 (radius r0) and y1 (r1).
void AddBand(Mesh& m, int segments, float r0, float y0, float r1, float y1) {
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * math::kPi * i / segments, a1 = 2 * math::kPi * (i + 1) / segments;
    glm::vec3 p00(r0 * std::sin(a0), y0, r0 * std::cos(a0)), p01(r0 * std::sin(a1), y0, r0 * std::cos(a1));
    glm::vec3 p10(r1 * std::sin(a0), y1, r1 * std::cos(a0)), p11(r1 * std::sin(a1), y1, r1 * std::cos(a1));
    auto base = static_cast<uint32_t>(m.positions.size());
    glm::vec3 n0 = glm::normalize(glm::vec3(std::sin(a0), 0, std::cos(a0)));
    glm::vec3 n1 = glm::normalize(glm::vec3(std::sin(a1), 0, std::cos(a1)));
    m.positions.insert(m.positions.end(), {p00, p01, p10, p11});
    m.normals.insert(m.normals.end(), {n0, n1, n0, n1});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
  }
}

// A fan disc in the xz plane at height y facing up (+y) or down.
void AddCap(Mesh& m, int segments, float r, float y, bool up) {
  auto center = static_cast<uint32_t>(m.positions.size());
  glm::vec3 n(0, up ? 1 : -1, 0);
  m.positions.push_back({0, y, 0});
  m.normals.push_back(n);
  for (int i = 0; i < segments; ++i) {
    float a = 2 * math::kPi * i / segments;
    m.positions.push_back({r * std::sin(a), y, r * std::cos(a)});
    m.normals.push_back(n);
  }
  for (int i = 0; i < segments; ++i) {
    uint32_t a = center + 1 + i, b = center + 1 + (i + 1) % segments;
    // Counter-clockwise seen from the side the normal points to.
    if (up)
      m.indices.insert(m.indices.end(), {center, a, b});
    else
      m.indices.insert(m.indices.end(), {center, b, a});
  }
}

// A flat disc in the xz plane at height y facing up (+y) or down, as a polygon of
// segments - 2 triangles (no centre vertex): closed shapes drawn by the thousand.
void AddPolygonCap(Mesh& m, int segments, float r, float y, bool up) {
  auto first = static_cast<uint32_t>(m.positions.size());
  for (int i = 0; i < segments; ++i) {
    float a = 2 * math::kPi * i / segments;
    m.positions.push_back({r * std::sin(a), y, r * std::cos(a)});
    m.normals.push_back({0, up ? 1 : -1, 0});
  }
  // Zig-zag between the two sides: no sliver fans from one corner.
  uint32_t lo = 0, hi = static_cast<uint32_t>(segments) - 1;
  bool fromLo = true;
  while (hi - lo >= 2) {
    uint32_t a, b, c;
    if (fromLo) {
      a = lo, b = lo + 1, c = hi, ++lo;
    } else {
      a = lo, b = hi - 1, c = hi, --hi;
    }
    fromLo = !fromLo;
    // a, b, c follow the angle, as AddCap's fan does: counter-clockwise seen from above.
    if (up)
      m.indices.insert(m.indices.end(), {first + a, first + b, first + c});
    else
      m.indices.insert(m.indices.end(), {first + a, first + c, first + b});
  }
}

}  // namespace

MeshPtr Box() {
  auto m = Named("Box");
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a) {
    for (float s : {1.0f, -1.0f}) {
      glm::vec3 n = axes[a] * s;
      glm::vec3 u = axes[(a + 1) % 3] * 0.5f, v = axes[(a + 2) % 3] * 0.5f;
      if (s < 0) std::swap(u, v);
      glm::vec3 c = n * 0.5f;
      auto base = static_cast<uint32_t>(m->positions.size());
      m->positions.insert(m->positions.end(), {c - u - v, c + u - v, c + u + v, c - u + v});
      m->normals.insert(m->normals.end(), 4, n);
      m->indices.insert(m->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
  }
  return m;
}

MeshPtr Disc(int segments, float rimWidth, const glm::vec4& rimColor) {
  segments = std::max(segments, 3);
  auto m = Named("Disc");
  float inner = rimWidth > 0 ? std::max(0.0f, 1.0f - rimWidth) : 1.0f;
  AddCap(*m, segments, inner, 0, true);
  PadColors(*m, glm::vec4(1));
  if (rimWidth > 0) {
    // A flat ring from the inner radius to 1, slightly raised so it never fights the disc.
    auto base = static_cast<uint32_t>(m->positions.size());
    for (int i = 0; i < segments; ++i) {
      float a = 2 * math::kPi * i / segments;
      m->positions.push_back({inner * std::sin(a), 0.001f, inner * std::cos(a)});
      m->positions.push_back({std::sin(a), 0.001f, std::cos(a)});
      m->normals.insert(m->normals.end(), 2, glm::vec3(0, 1, 0));
    }
    for (int i = 0; i < segments; ++i) {
      uint32_t i0 = base + 2 * i, o0 = i0 + 1;
      uint32_t i1 = base + 2 * ((i + 1) % segments), o1 = i1 + 1;
      m->indices.insert(m->indices.end(), {i0, o0, o1, i0, o1, i1});
    }
    PadColors(*m, rimColor);
  }
  return m;
}

MeshPtr Cylinder(int segments) {
  segments = std::max(segments, 3);
  auto m = Named("Cylinder");
  AddBand(*m, segments, 0.5f, -0.5f, 0.5f, 0.5f);
  AddPolygonCap(*m, segments, 0.5f, 0.5f, true);
  AddPolygonCap(*m, segments, 0.5f, -0.5f, false);
  return m;
}

MeshPtr Sphere(int subdivisions) {
  auto m = Named("Sphere");
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  std::vector<glm::vec3> v = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                              {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
  for (auto& p : v) p = glm::normalize(p);
  std::vector<uint32_t> f = {0, 11, 5,  0, 5,  1, 0, 1, 7, 0, 7,  10, 0, 10, 11, 1, 5, 9, 5, 11,
                             4, 11, 10, 2, 10, 7, 6, 7, 1, 8, 3,  9,  4, 3,  4,  2, 3, 2, 6, 3,
                             6, 8,  3,  8, 9,  4, 9, 5, 2, 4, 11, 6,  2, 10, 8,  6, 7, 9, 8, 1};
  for (int s = 0; s < std::clamp(subdivisions, 0, 3); ++s) {
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> mids;
    auto mid = [&](uint32_t a, uint32_t b) {
      auto key = std::minmax(a, b);
      auto it = mids.find(key);
      if (it != mids.end()) return it->second;
      v.push_back(glm::normalize(v[a] + v[b]));
      return mids[key] = static_cast<uint32_t>(v.size() - 1);
    };
    std::vector<uint32_t> next;
    for (size_t i = 0; i < f.size(); i += 3) {
      uint32_t a = f[i], b = f[i + 1], c = f[i + 2];
      uint32_t ab = mid(a, b), bc = mid(b, c), ca = mid(c, a);
      next.insert(next.end(), {a, ab, ca, b, bc, ab, c, ca, bc, ab, bc, ca});
    }
    f = std::move(next);
  }
  for (auto& p : v) {
    m->positions.push_back(p * 0.5f);
    m->normals.push_back(p);
  }
  m->indices = std::move(f);
  return m;
}

namespace {

// Right half of each craft outline (x >= 0) from the nose back; mirrored for the left half.
// A point on the centre line (x = 0) is shared by both halves.
struct CraftShape {
  const char* name;
  std::vector<glm::vec2> half;  // (x, z)
  float spine;                  // height of the raised spine
  float spineZ;                 // where the spine peaks (and the fans meet)
};

const CraftShape& ShapeOf(int style) {
  static const CraftShape shapes[kCraftStyles] = {
      {"Craft", {{0, 0.55f}, {0.4f, -0.45f}, {0, -0.2f}}, 0.18f, -0.1f},
      {"CraftManta", {{0, 0.42f}, {0.62f, -0.22f}, {0.14f, -0.38f}, {0, -0.5f}}, 0.14f, -0.05f},
      {"CraftHornet", {{0, 0.62f}, {0.44f, -0.14f}, {0.14f, -0.5f}}, 0.16f, -0.05f},
      {"CraftTitan", {{0.16f, 0.45f}, {0.52f, -0.18f}, {0.3f, -0.46f}}, 0.24f, -0.05f},
      {"CraftComet", {{0, 0.7f}, {0.34f, -0.46f}, {0.08f, -0.26f}, {0, -0.56f}}, 0.15f, -0.08f},
  };
  return shapes[std::clamp(style, 0, kCraftStyles - 1)];
}

// Height of a triangle's face normal: > 0 when a, b, c run counter-clockwise seen from above.
float Upness(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  return glm::cross(b - a, c - a).y;
}

// Triangles (indices into `points`) covering a simple polygon in the xz plane whose points
// run counter-clockwise seen from above, by cutting off one convex corner at a time.
std::vector<uint32_t> TriangulateOutline(const std::vector<glm::vec3>& points) {
  std::vector<uint32_t> left(points.size()), out;
  for (uint32_t i = 0; i < left.size(); ++i) left[i] = i;
  while (left.size() > 3) {
    bool cut = false;
    for (size_t i = 0; i < left.size() && !cut; ++i) {
      const uint32_t a = left[(i + left.size() - 1) % left.size()], b = left[i],
                     c = left[(i + 1) % left.size()];
      if (Upness(points[a], points[b], points[c]) <= 0) continue;  // a reflex corner
      bool blocked = false;
      for (uint32_t o : left) {
        if (o == a || o == b || o == c) continue;
        const glm::vec3& p = points[o];
        blocked |= Upness(points[a], points[b], p) >= 0 && Upness(points[b], points[c], p) >= 0 &&
                   Upness(points[c], points[a], p) >= 0;
      }
      if (blocked) continue;
      out.insert(out.end(), {a, b, c});
      left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
    }
    if (!cut) return out;  // not a simple polygon: what was cut so far
  }
  if (left.size() == 3) out.insert(out.end(), left.begin(), left.end());
  return out;
}

// Below this many pixels across, a craft is drawn as its outline (escorts in the match are about ten).
constexpr float kCraftSimplerPixels = 24.0f;

}  // namespace

MeshPtr Craft(int style) {
  const CraftShape& shape = ShapeOf(style);
  auto m = Named(shape.name);
  // Outline: nose, right side, tail, left side.
  std::vector<glm::vec3> outline;
  for (const glm::vec2& p : shape.half) outline.emplace_back(p.x, 0, p.y);
  for (size_t i = shape.half.size(); i-- > 0;) {
    const glm::vec2& p = shape.half[i];
    if (p.x == 0) continue;  // centre-line points are already there
    outline.emplace_back(-p.x, 0, p.y);
  }
  const auto n = static_cast<uint32_t>(outline.size());
  // Top: a fan from the spine, normals smoothed over it so the hull reads rounded.
  m->positions.push_back({0, shape.spine, shape.spineZ});
  m->positions.insert(m->positions.end(), outline.begin(), outline.end());
  m->normals.assign(n + 1, glm::vec3(0));
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t a = 1 + i, b = 1 + (i + 1) % n;
    m->indices.insert(m->indices.end(), {0, a, b});
    glm::vec3 face = glm::cross(m->positions[a] - m->positions[0], m->positions[b] - m->positions[0]);
    for (uint32_t v : {0u, a, b}) m->normals[v] += face;
  }
  for (auto& nm : m->normals) nm = math::NormalizedOrZero(nm);
  // Bottom: a flat fan facing down from the point under the spine.
  auto base = static_cast<uint32_t>(m->positions.size());
  m->positions.push_back({0, 0, shape.spineZ});
  m->positions.insert(m->positions.end(), outline.begin(), outline.end());
  m->normals.insert(m->normals.end(), n + 1, glm::vec3(0, -1, 0));
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t a = base + 1 + i, b = base + 1 + (i + 1) % n;
    m->indices.insert(m->indices.end(), {base, b, a});
  }
  // The outline alone, top and bottom: the same rim lit as on the hull, half the triangles.
  auto far = Named(shape.name);
  const std::vector<uint32_t> top = TriangulateOutline(outline);
  far->positions = outline;
  far->normals.assign(m->normals.begin() + 1, m->normals.begin() + 1 + n);
  far->indices = top;
  far->positions.insert(far->positions.end(), outline.begin(), outline.end());
  far->normals.insert(far->normals.end(), n, glm::vec3(0, -1, 0));
  for (size_t t = 0; t < top.size(); t += 3)
    far->indices.insert(far->indices.end(), {n + top[t], n + top[t + 2], n + top[t + 1]});
  m->simpler = far;
  m->simplerBelowPixels = kCraftSimplerPixels;
  return m;
}

MeshPtr ArenaDisc(int rings, int sectors, const glm::vec4& a, const glm::vec4& b, float rimWidth,
                  const glm::vec4& rim, float skirt, const glm::vec4& outside, float reach) {
  rings = std::max(rings, 1);
  sectors = std::max(sectors, 3);
  auto m = Named("ArenaDisc");
  const float inner = std::clamp(1.0f - rimWidth, 0.0f, 1.0f);
  auto at = [](float r, float angle) { return glm::vec3(r * std::sin(angle), 0, r * std::cos(angle)); };
  // One quad (or a triangle at the centre) between two radii and two angles, in one colour
  // or shading from `c0` at r0 to `c1` at r1.
  auto cell = [&](float r0, float r1, float a0, float a1, const glm::vec4& c0, const glm::vec4& c1) {
    auto v = static_cast<uint32_t>(m->positions.size());
    m->positions.insert(m->positions.end(), {at(r0, a0), at(r0, a1), at(r1, a0), at(r1, a1)});
    m->normals.insert(m->normals.end(), 4, glm::vec3(0, 1, 0));
    m->colors.insert(m->colors.end(), {c0, c0, c1, c1});
    // Angles grow clockwise seen from above; these wind counter-clockwise from above.
    if (r0 > 0) m->indices.insert(m->indices.end(), {v, v + 3, v + 1});
    m->indices.insert(m->indices.end(), {v, v + 2, v + 3});
  };
  // Cells keep about the same size, so inner rings have fewer (halving, to keep the
  // checker even). Every edge is cut at the same fine angles, so rings meet without cracks.
  sectors = (sectors + 15) / 16 * 16;
  for (int r = 0; r < rings; ++r) {
    int n = sectors;
    while (n % 2 == 0 && n / 2 >= 4 && n / 2 >= sectors * (r + 1) / rings) n /= 2;
    const int steps = sectors / n;
    for (int j = 0; j < sectors; ++j) {
      float a0 = 2 * math::kPi * j / sectors, a1 = 2 * math::kPi * (j + 1) / sectors;
      const bool cellB = (r + j / steps) % 2;
      if (reach <= 0 || cellB)
        cell(inner * r / rings, inner * (r + 1) / rings, a0, a1, cellB ? b : a, cellB ? b : a);
    }
  }
  for (int s = 0; s < sectors; ++s) {
    float a0 = 2 * math::kPi * s / sectors, a1 = 2 * math::kPi * (s + 1) / sectors;
    if (inner < 1.0f) cell(inner, 1.0f, a0, a1, rim, rim);
    if (skirt > 0) cell(1.0f, 1.0f + skirt, a0, a1, glm::mix(rim, outside, 0.5f), outside);
    if (reach > 1.0f + skirt) cell(1.0f + skirt, reach, a0, a1, outside, outside);
  }
  return m;
}

MeshPtr Crown(int points) {
  points = std::max(points, 3);
  auto m = Named("Crown");
  const int n = points * 2;
  auto bottom = [&](int k) {
    float a = 2 * math::kPi * k / n;
    return glm::vec3(0.5f * std::sin(a), 0, 0.5f * std::cos(a));
  };
  auto top = [&](int k) { return bottom(k) + glm::vec3(0, k % 2 ? 0.4f : 0.75f, 0); };
  for (int k = 0; k < n; ++k) {
    glm::vec3 b0 = bottom(k), b1 = bottom(k + 1), t0 = top(k), t1 = top(k + 1);
    // Outside (counter-clockwise seen from outside), then the same faces turned inwards.
    m->AddTriangle(b0, t1, b1);
    m->AddTriangle(b0, t0, t1);
    m->AddTriangle(b0, b1, t1);
    m->AddTriangle(b0, t1, t0);
  }
  return m;
}

MeshPtr Coin(int segments) {
  segments = std::max(segments, 3);
  auto m = Cylinder(segments);
  m->name = "Coin";
  // Lie the cylinder on its side: its axis becomes z, thickness 0.12.
  for (auto& p : m->positions) p = glm::vec3(p.x, -p.z, p.y * 0.12f);
  for (auto& n : m->normals) n = glm::vec3(n.x, -n.z, n.y);
  return m;
}

MeshPtr Quad() {
  auto m = Named("Quad");
  m->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  m->normals.assign(4, glm::vec3(0, 0, 1));
  m->indices = {0, 1, 2, 0, 2, 3};
  return m;
}

}  // namespace Meshes
}  // namespace engine
