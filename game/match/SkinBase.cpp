/*
 * Recolours a pooled skin's renderers and hands the skin back to the factory pool under its
 * ResPath.
 */
#include "game/match/SkinBase.h"

#include "engine/render/MeshRenderer.h"
#include "game/match/FactoryMgr.h"
#include "game/match/MatchMaterials.h"

void SkinBase::SetMaterial(const Material* material) {
  engine::MaterialPtr m = MaterialFor(material);
  // Without a material the renderers keep the one they have.
  if (!m) return;
  for (auto& ref : renderers) {
    if (engine::MeshRenderer* r = ref.Get()) r->SetSharedMaterial(m);
  }
}

void SkinBase::Recycle() {
  GetTransform().SetParent(nullptr, true);
  if (FactoryMgr* factory = Factory()) factory->SkinResFactory.Recycle(ResPath, this);
}
