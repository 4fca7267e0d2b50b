// Material look-ups with their fall-back to entry 0.
#include "game/config/MainConfig.h"

#include <algorithm>

namespace {
Material& Pick(std::vector<Material>& table, int index) {
  // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
  if (index >= 0 && index < static_cast<int>(table.size())) return table[static_cast<size_t>(index)];
  if (!table.empty()) return table.front();
  // One object serves all empty tables, so a change made through the returned reference shows up
  // for every later caller.
  static Material fallback;
  return fallback;
}
}  // namespace

Material& MainConfig::GetBulletMaterial(int index) { return Pick(bulletMats, index); }
Material& MainConfig::GetFoodMaterial(int index) { return Pick(foodMats, index); }
Material& MainConfig::GetFoodPsMaterial(int index) { return Pick(foodPsMats, index); }
Material& MainConfig::GetMaterial(int index) { return Pick(materials, index); }
Material& MainConfig::GetBulletTralMaterial(int index) { return Pick(bulletTrailMats, index); }

void MainConfig::UpdateMaterials() {
  // Stops at the shorter list: with 12 materials and 10 schemes, the last two materials keep their
  // colour.
  const size_t n = std::min(materials.size(), uiColors.size());
  for (size_t i = 0; i < n; ++i) materials[i].color = uiColors[i].LightColor;
}
