/*
 * Ties each hall resource key to the function that builds its screen, so a template can be found
 * by key alone; six keys come from the screen classes' Path constants, while the coin's key is
 * written out here.
 */
#include "content/screens/HallScreens.h"

#include "engine/assets/Templates.h"
#include "game/screens/FlyGold.h"
#include "game/screens/UIGuid.h"
#include "game/screens/UIHall.h"
#include "game/screens/UIHallSetting.h"
#include "game/screens/UIOffline.h"
#include "game/screens/UIQuit.h"

namespace content {

void RegisterHallScreens() {
  engine::Templates::Register(UIHall::Path, BuildUIHall);
  engine::Templates::Register(UIHallSetting::Path, BuildUISetting);
  engine::Templates::Register(UIOffline::Path, BuildUIOffline);
  engine::Templates::Register(UIGuid::Path, BuildUIGuid);
  engine::Templates::Register(FlyGold::Path, BuildFlyGold);
  engine::Templates::Register("Game/Gold", BuildGoldCoin);
  engine::Templates::Register(UIQuit::Path, BuildUIQuit);
}

}  // namespace content
