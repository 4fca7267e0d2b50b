// Rolls a number widget from one value to another over a duration of game time.
#pragma once

#include <cstdint>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "game/ui/UINumber.h"

namespace TarvoBasic::UI {

class UINumGun : public engine::Behaviour {
 public:
  engine::Ref<UINumBase> num;
  float time = 1.0f;  // seconds
  int32_t startValue = 0;
  int32_t endValue = 0;
  float endTime = 0.0f;
  bool open = false;

  // Shows `start` at once; a `time` of exactly -1 keeps the stored duration.
  void SetData(int32_t start, int32_t end, float time = -1.0f);
  // Starts the roll from startValue now.
  void GunDong();

  void Update() override;
};

}  // namespace TarvoBasic::UI
