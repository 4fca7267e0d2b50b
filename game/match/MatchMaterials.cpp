#include "match/MatchMaterials.h"

#include <unordered_map>

#include "config/Material.h"

namespace MatchMaterials {

engine::MaterialPtr Get(const Material* entry) {
  if (!entry) return nullptr;
  // Table entries live as long as the configuration, which outlives every match.
  static std::unordered_map<const Material*, engine::MaterialPtr> shared;
  engine::MaterialPtr& m = shared[entry];
  if (!m) m = engine::Material::Create(entry->color);
  m->color = entry->color;
  return m;
}

}  // namespace MatchMaterials
