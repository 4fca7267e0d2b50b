// Render materials for the configuration tables' colour materials: one shared render
// material per table entry, so everything drawn in one colour shares it. Each lookup
// takes over the entry's current colour, so an edited table recolours on the next use.
// One per match (MatchContext): a match's renderers keep theirs alive beyond it.
#pragma once

#include <unordered_map>

#include "engine/render/Material.h"

struct Material;

class MatchMaterials {
 public:
  // Null for a null entry.
  engine::MaterialPtr Get(const Material* entry);

 private:
  std::unordered_map<const Material*, engine::MaterialPtr> shared_;
};
