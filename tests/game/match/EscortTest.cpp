// Escort looks: the delayed trail and re-skinning.
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/match/MatchMaterials.h"
#include "game/match/SkiffChild.h"
#include "tests/game/match/MatchFixture.h"

namespace test {
namespace {

using Escort = MatchFixture;

TEST_F(Escort, AJoiningEscortDrawsItsTrailOnlyAfterHalfASecond) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 1, 4);
  engine::TrailRenderer* trail = s->skiffChildrenList[0]->trail.Get();
  ASSERT_NE(trail, nullptr);
  EXPECT_EQ(trail->time, 0.0f);
  EXPECT_EQ(trail->colorGradient.Evaluate(0.0f), cfg.main.uiColors[4].LightColor);
  // At 0.02 s a frame, 24 frames make 0.48 s, just short of the delay, and two more make 0.52 s,
  // just past it. The exact 0.5 s frame is left unchecked, since summed frame times may fall
  // either side.
  Frames(24);
  EXPECT_EQ(trail->time, 0.0f);
  Frames(2);
  EXPECT_FLOAT_EQ(trail->time, 0.08f);
  // Shot down and reused: dark again until its next half second is up.
  SkiffChild* child = s->skiffChildrenList[0];
  // The trail is at 0.08 by now, so reuse has to set it back to 0; the assert on the pointer
  // proves this is the same escort and not a new one.
  child->OnBeDestroy(nullptr, "");
  s->AddSkiffChild();
  ASSERT_EQ(s->skiffChildrenList[0], child);
  EXPECT_EQ(trail->time, 0.0f);
}

TEST_F(Escort, ReskinningGivesEveryEscortTheNewModelColourAndShadow) {
  SkiffBase* s = MakeSkiff({0, 0, 0}, 0, 3, 1);
  // The lead is re-skinned first because the loop hands its `material` on to each escort.
  s->SetSkinMaterials(2, 5);
  for (size_t i = 0; i < s->skiffChildrenList.size(); ++i) {
    SkiffChild* c = s->skiffChildrenList[i];
    c->SetSkinMaterials(2, s->material, s->cfg.shadowPath);
    ASSERT_NE(c->skinBase, nullptr);
    EXPECT_EQ(c->skinBase->ResPath, cfg.skiff.SkiffConfigStructs[2].skinChildPath);
    // Compares pointers: escorts share the one material kept for skin 2, colour 5, and hold no
    // copies.
    EXPECT_EQ(c->skinBase->renderers[0]->sharedMaterial, match->materials.Get(&cfg.skiff.GetMaterial(2, 5)));
    EXPECT_NE(c->shadowBase, nullptr);
    EXPECT_EQ(c->shadowBase->Target.Get(), &c->GetTransform());
  }
  EXPECT_EQ(s->skinBase->ResPath, cfg.skiff.SkiffConfigStructs[2].skinPath);
  EXPECT_EQ(s->uIColor.LightColor, cfg.main.uiColors[5].LightColor);
}

}  // namespace
}  // namespace test
