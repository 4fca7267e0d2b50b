// Makes and takes back every object of one match: the skiffs (kept in creation order, the
// player first) and, through six pools, bullets, escorts, food, effects, shadows and skins.
// Counts destroyed bots and ends the match when one skiff is left. One per match world,
// which its objects reach through their match (MatchContext::Factory).
#pragma once

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "game/core/MonoFactoryBase.h"
#include "game/match/BulletBase.h"
#include "game/match/FoodBase.h"
#include "game/match/MatchContext.h"
#include "game/match/ParsystemRes.h"
#include "game/match/ShadowBase.h"
#include "game/match/SkiffBase.h"
#include "game/match/SkiffChild.h"
#include "game/match/SkinBase.h"

class FactoryMgr {
 public:
  static constexpr const char* FoodPath = "Game/Food/FoodBase";
  static constexpr const char* BoomEffPath = "Game/Bullet/BoomEff";

  // Food and bullets are stepped (and food searched) in spawning order; the rest, thousands
  // of them at full load, are given back in constant time.
  MonoFactoryBase<BulletBase> BulletBaseFactory;
  MonoFactoryBase<SkiffChild> SkiffChildFactory{ListOrder::Any};
  MonoFactoryBase<FoodBase> FoodFactory;
  MonoFactoryBase<ParsystemRes> ParsystemResFactory{ListOrder::Any};
  MonoFactoryBase<ShadowBase> ShadowResFactory{ListOrder::Any};
  MonoFactoryBase<SkinBase> SkinResFactory{ListOrder::Any};
  std::vector<engine::Ref<SkiffBase>> skiffPoolList;
  int deadBotCount = 0;
  float airDeadFoodRadius = 5.0f;
  int airDeadCircleNum = 10;

  // Reads the death-food settings from the match's configuration and becomes its factory;
  // everything it makes belongs to `match`, which must outlive it.
  explicit FactoryMgr(MatchContext& match);
  ~FactoryMgr();
  FactoryMgr(const FactoryMgr&) = delete;
  FactoryMgr& operator=(const FactoryMgr&) = delete;

  MatchContext* Match() const { return match_; }

  // Instantiates the skiff template at `path` and lists it; null when the template
  // yields no skiff of type T.
  template <class T = SkiffBase>
  T* CreatSkiff(const std::string& path) {
    return dynamic_cast<T*>(CreatSkiffBase(path));
  }
  template <class T = SkiffBase>
  T* CreatPlayer() {
    return CreatSkiff<T>(PlayerPath());
  }
  template <class T = SkiffBase>
  T* CreatBot() {
    return CreatSkiff<T>(AIPath());
  }

  FoodBase* CreatFood(const glm::vec3& origin, const glm::vec3& aim);
  ShadowBase* CreatShadow(const std::string& key, engine::Transform* target);
  ParsystemRes* SpawnPar(const glm::vec3& position, const glm::vec3& scale, const std::string& key);
  void SpawnCircleFood(const glm::vec3& center, int matIndex);
  void SpawnRadnomCirFood(const glm::vec3& center, int matIndex);
  void DestroySkiff(SkiffBase* skiff);
  void ClearAll();

  // One fixed step of every live food item, then every live bullet. Items that give
  // themselves back during the walk leave their list at once and no other is skipped.
  void FixedUpdateLive();

 private:
  friend class MatchContext;
  SkiffBase* CreatSkiffBase(const std::string& path);
  engine::GameObject* Make(const std::string& key);
  const std::string& PlayerPath() const;
  const std::string& AIPath() const;
  MatchContext* match_;
  // Pending death-food timers hold a weak view of this: they do nothing once it is gone.
  std::shared_ptr<FactoryMgr*> self_;
};
