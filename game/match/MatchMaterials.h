// Render materials for the configuration tables' colour materials: one shared render
// material per table entry, so everything drawn in one colour shares it. Each lookup
// takes over the entry's current colour, so an edited table recolours on the next use.
#pragma once

#include "engine/render/Material.h"

struct Material;

namespace MatchMaterials {

// Null for a null entry.
engine::MaterialPtr Get(const Material* entry);

}  // namespace MatchMaterials
