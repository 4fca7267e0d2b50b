// The radar on the whole game: the bots the player's camera shows carry no marker, the ones
// just beyond the screen's edge do, wherever the player's skiff has taken the camera.
#include <algorithm>

#include "engine/math/Math.h"
#include "game/ai/SkiffAI.h"
#include "game/match/SkiffRadar.h"
#include "game/match/UIRadar.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace screenstest {
namespace {

struct RadarView : GameFixture {
  // Where the main camera sees screen point (x, y) on the ground.
  glm::vec3 GroundAt(float x, float y) {
    const engine::Ray ray = engine::Camera::Main()->ScreenPointToRay({x, y});
    return ray.GetPoint(-ray.origin.y / ray.direction.y);
  }
};

TEST_F(RadarView, MarksExactlyTheBotsOutsideThePlayersView) {
  game->SwitchToGameStatus(Status::Guid);
  Frames(150);  // the guide hands over to the match; the camera has settled behind the skiff
  ASSERT_EQ(game->GameStatus, Status::Play);
  SkiffPlayer* player = Player();
  ASSERT_NE(player, nullptr);
  player->status = SkiffStatus::Ready;  // nothing moves from here on
  player->GetTransform().SetPositionAndRotation({20, 0, 10}, engine::math::Euler(0, 0, 0));
  std::vector<SkiffAI*> bots;
  for (SkiffBase* s : Skiffs()) {
    if (auto* bot = dynamic_cast<SkiffAI*>(s)) bots.push_back(bot);
  }
  ASSERT_GE(bots.size(), 2u);
  // Far from the player, in a column facing +x, out of each other's reach.
  auto park = [&] {
    for (size_t i = 0; i < bots.size(); ++i) {
      bots[i]->status = SkiffStatus::Ready;
      bots[i]->GetTransform().SetPositionAndRotation({-35, 0, -30 + 4.0f * static_cast<float>(i)},
                                                     engine::math::Euler(0, 90, 0));
    }
  };
  park();
  Frames(1);  // the camera follows the skiff

  // As the match starts, and once a grown swarm has pulled the camera up and widened it.
  for (const int grow : {0, 40}) {
    SCOPED_TRACE(grow);
    if (grow) {
      park();
      player->SpwnAirChilds(grow);
      Frames(120);
    }
    const glm::vec2 screen(engine::Camera::ScreenSize());
    SkiffAI* inView = bots[0];
    SkiffAI* outside = bots[1];
    inView->GetTransform().SetPosition(GroundAt(screen.x - 20, screen.y * 0.5f));
    outside->GetTransform().SetPosition(GroundAt(screen.x + 10, screen.y * 0.5f));
    Frames(1);

    UIRadar* hidden = inView->skiffRadar ? inView->skiffRadar->uiRadar.Get() : nullptr;
    UIRadar* shown = outside->skiffRadar ? outside->skiffRadar->uiRadar.Get() : nullptr;
    ASSERT_NE(hidden, nullptr);
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(hidden->Shown());
    ASSERT_TRUE(shown->Shown());
    const glm::vec2 edge = outside->skiffRadar->rectCenter;
    const glm::vec3 at = shown->MoveTransform->LocalPosition();
    EXPECT_FLOAT_EQ(at.x, edge.x - SkiffRadar::kEdgeMargin);  // at the right edge...
    EXPECT_NEAR(at.y, 0.0f, 1.0f);                            // ...half-way up
  }
}

}  // namespace
}  // namespace screenstest
