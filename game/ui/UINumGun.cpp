/*
 * Interpolates linearly in game time: SetData stores the range, GunDong fixes the end time, and
 * Update writes values until the end is reached.
 */
#include "game/ui/UINumGun.h"

#include <algorithm>

#include "engine/time/Time.h"

namespace TarvoBasic::UI {

void UINumGun::SetData(int32_t start, int32_t end, float t) {
  startValue = start;
  endValue = end;
  if (t != -1.0f) time = t;
  if (UINumBase* n = num.Get()) n->SetValue(start);
}

void UINumGun::GunDong() {
  open = true;
  endTime = engine::Time::GameTime() + time;
}

void UINumGun::Update() {
  if (!open) return;
  // A roll without duration jumps to its end rather than dividing by zero.
  float t = time > 0.0f ? 1.0f - (endTime - engine::Time::GameTime()) / time : 1.0f;
  if (t >= 1.0f) {
    t = 1.0f;
    open = false;
  }
  t = std::clamp(t, 0.0f, 1.0f);
  // From 100 to 200 over 2 seconds, after 0.5 seconds t is 1 - 1.5 / 2 = 0.25, giving 125.
  double value = startValue + (static_cast<double>(endValue) - startValue) * t;
  if (UINumBase* n = num.Get()) n->SetValue(static_cast<int64_t>(value));
}

}  // namespace TarvoBasic::UI
