// Triangle meshes as plain data (positions, normals, optional vertex colours,
// indices) and a small library of low-poly procedural shapes. Meshes are shared:
// renderers hold a shared_ptr, and the GL side uploads each mesh once per version.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Mesh {
 public:
  Mesh();
  std::string name;
  std::vector<glm::vec3> positions;
  std::vector<glm::vec3> normals;  // one per position
  std::vector<glm::vec4> colors;   // empty, or one per position (multiplied with the material)
  std::vector<uint32_t> indices;   // triangles

  // Unique per mesh for the whole run; the GPU cache keys on it.
  uint64_t Id() const { return id_; }
  // Bump after editing the arrays so the GPU copy is refreshed.
  uint64_t Version() const { return version_; }
  void MarkChanged() { ++version_; }

  size_t VertexCount() const { return positions.size(); }
  size_t TriangleCount() const { return indices.size() / 3; }
  // Sizes agree and every index names a vertex.
  bool IsValid() const;

  // Adds a flat-shaded triangle (own vertices, face normal), counter-clockwise seen from outside.
  void AddTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

  // A cheaper stand-in the renderer draws instead while this mesh's bounding sphere spans
  // fewer than `simplerBelowPixels` on screen (software GL pays for every triangle, and a
  // shape a few pixels across keeps only its outline and shading).
  std::shared_ptr<Mesh> simpler;
  float simplerBelowPixels = 0;

 private:
  uint64_t id_;
  uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Procedural shapes, built once per call; callers share the result.
namespace Meshes {
// Unit cube centred on the origin.
MeshPtr Box();
// Flat disc in the xz plane facing +y, radius 1; a rim of `rimWidth` (0 for none) drawn in `rimColor`.
MeshPtr Disc(int segments = 48, float rimWidth = 0.0f, const glm::vec4& rimColor = glm::vec4(1));
// Cylinder of radius 0.5 and height 1 around the y axis, capped.
MeshPtr Cylinder(int segments = 12);
// Sphere of radius 0.5, subdivided icosahedron (0: 20 faces, 1: 80 faces).
MeshPtr Sphere(int subdivisions = 1);
// Arrow-like craft pointing along +z, about 1 long and 0.8 wide, a few vertices only.
// `style` picks one of kCraftStyles outlines (dart, manta, hornet, titan, comet); every one
// stays within 14 vertices, as escorts come by the ten thousand. Its `simpler` mesh, for
// crafts a few pixels long, is the outline alone: flat, with the hull's rim shading.
constexpr int kCraftStyles = 5;
MeshPtr Craft(int style = 0);
// Flat arena disc in the xz plane facing +y, radius 1: `rings` x `sectors` cells in two
// alternating colours, an edge band of `rimWidth` in `rim`, and outside it a skirt out to
// 1 + `skirt` shading from `rim` into `outside` (the colour beyond the arena). With a
// `reach`, the cells of colour `a` are left out for a view cleared to `a` (software GL pays
// for each pixel drawn, far less for one cleared), and the outside colour goes on out to
// that radius.
MeshPtr ArenaDisc(int rings, int sectors, const glm::vec4& a, const glm::vec4& b, float rimWidth,
                  const glm::vec4& rim, float skirt, const glm::vec4& outside, float reach = 0);
// A crown: a zig-zag band of `points` spikes around the y axis, radius 0.5, 0.75 high,
// faces on both sides (it is seen from above, into the band).
MeshPtr Crown(int points = 5);
// Coin: a short cylinder standing up in the xy plane (faces along z), radius 0.5.
MeshPtr Coin(int segments = 12);
// Unit quad in the xy plane facing +z.
MeshPtr Quad();
}  // namespace Meshes

}  // namespace engine
