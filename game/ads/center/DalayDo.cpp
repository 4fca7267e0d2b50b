/*
 * Holds callbacks and runs each of them once, from OnUpdata, when its update count or game time is
 * reached.
 */
#include "game/ads/center/DalayDo.h"

#include "engine/time/Time.h"

namespace TarvoBasic::AD {

void DalayDo::DoFrame(int f, std::function<void()> a) {
  DoItem item;
  item.type = 0;
  item.OnDo = std::move(a);
  item.int1 = f;
  items.push_back(std::move(item));
}

void DalayDo::DoSecond(float s, std::function<void()> a) {
  DoItem item;
  item.type = 1;
  item.OnDo = std::move(a);
  item.float0 = engine::Time::GameTime() + s;
  items.push_back(std::move(item));
}

void DalayDo::OnUpdata() {
  for (size_t i = 0; i < items.size();) {
    DoItem& item = items[i];
    bool due;
    if (item.type == 0)
      due = ++item.int0 >= item.int1;
    else
      due = engine::Time::GameTime() > item.float0;
    if (!due) {
      ++i;
      continue;
    }
    std::function<void()> run = std::move(item.OnDo);
    // The item is erased before its action runs, because the action may append items and
    // reallocate the vector. i stays put, since the next item slides into this slot.
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    if (run) run();
  }
}

}  // namespace TarvoBasic::AD
