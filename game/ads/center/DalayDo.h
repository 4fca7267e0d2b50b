// Delayed actions of one ad unit: after a number of updates or after game seconds.
#pragma once

#include <functional>
#include <vector>

namespace TarvoBasic::AD {

class DalayDo {
 public:
  struct DoItem {
    int type = 0;  // 0 after frames, 1 after seconds
    std::function<void()> OnDo;
    float float0 = 0;  // due game time
    int int0 = 0;      // frames counted
    int int1 = 0;      // frames to wait
  };

  void DoFrame(int f, std::function<void()> a);
  void DoSecond(float s, std::function<void()> a);
  // Items appended by an action run in the same pass.
  void OnUpdata();

  size_t Pending() const { return items.size(); }

 private:
  std::vector<DoItem> items;
};

}  // namespace TarvoBasic::AD
