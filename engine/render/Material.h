// Surface description shared by every renderer that holds it: changing the
// colour of a shared material recolours all of them at once.
#pragma once

#include <glm/vec4.hpp>
#include <memory>
#include <string>

namespace engine {

class Material {
 public:
  explicit Material(glm::vec4 color = glm::vec4(1), std::string name = {});
  static std::shared_ptr<Material> Create(glm::vec4 color, std::string name = {});
  // A separate material with the same values (what a renderer gets when it must not share).
  std::shared_ptr<Material> Clone() const;

  std::string name;
  glm::vec4 color;
  // Added after lighting; makes glows and coins read well in the dark.
  glm::vec4 emission{0, 0, 0, 0};
  // Unlit materials ignore the light and draw their colour as is.
  bool unlit = false;
  // Drawn after opaque geometry with blending and no depth writes (also when color.a < 1).
  bool transparent = false;
  // A floor: opaque, flat in its mesh's xz plane and seen from above, under everything else.
  // It is drawn first with no depth, and nothing below its plane is drawn (the floor would
  // hide it anyway); one per view.
  bool ground = false;

  bool IsTransparent() const { return transparent || color.w < 0.999f; }
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine
