// Craft, skin, food and camera tuning, plus the selected skin kept in the stored
// preferences. One instance is held by the game shell and read everywhere.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "game/config/Material.h"

// Movement tuning of one skin.
struct SkiffMoveCfg {
  float speed = 0.0f;
  float turnSpeedFactor = 0.0f;
  float maxTiltAngle = 0.0f;
  float turnSpeed = 0.0f;  // degrees per physics step at full deflection
  float chaseSpeed = 0.0f;
};

// List and unlock data of one skin; the unlock flag lives in the stored preferences.
struct AirSkinCfg {
  std::string key;
  int64_t Gold = 0;  // carried with the skin; skins unlock by level alone
  int UnlockLevel = 0;
  std::string shopSprite;  // sprite resource key

  // Only a stored 1 means unlocked.
  bool isUnLock() const;
  void SetIsUnLock(bool unlocked) const;
};

struct SkiffConfigStruct {
  std::string skinPath;
  std::string skinChildPath;
  std::string bulletPath;
  std::string shadowPath;
  SkiffMoveCfg moveStructs;
  AirSkinCfg airSkinCfg;
  std::vector<Material> materials;  // one per colour index 0..9
};

class SkiffConfig {
 public:
  static constexpr const char* kCurrentIndexKey = "SkiffCurrentIndex";

  glm::vec2 camYLimit{0.0f, 0.0f};
  float camYoffsetSpeed = 0.33f;
  glm::vec2 camfieldLimit{0.0f, 0.0f};
  float camfieldOfViewSpeed = 0.5f;
  float FoodColliderOrginRadius = 1.5f;
  float FoodColliderGrowSpeed = 0.001f;
  float ShooterColliderZGrowSpeed = 0.1f;
  float skiffChildSpeed = 20.0f;
  float CirclePercentage = 1.0f;
  float TariangleOffSet = 0.5f;
  engine::AnimationCurve FoodCurve;
  engine::AnimationCurve FoodOnEatCurve;
  engine::AnimationCurve FoodOnGroundScaleCurve;
  engine::AnimationCurve FoodOnEatScaleCurve;
  int AirDeadFoodNum = 10;
  float AirDeadFoodRadius = 5.0f;
  glm::vec2 AirDeadFoodDistance{0.0f, 0.0f};
  int AirChildFoodRate = 50;
  std::string PlayerPath;
  std::string AIPath;
  std::string ChildPath;
  std::vector<SkiffConfigStruct> SkiffConfigStructs;

  // The selected skin: stored, 0 when absent.
  int SkiffCurrentIndex() const;
  // Clamps to the skins, stores, and announces UpdateSkinIndex with the stored value
  // (also when it did not change).
  void SetSkiffCurrentIndex(int index) const;

  // Number of unlocked skins; the bots draw their skins from this many.
  int GetSkiffSkinLengh() const;
  const std::string& GetPlayerPath() const { return PlayerPath; }
  // Skin path of the selected skin; empty when there are no skins.
  const std::string& GetSkinPath() const;
  // An index outside the tables logs an error and yields a shared fallback material,
  // so a bad index never reads past a table.
  Material& GetMaterial(int skinIndex, int colorIndex);
};
