// A small mesh laid out for lighting and transforming thousands of instances on the CPU
// (the renderer's flattened batches): positions, normals and colours by axis, and each
// triangle's plane, so an instance's faces turned away are dropped before anything is
// written. Append writes one instance's visible triangles as plain vertices and indices;
// it runs four vertices or faces at a time with SSE2, or plainly where that is missing
// (and for tests, which hold the two to the same output).
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

class Mesh;

class FlatShape {
 public:
  // The most vertices a shape may have (larger meshes are drawn instanced).
  static constexpr size_t kMaxVertices = 64;
  // Floats per instance as the renderer lists them: three affine rows, then the colour.
  static constexpr size_t kInstanceFloats = 16;

  explicit FlatShape(const Mesh& mesh);

  size_t VertexCount() const { return vertices_; }
  size_t IndexCount() const { return indices_.size(); }

  // How an instance is lit and from where it is seen: `eye` is the eye (w 1) or, looking
  // along a direction, the way back (w 0).
  struct Look {
    glm::vec4 eye{0, 0, 0, 1};
    glm::vec3 toLight{0, 1, 0};
    float ambient = 0.5f, diffuse = 0.6f;
    bool unlit = false;
    glm::vec3 emission{0};
  };
  // One vertex out: world position and RGBA8 colour, 16 bytes (four floats' room).
  struct Vertex {
    float x, y, z;
    uint32_t color;
  };
  // Appends the triangles of `instance` (kInstanceFloats) facing the eye: their vertices
  // at `out` (Vertex records, numbered from `firstVertex`) and their indices at `indices`.
  // Room for VertexCount() vertices and IndexCount() indices must be there; returns what
  // was written in each.
  struct Written {
    size_t vertices, indices;
  };
  Written Append(const float* instance, const Look& look, uint32_t firstVertex, float* out,
                 uint32_t* indices) const;
  Written AppendPlain(const float* instance, const Look& look, uint32_t firstVertex, float* out,
                      uint32_t* indices) const;

 private:
  // Lights and places every vertex into `lit` (Vertex records); marks in `keep` (a bit per face) the faces
  // turned to the eye.
  void LightPlain(const float* instance, const Look& look, float* lit) const;
  void KeepPlain(const float* instance, const Look& look, uint8_t* keep) const;
#if defined(__SSE2__)
  // LightFour does only the groups of four vertices whose bits are set in `groups`.
  void LightFour(const float* instance, const Look& look, uint32_t groups, float* lit) const;
  void KeepFour(const float* instance, const Look& look, uint8_t* keep) const;
#endif
  Written Emit(const float* lit, const uint8_t* keep, uint32_t firstVertex, float* out,
               uint32_t* indices) const;

  size_t vertices_ = 0, padded_ = 0;  // padded_: vertices rounded up to four
  size_t faces_ = 0, paddedFaces_ = 0;
  bool colored_ = false;
  // By axis, padded with zeros (a padded face keeps nothing).
  std::vector<float> px_, py_, pz_, nx_, ny_, nz_, cr_, cg_, cb_, ca_;
  // Each face's (b - a) x (c - a) and its dot with a: the plane it lies in.
  std::vector<float> fx_, fy_, fz_, fd_;
  std::vector<uint32_t> indices_;
  std::vector<uint16_t> groups_;  // of each face: a bit for each four vertices it uses
};

}  // namespace engine
