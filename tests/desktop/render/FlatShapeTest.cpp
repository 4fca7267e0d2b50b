// The CPU path for small meshes: the four-wide kernel writes exactly what the plain one
// does, and both agree with transforming, culling and lighting each triangle in world space.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "engine/desktop/render/FlatShape.h"
#include "engine/render/Mesh.h"

namespace {

using engine::FlatShape;

struct Pose {
  const char* name;
  glm::mat4 model;
};

// Builds the matrix that scales first, then turns, then moves; the angles are in degrees and
// become radians for the quaternion.
glm::mat4 Trs(glm::vec3 t, glm::vec3 eulerDeg, glm::vec3 s) {
  const glm::quat q(glm::radians(eulerDeg));
  return glm::translate(glm::mat4(1), t) * glm::mat4_cast(q) * glm::scale(glm::mat4(1), s);
}

// Poses that strain culling and lighting: the mirrored one reverses every triangle's winding, and
// the flattened one sets y to 0, so upright faces lose their area and straight-up normals their
// length.
std::vector<Pose> Poses() {
  const glm::mat4 parent = Trs({3, 0.5f, -2}, {0, 40, 0}, {2, 2, 2});
  return {
      {"identity", glm::mat4(1)},
      {"yawed and moved", Trs({1, 0, 2}, {0, 73, 0}, {1, 1, 1})},
      {"pitched and rolled", Trs({-2, 1, 0.5f}, {35, 10, -60}, {0.3f, 0.3f, 0.3f})},
      {"non-uniform scale", Trs({0.5f, 0, -1}, {10, 200, 5}, {2.5f, 0.4f, 1.2f})},
      {"mirrored", Trs({0, 0, 0}, {0, 30, 0}, {-1, 1, 1})},
      {"under a scaled, turned parent", parent * Trs({0.2f, 0, 1}, {0, -25, 15}, {0.5f, 0.5f, 0.5f})},
      {"flattened to nothing", Trs({0, 0, 0}, {0, 0, 0}, {1, 0, 1})},
  };
}

// With w = 1 the eye is a point; with w = 0 it is the direction towards the viewer, the same for
// every triangle, as an orthographic camera has.
struct Eye {
  const char* name;
  glm::vec4 eye;
};
const Eye kEyes[] = {{"above", {0.3f, 12, -0.7f, 1}},
                     {"low at the side", {-9, 1.5f, 4, 1}},
                     {"below", {0, -8, 0, 1}},
                     {"orthographic from above", glm::vec4(glm::normalize(glm::vec3(0.2f, 1, 0.1f)), 0)}};

// Lays out one instance: the top three matrix rows, then the colour at floats 12 to 15. glm
// indexes by column first, hence m[col][row]; the translation lands at floats 3, 7 and 11.
std::vector<float> Instance(const glm::mat4& m, const glm::vec4& color) {
  std::vector<float> d(FlatShape::kInstanceFloats);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 4; ++col) d[row * 4 + col] = m[col][row];
  std::memcpy(d.data() + 12, &color, sizeof color);
  return d;
}

struct Out {
  std::vector<float> vertices;
  std::vector<uint32_t> indices;
};
// Gives `append` room for the whole mesh, since culling can only shorten the output, then trims
// both arrays to the counts it returns. A vertex is four floats: position and packed colour.
template <class Fn>
Out Flatten(const FlatShape& shape, Fn append) {
  Out o;
  o.vertices.resize(shape.VertexCount() * 4);
  o.indices.resize(shape.IndexCount());
  const FlatShape::Written w = append(o.vertices.data(), o.indices.data());
  o.vertices.resize(w.vertices * 4);
  o.indices.resize(w.indices);
  return o;
}

// A box whose vertex colours repeat with different periods (7, 5 and 3), so a colour taken from
// the wrong vertex is likely to show. Every third alpha is 0.6.
engine::MeshPtr Colored() {
  auto m = engine::Meshes::Box();
  m->name = "ColoredBox";
  for (size_t i = 0; i < m->positions.size(); ++i)
    m->colors.emplace_back(0.2f + 0.1f * float(i % 7), 0.9f - 0.05f * float(i % 5), 0.5f,
                           i % 3 ? 1.0f : 0.6f);
  return m;
}

// Channel 0 is the lowest byte: for 0x80ff4020 it gives 0x20, and channel 3 gives 0x80.
uint8_t Byte(uint32_t c, int ch) { return static_cast<uint8_t>(c >> (8 * ch)); }

TEST(FlatShape, FourWideAndPlainAgreeAndMatchTheWorldSpaceResult) {
  struct Case {
    const char* name;
    engine::MeshPtr mesh;
    bool unlit;
    glm::vec3 emission;
  };
  const auto craft = engine::Meshes::Craft(2);
  const std::vector<Case> meshes = {{"craft", craft, false, glm::vec3(0)},
                                    {"craft outline, glowing", craft->simpler, false, {0.3f, 0.1f, 0}},
                                    {"box, unlit", engine::Meshes::Box(), true, glm::vec3(0)},
                                    {"coloured box", Colored(), false, glm::vec3(0)}};
  // Points from the surface towards the light, so it is the negated direction in which the light
  // travels.
  const glm::vec3 toLight = -glm::normalize(glm::vec3(-0.35f, -1.0f, 0.45f));
  const glm::vec4 color(0.9f, 0.6f, 0.3f, 0.8f);
  for (const Case& c : meshes) {
    const engine::Mesh& mesh = *c.mesh;
    ASSERT_LE(mesh.VertexCount(), FlatShape::kMaxVertices) << c.name;
    const FlatShape shape(mesh);
    for (const Pose& pose : Poses()) {
      for (const Eye& eye : kEyes) {
        SCOPED_TRACE(std::string(c.name) + ", " + pose.name + ", seen " + eye.name);
        FlatShape::Look look;
        look.eye = eye.eye;
        look.toLight = toLight;
        look.unlit = c.unlit;
        look.emission = c.emission;
        const std::vector<float> d = Instance(pose.model, color);
        // Not zero, so that indices written without the base added would fail below.
        constexpr uint32_t kFirst = 100;
        const Out fast =
            Flatten(shape, [&](float* v, uint32_t* i) { return shape.Append(d.data(), look, kFirst, v, i); });
        const Out plain = Flatten(
            shape, [&](float* v, uint32_t* i) { return shape.AppendPlain(d.data(), look, kFirst, v, i); });
        ASSERT_EQ(fast.indices, plain.indices);
        ASSERT_EQ(fast.vertices.size(), plain.vertices.size());
        // Compared as bytes because every fourth float is really a packed colour, whose bits need
        // not compare sensibly as a number.
        EXPECT_EQ(
            std::memcmp(fast.vertices.data(), plain.vertices.data(), fast.vertices.size() * sizeof(float)),
            0);

        // The reference: every face in world space, in mesh order.
        std::vector<glm::vec3> world;
        for (const glm::vec3& p : mesh.positions) world.emplace_back(pose.model * glm::vec4(p, 1));
        // Position in the written index list; it moves on only for faces that should be visible,
        // so order is checked too. Checking the plain output is enough, as the fast one was just
        // found equal.
        size_t k = 0;
        for (size_t f = 0; f < mesh.TriangleCount(); ++f) {
          const uint32_t* t = &mesh.indices[f * 3];
          const glm::vec3 &a = world[t[0]], &b = world[t[1]], &cc = world[t[2]];
          // The face normal comes from the transformed corners, so mirroring is accounted for.
          // Multiplying a by w leaves the bare direction when w is 0. Edge-on and zero-area faces
          // give 0 and are dropped.
          if (glm::dot(glm::cross(b - a, cc - a), glm::vec3(eye.eye) - a * eye.eye.w) <= 0) continue;
          for (int corner = 0; corner < 3; ++corner, ++k) {
            ASSERT_LT(k, plain.indices.size());
            const uint32_t at = plain.indices[k] - kFirst;
            // Also catches an index below kFirst: 99 wraps to 4294967295, which is far past the
            // end.
            ASSERT_LT(at * 4 + 3, plain.vertices.size());
            const float* v = &plain.vertices[at * 4];
            const glm::vec3& want = world[t[corner]];
            EXPECT_NEAR(v[0], want.x, 1e-4f);
            EXPECT_NEAR(v[1], want.y, 1e-4f);
            EXPECT_NEAR(v[2], want.z, 1e-4f);
            const uint32_t vi = t[corner];
            glm::vec4 vc = mesh.colors.empty() ? color : color * mesh.colors[vi];
            glm::vec3 rgb(vc);
            if (!c.unlit) {
              const glm::vec3 n = glm::mat3(pose.model) * mesh.normals[vi];
              const float len = glm::length(n);
              // Light ranges from 0.5 facing away to 1.1 facing the light; a red of 0.9 becomes at
              // most 0.99. A normal flattened to zero length gets 0.5 instead of a division by
              // zero.
              rgb *= 0.5f + 0.6f * std::max(len > 0 ? glm::dot(n / len, toLight) : 0.0f, 0.0f);
            }
            // Added after the lighting, so shade does not dim it; the sum may pass 1 and is
            // clamped below.
            rgb += c.emission;
            uint32_t packed;
            // Copies the bits; converting the float's value to an integer would lose the colour.
            std::memcpy(&packed, v + 3, sizeof packed);
            for (int ch = 0; ch < 4; ++ch) {
              // Alpha takes neither light nor emission: 0.8 gives 204. The tolerance of one step
              // allows for rounding either way.
              const float want01 = std::clamp(ch < 3 ? rgb[ch] : vc.w, 0.0f, 1.0f);
              EXPECT_NEAR(Byte(packed, ch), want01 * 255.0f, 1.0f) << "channel " << ch;
            }
          }
        }
        // Nothing may be left over, which would be a face that should have been culled.
        EXPECT_EQ(k, plain.indices.size());
      }
    }
  }
}

}  // namespace
