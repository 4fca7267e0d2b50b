// The arena's painted rim on the whole game: a lead held at the arena's edge by the rule
// stays inside the rim as the player's camera shows it, on every map and skin, at the
// start of a match and once the arena has shrunk, at the left, top, right and bottom.
#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace screenstest {
namespace {

struct ArenaRim : GameFixture {
  // The lead's drawn point farthest from the arena's centre, in the ground plane.
  static glm::vec3 Nose(SkiffBase& lead) {
    glm::vec3 best(0.0f);
    for (engine::MeshRenderer* r : lead.GetGameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
      if (!r->IsVisible() || !r->GetTransform().IsChildOf(lead.GetTransform().GetChild(0))) continue;
      const glm::mat4& m = r->GetTransform().LocalToWorldMatrix();
      for (const glm::vec3& v : r->mesh->positions) {
        const glm::vec3 w(m * glm::vec4(v, 1.0f));
        if (glm::length(glm::vec2(w.x, w.z)) > glm::length(glm::vec2(best.x, best.z))) best = w;
      }
    }
    return best;
  }
};

TEST_F(ArenaRim, ALeadAtTheArenasEdgeStaysInsideThePaintedRim) {
  game->SwitchToGameStatus(Status::Guid);
  Frames(150);  // the camera has settled behind the player's skiff
  ASSERT_EQ(game->GameStatus, Status::Play);
  SkiffPlayer* player = Player();
  ASSERT_NE(player, nullptr);
  player->status = SkiffStatus::Ready;
  for (SkiffBase* s : Skiffs()) {
    if (s != player) s->GetGameObject().SetActive(false);
  }
  const engine::Camera& cam = *engine::Camera::Main();
  const int skins = static_cast<int>(game->SkiffCfg->SkiffConfigStructs.size());
  for (int map = 0; map < static_cast<int>(game->mapConfig->MapStructs.size()); ++map) {
    game->mapConfig->SetMapSelectIndex(map);
    Logic()->CreatGround();
    for (const float radius : {game->mainCfg->StartRadius, game->mainCfg->EndRadius}) {
      game->mainCfg->currentRadius = radius;
      for (const float yaw : {270.0f, 0.0f, 90.0f, 180.0f}) {  // out to the left, top, right, bottom
        SCOPED_TRACE(testing::Message() << "map " << map << " radius " << radius << " yaw " << yaw);
        const glm::quat facing = engine::math::Euler(0, yaw, 0);
        const glm::vec3 out = facing * glm::vec3(0, 0, 1);
        float closest = -1e9f;  // the least any hull stays inside the rim by, in pixels
        for (int skin = 0; skin < skins; ++skin) {
          player->SetSkinMaterials(skin, 0);
          player->GetTransform().SetPositionAndRotation(out * (radius + 5.0f), facing);
          Frames(1);  // the rule puts the lead back on the edge; the camera follows it
          ASSERT_NEAR(glm::length(player->GetTransform().Position()), radius, 1e-3f);
          // The painted edge is the disc's rim (radius 1 in the disc's own plane) under the lead.
          const engine::Transform* disc = Logic()->GroundObj->GetTransform().GetChild(0);
          const glm::vec3 edge(disc->LocalToWorldMatrix() * glm::vec4(out, 1.0f));
          const glm::vec2 e(cam.WorldToScreenPoint(edge)), i(cam.WorldToScreenPoint(edge - out));
          const glm::vec2 n(cam.WorldToScreenPoint(Nose(*player)));
          // How far the nose shows past the painted edge, outwards on screen.
          const float past = glm::dot(n - e, glm::normalize(e - i));
          EXPECT_LE(past, 0.5f) << "skin " << skin;
          closest = std::max(closest, past);
        }
        EXPECT_GT(closest, -15.0f);  // and the longest hull reaches the rim
      }
    }
  }
}

}  // namespace
}  // namespace screenstest
