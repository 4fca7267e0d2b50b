// The procedural meshes: consistent arrays, unit normals, and outward winding on the
// closed shapes (the renderer culls back faces, so a flipped triangle is a hole).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <iterator>
#include <vector>

#include "engine/render/Mesh.h"

namespace {

using engine::MeshPtr;
namespace Meshes = engine::Meshes;

struct Shape {
  const char* name;
  MeshPtr mesh;
  bool closedConvex;
};

TEST(Meshes, EveryShapeIsConsistentWithUnitNormalsAndOutwardFaces) {
  const Shape shapes[] = {
      {"box", Meshes::Box(), true},
      {"sphere0", Meshes::Sphere(0), true},
      {"sphere1", Meshes::Sphere(1), true},
      {"cylinder", Meshes::Cylinder(7), true},
      {"coin", Meshes::Coin(10), true},
      {"disc", Meshes::Disc(16), false},
      {"rimmed disc", Meshes::Disc(16, 0.2f, glm::vec4(1, 0, 0, 1)), false},
      {"craft", Meshes::Craft(), false},
      {"quad", Meshes::Quad(), false},
      {"manta", Meshes::Craft(1), false},
      {"hornet", Meshes::Craft(2), false},
      {"titan", Meshes::Craft(3), false},
      {"comet", Meshes::Craft(4), false},
      {"arena",
       Meshes::ArenaDisc(3, 8, glm::vec4(1), glm::vec4(0.5f), 0.1f, glm::vec4(1, 0, 0, 1), 0.2f,
                         glm::vec4(0)),
       false},
      {"arena over its base",
       Meshes::ArenaDisc(3, 8, glm::vec4(1), glm::vec4(0.5f), 0.1f, glm::vec4(1, 0, 0, 1), 0.2f, glm::vec4(0),
                         6.0f),
       false},
      {"crown", Meshes::Crown(5), false},
  };
  std::vector<Shape> all(std::begin(shapes), std::end(shapes));
  // The stand-ins small crafts are drawn with.
  for (int style = 0; style < Meshes::kCraftStyles; ++style)
    all.push_back({"outline", Meshes::Craft(style)->simpler, false});
  for (const Shape& s : all) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(s.mesh);
    const engine::Mesh& m = *s.mesh;
    ASSERT_TRUE(m.IsValid());
    ASSERT_GT(m.TriangleCount(), 0u);
    for (const glm::vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    glm::vec3 centre(0);
    for (const glm::vec3& p : m.positions) centre += p;
    centre /= static_cast<float>(m.positions.size());
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      const glm::vec3 &a = m.positions[m.indices[t]], &b = m.positions[m.indices[t + 1]],
                      &c = m.positions[m.indices[t + 2]];
      glm::vec3 face = glm::cross(b - a, c - a);
      ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
      // The stored normals agree with the winding.
      EXPECT_GT(glm::dot(face, m.normals[m.indices[t]]), 0) << "triangle " << t / 3;
      if (s.closedConvex) {
        EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f - centre), 0) << "triangle " << t / 3;
      }
    }
  }
}

TEST(Meshes, FlatShapesFaceUpAndTheCraftPointsForward) {
  MeshPtr disc = Meshes::Disc(12);
  for (const glm::vec3& n : disc->normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
  MeshPtr craftMesh = Meshes::Craft();
  const engine::Mesh& craft = *craftMesh;
  float front = -1e9f, back = 1e9f, width = 0;
  for (const glm::vec3& p : craft.positions) {
    front = std::max(front, p.z);
    back = std::min(back, p.z);
    width = std::max(width, std::abs(p.x));
  }
  EXPECT_GT(front, 0.4f);
  EXPECT_LT(back, -0.4f);
  EXPECT_LT(width * 2, front - back);
  EXPECT_LE(craft.VertexCount(), 12u);  // drawn ten thousand times a frame
  for (int style = 0; style < engine::Meshes::kCraftStyles; ++style) {
    SCOPED_TRACE(style);
    MeshPtr m = Meshes::Craft(style);
    EXPECT_LE(m->VertexCount(), 14u);
    float nose = -1e9f;
    for (const glm::vec3& p : m->positions) nose = std::max(nose, p.z);
    for (size_t i = 0; i < m->positions.size(); ++i) {
      if (m->positions[i].y > 0) {
        EXPECT_GT(m->normals[i].y, 0);  // the hull's top faces up
      }
    }
    EXPECT_GT(nose, 0.4f);
    // The outline covers the same shape from above with fewer triangles, half up and half down.
    const engine::Mesh& far = *m->simpler;
    EXPECT_GT(m->simplerBelowPixels, 0);
    EXPECT_LT(far.TriangleCount(), m->TriangleCount());
    auto area = [](const engine::Mesh& mesh) {
      float up = 0;
      for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const glm::vec3 &a = mesh.positions[mesh.indices[t]], &b = mesh.positions[mesh.indices[t + 1]],
                        &c = mesh.positions[mesh.indices[t + 2]];
        up += std::max(glm::cross(b - a, c - a).y, 0.0f) * 0.5f;
      }
      return up;
    };
    EXPECT_NEAR(area(far), area(*m), 1e-4f);
  }
  // The skins must be told apart by outline, not only by colour.
  EXPECT_NE(Meshes::Craft(1)->positions, Meshes::Craft(2)->positions);
}

// Over a view cleared to the first cell colour, the disc leaves those cells out and covers
// the rest as the whole disc does, with the outside colour out to its reach.
TEST(Meshes, AnArenaOverItsBaseColourDrawsTheOtherCellsAndReachesOut) {
  const glm::vec4 a(1), b(0.5f, 0.5f, 0.5f, 1), rim(1, 0, 0, 1), outside(0, 0, 1, 1);
  MeshPtr whole = Meshes::ArenaDisc(4, 16, a, b, 0.1f, rim, 0.2f, outside);
  MeshPtr based = Meshes::ArenaDisc(4, 16, a, b, 0.1f, rim, 0.2f, outside, 6.0f);
  // Area by the colour of each triangle's first corner.
  auto area = [](const engine::Mesh& m, const glm::vec4& colour) {
    float sum = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      if (m.colors[m.indices[t]] != colour) continue;
      const glm::vec3 &p = m.positions[m.indices[t]], &q = m.positions[m.indices[t + 1]],
                      &r = m.positions[m.indices[t + 2]];
      sum += glm::cross(q - p, r - p).y * 0.5f;
    }
    return sum;
  };
  EXPECT_GT(area(*whole, a), 0.5f);
  EXPECT_EQ(area(*based, a), 0.0f);
  EXPECT_NEAR(area(*based, b), area(*whole, b), 1e-4f);
  EXPECT_NEAR(area(*based, rim), area(*whole, rim), 1e-4f);
  float reach = 0;
  for (const glm::vec3& p : based->positions) reach = std::max(reach, glm::length(p));
  EXPECT_NEAR(reach, 6.0f, 1e-4f);
}

TEST(Meshes, InvalidArraysAreReported) {
  auto m = Meshes::Quad();
  m->indices.push_back(99);
  m->indices.push_back(0);
  m->indices.push_back(1);
  EXPECT_FALSE(m->IsValid());
  m = Meshes::Quad();
  m->colors.resize(2);
  EXPECT_FALSE(m->IsValid());
  EXPECT_NE(Meshes::Quad()->Id(), Meshes::Quad()->Id());
}

}  // namespace
