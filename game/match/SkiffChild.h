// One escort craft of a skiff's swarm: pooled, placed and turned by its lead every step,
// coloured like its lead, and what bullets hit while the swarm lasts. Destroyed, it may
// drop one food and goes back to its pool.
#pragma once

#include <string>

#include "game/match/ResMonoBase.h"
#include "game/match/SkiffTypes.h"

namespace engine {
class TrailRenderer;
}
struct Material;
class ShadowBase;
class SkinBase;

class SkiffChild : public ResMonoBase, public IOnDestroy, public IShootedStatus, public ICanBeShooted {
 public:
  SkiffBase* skiffBase = nullptr;  // written through SetHost: contacts remember it
  ShootedStatus shootedStatus = ShootedStatus::Alive;
  engine::Ref<engine::TrailRenderer> trail;  // set on the template
  int foodRate = 50;
  ShadowBase* shadowBase = nullptr;
  SkinBase* skinBase = nullptr;

  void OnBeDestroy(SkiffBase* killer, const std::string& killerName) override;
  ShootedStatus GetShootedStatus() const override { return shootedStatus; }
  void SetShootedStatus(ShootedStatus s) override { shootedStatus = s; }
  // Final: a contact with an escort asks its lead directly (CraftIndex::CraftOf).
  TargetTransform OnGetTransform() final;
  SkiffBase* OnGetAirHost() final { return skiffBase; }

  void SetHost(SkiffBase* host);
  void Init(SkiffBase* host, Material* material, int matIndex, int skinIndex);
  void SetSkin(int skinindex);
  void SetSkinMaterials(int skinIndex, Material* material, const std::string& shadowPath);
  void SetSkinColor(Material* material);
  int64_t OnGetHostInstances() const;

  void OnDestroy() override;

 protected:
  void OnLiveStateChanged() override;

 private:
  void ReleaseLooks();
  // Trail in the lead's colour, drawn again only 0.5 s after joining.
  void SetTrail(int matIndex);
  void ClearTrail();

  engine::Ref<SkiffBase> hostHandle_;  // the lead, for tear-down, where `skiffBase` may dangle
};
