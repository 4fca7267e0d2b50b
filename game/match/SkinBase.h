// A pooled, exchangeable visual skin: its renderers take the owner's colour material.
#pragma once

#include <vector>

#include "game/match/ResMonoBase.h"

namespace engine {
class MeshRenderer;
}
struct Material;

class SkinBase : public ResMonoBase {
 public:
  std::vector<engine::Ref<engine::MeshRenderer>> renderers;  // set on the template

  // Every renderer draws in `material`'s colour.
  void SetMaterial(const Material* material);
  // Detaches from its parent and goes back to its pool.
  void Recycle();
};

// Gives `skin` back when set and clears the reference.
inline void GiveBack(SkinBase*& skin) {
  if (skin) skin->Recycle();
  skin = nullptr;
}
