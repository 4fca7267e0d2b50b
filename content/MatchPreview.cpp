/*
 * Drives a match from a hook in the input phase of the frame. It moves the game status from hall
 * to guide to play by elapsed game time, at most one change per run, and in play sends the
 * joystick events that steer the skiff. One small state object, held by the hook, carries the
 * start time and the heading from frame to frame.
 */
#include "content/MatchPreview.h"

#include <cmath>
#include <memory>

#include "engine/app/App.h"
#include "engine/math/Math.h"
#include "engine/time/Time.h"
#include "game/config/MainConfig.h"
#include "game/core/EventDispatch.h"
#include "game/match/GameLogic.h"
#include "game/match/SkiffPlayer.h"
#include "game/shell/EventConst.h"
#include "game/shell/GameMain.h"
#include "game/ui/UIBase.h"
#include "game/ui/UIMgr.h"

namespace content {

namespace {
// The sweep below multiplies this by 3, so turning peaks at 75 degrees a second.
constexpr float kTurnDegreesPerSecond = 25.0f;
}

void StartMatchPreview(engine::App& app, float afterSeconds) {
  using Status = GameMain::Status;
  struct State {
    float started = -1.0f;
    float heading = 0.0f;
    bool touching = false;
  };
  auto state = std::make_shared<State>();
  app.AddHook(engine::FramePhase::Input, [state, afterSeconds] {
    GameMain* game = GameMain::Ins();
    if (!game) return;
    const float now = engine::Time::GameTime();
    // The wait counts from the first run that finds GameMain, not from the installing of the hook.
    if (state->started < 0) state->started = now;
    const float moveTime = game->mainCfg ? game->mainCfg->MoveTime : 0.0f;
    if (game->GameStatus == Status::Hall && now - state->started >= afterSeconds) {
      // As the hall's start button does: the hall screen goes, the guide comes.
      if (game->UIMgr) {
        if (TarvoBasic::UI::UIBase* hall = game->UIMgr->GetUIByPath(GameMain::UIHallPath))
          game->UIMgr->Close(hall->GUID);
      }
      game->SwitchToGameStatus(Status::Guid);
    } else if (game->GameStatus == Status::Guid && now - state->started >= afterSeconds + moveTime) {
      // Both waits count from the same start: with 0.1 s and a MoveTime of 2 s, play begins at 2.1
      // s.
      game->SwitchToGameStatus(Status::Play);
    } else if (game->GameStatus == Status::Play) {
      if (!state->touching) {
        state->touching = true;
        // Starting from the skiff's own yaw avoids a jump in direction at the first steering
        // event.
        if (::GameLogic* l = game->GameLogic.Get(); l && l->Player)
          state->heading = l->Player.Get()->GetTransform().EulerAngles().y;
        EventDispatchSync::EventDispatch::Dispatch<bool>(EventConst::UpdateJoySticksBegin, true);
      }
      ::GameLogic* logic = game->GameLogic.Get();
      SkiffPlayer* player = logic ? logic->Player.Get() : nullptr;
      if (!player) return;
      const glm::vec3 p = player->GetTransform().Position();
      const float radius = game->mainCfg ? game->mainCfg->currentRadius : 0.0f;
      if (glm::length(glm::vec2(p.x, p.z)) > 0.6f * radius) {
        // Back towards the middle (yaw 0 faces +z, 90 faces +x).
        state->heading = std::atan2(-p.x, -p.z) * engine::math::kRad2Deg;
      } else {
        // Sweeping turns, now left, now right, so the swarm crosses the arena and meets food.
        const float swing = std::sin(now * 0.35f) * kTurnDegreesPerSecond * 3.0f * engine::Time::DeltaTime();
        state->heading += swing;
      }
      // fmod keeps the sign, so a negative heading is lifted first: at x = 10, z = 0 the way back
      // is -90, sent as 270.
      state->heading = std::fmod(state->heading + 720.0f, 360.0f);
      EventDispatchSync::EventDispatch::Dispatch<float>(EventConst::UpdateJoySticksAngel, state->heading);
    }
  });
}

}  // namespace content
