/*
 * Creates materials behind shared pointers; a clone copies every field, so recolouring it leaves
 * the source unchanged.
 */
#include "engine/render/Material.h"

namespace engine {

Material::Material(glm::vec4 c, std::string n) : name(std::move(n)), color(c) {}

std::shared_ptr<Material> Material::Create(glm::vec4 color, std::string name) {
  return std::make_shared<Material>(color, std::move(name));
}

std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

}  // namespace engine
