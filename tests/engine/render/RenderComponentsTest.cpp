// Trails, particles, gradients and materials, driven by the headless loop.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/core/Random.h"
#include "engine/object/GameObject.h"
#include "engine/render/Gradient.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/time/Time.h"

namespace {

using engine::GameObject;

// The fixture builds a fresh app for each TEST_F before its body runs, so objects and components
// created in a test run inside that app's frame loop. The plain TEST cases on Gradient need no
// frames and do without it.
class RenderComponents : public ::testing::Test {
 protected:
  // One Frame() call is 1/50 s, that is 0.02 s of game time. The frame counts below depend on it:
  // 0.1 s is five frames, so changing the rate means recounting the loops.
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
};

TEST(Gradient, InterpolatesColourAndAlphaKeysSeparatelyAndHoldsTheEnds) {
  engine::Gradient g;
  // The colour keys are given latest first on purpose, so evaluation must not depend on the order
  // of the call. Colour runs from red at 0 to white at 1, while alpha has already faded out at
  // 0.5. At 0.25 colour is a quarter of the way and alpha half of it, giving (1, 0.25, 0.25, 0.5).
  g.SetKeys({{glm::vec3(1, 1, 1), 1.0f}, {glm::vec3(1, 0, 0), 0.0f}}, {{1, 0}, {0, 0.5f}});
  struct Case {
    float t;
    glm::vec4 want;
  } cases[] = {
      {-1, {1, 0, 0, 1}},         {0, {1, 0, 0, 1}}, {0.25f, {1, 0.25f, 0.25f, 0.5f}},
      {0.5f, {1, 0.5f, 0.5f, 0}}, {1, {1, 1, 1, 0}}, {2, {1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    glm::vec4 got = g.Evaluate(c.t);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-5f) << "t=" << c.t << " channel " << i;
  }
  engine::Gradient empty;
  empty.SetKeys({}, {});
  // Without keys the result is opaque white, the neutral value when colours are multiplied.
  EXPECT_EQ(empty.Evaluate(0.3f), glm::vec4(1));
}

TEST(Gradient, KeepsManyKeysThroughCopiesAndChanges) {
  engine::Gradient g;
  g.SetKeys({{glm::vec3(0, 0, 1), 1.0f}, {glm::vec3(1, 0, 0), 0.0f}, {glm::vec3(0, 1, 0), 0.5f}},
            {{1, 0}, {0, 1}, {0.5f, 0.25f}});
  // The copy is taken before g shrinks to one key of each kind, so the checks below fail if the
  // two share key storage.
  const engine::Gradient copy = g;
  g.SetKeys({{glm::vec3(1), 0}}, {{1, 0}});  // back to fewer keys
  EXPECT_EQ(g.Evaluate(0.75f), glm::vec4(1));
  struct Case {
    float t;
    glm::vec4 want;
  } cases[] = {{0, {1, 0, 0, 1}},
               {0.25f, {0.5f, 0.5f, 0, 0.5f}},
               {0.75f, {0, 0.5f, 0.5f, 1.0f / 6}},
               {1, {0, 0, 1, 0}}};
  // At 0.75 colour is midway between green and blue. Alpha is two thirds of the way from 0.5 at
  // time 0.25 to 0 at time 1, which leaves 0.5 / 3 = 1/6.
  for (const Case& c : cases) {
    glm::vec4 got = copy.Evaluate(c.t);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-5f) << "t=" << c.t << " channel " << i;
  }
  EXPECT_EQ(copy.ColorKeys().size(), 3u);
  // This key was passed third but is read back second: keys are kept sorted by time.
  EXPECT_EQ(copy.AlphaKeys()[1].time, 0.25f);
}

TEST_F(RenderComponents, TrailKeepsPointsForItsTimeAndForgetsThemOnClear) {
  GameObject* go = GameObject::Create("Trail");
  auto* trail = go->AddComponent<engine::TrailRenderer>();
  trail->time = 0.1f;  // five frames at 50 fps
  trail->minVertexDistance = 0.5f;
  // Each step of 1 exceeds the minimum distance of 0.5, so each of the three frames adds a point.
  for (int i = 0; i < 3; ++i) {
    go->GetTransform().SetPosition({i * 1.0f, 0, 0});
    app.Frame();
  }
  ASSERT_EQ(trail->Points().size(), 3u);
  EXPECT_EQ(trail->Head(), glm::vec3(2, 0, 0));

  // Small moves update the head but add no point.
  go->GetTransform().SetPosition({2.2f, 0, 0});
  app.Frame();
  EXPECT_EQ(trail->Points().size(), 3u);
  EXPECT_EQ(trail->Head(), glm::vec3(2.2f, 0, 0));

  // Standing still, the old points age out; what is left is where it stands.
  for (int i = 0; i < 6; ++i) app.Frame();
  // Six frames are 0.12 s, just over the trail's 0.1 s, so the points at 0, 1 and 2 have expired.
  // The one left is at 2.2, although that move was too short to add a point when it was made.
  ASSERT_EQ(trail->Points().size(), 1u);
  EXPECT_EQ(trail->Points().front().position, glm::vec3(2.2f, 0, 0));

  go->GetTransform().SetPosition({9, 0, 0});
  app.Frame();
  // No frame runs between Clear and the checks, so the trail has no chance to record its position
  // again.
  trail->Clear();
  EXPECT_TRUE(trail->Points().empty());
  EXPECT_FALSE(trail->HasHead());

  // Time 0 (a pooled escort being reused) records nothing.
  trail->time = 0;
  go->GetTransform().SetPosition({20, 0, 0});
  app.Frame();
  EXPECT_TRUE(trail->Points().empty());
  EXPECT_FALSE(trail->HasHead());
}

TEST_F(RenderComponents, TrailKeepsAtMostItsLimitOldestFirstAndSkipsWhenDisabled) {
  GameObject* go = GameObject::Create("Trail");
  auto* trail = go->AddComponent<engine::TrailRenderer>();
  // The time is long enough that points are lost to the limit here and not to age.
  trail->time = 100.0f;
  trail->minVertexDistance = 0.5f;
  // Six frames more than the limit record x from 0 to kMaxPoints + 5, so the survivors start at 6.
  const int frames = static_cast<int>(engine::TrailRenderer::kMaxPoints) + 6;
  for (int i = 0; i < frames; ++i) {
    go->GetTransform().SetPosition({i * 1.0f, 0, 0});
    app.Frame();
  }
  // Held by reference and read again after more frames at the end of the test, so Points() has to
  // return the live container and not a copy.
  const auto& points = trail->Points();
  ASSERT_EQ(points.size(), engine::TrailRenderer::kMaxPoints);
  float x = 6.0f;  // the six oldest made room
  for (const auto& p : points) EXPECT_EQ(p.position.x, x++);
  EXPECT_EQ(points.back().position.x, frames - 1.0f);
  EXPECT_EQ(points.rbegin()->position.x, frames - 1.0f);
  // The element before rend() is the oldest point, so this checks that reverse iteration covers
  // the whole range even after old points were dropped.
  EXPECT_EQ(std::prev(points.rend())->position.x, 6.0f);

  trail->SetEnabled(false);
  go->GetTransform().SetPosition({500, 0, 0});
  app.Frame();
  // While disabled the trail does not follow the object. Its head stays at the last recorded place
  // and jumps to 500 on the first frame after it is enabled again.
  EXPECT_EQ(trail->Head(), glm::vec3(frames - 1.0f, 0, 0));
  trail->SetEnabled(true);
  app.Frame();
  EXPECT_EQ(trail->Head(), glm::vec3(500, 0, 0));
  EXPECT_EQ(points.back().position.x, 500.0f);
}

TEST_F(RenderComponents, ParticlesBurstEmitAtTheirRateAndDieOnGameTime) {
  GameObject* go = GameObject::Create("Fx");
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->burstCount = 5;
  ps->emissionRate = 50;  // one per frame at 50 fps
  ps->startLifetime = 0.1f;
  ps->duration = 10;
  ps->Play();
  app.Frame();
  EXPECT_EQ(ps->Particles().size(), 6u);  // the burst and this frame's one
  app.Frame();
  EXPECT_EQ(ps->Particles().size(), 7u);

  // Stop: no new ones, the live ones run out their lifetime.
  ps->Stop();
  // A stopped system still counts as playing while particles are alive. Six frames, 0.12 s,
  // outlast the 0.1 s lifetime, and then it reports that it is done.
  EXPECT_TRUE(ps->IsPlaying());
  for (int i = 0; i < 6; ++i) app.Frame();
  EXPECT_TRUE(ps->Particles().empty());
  EXPECT_FALSE(ps->IsPlaying());

  // Paused game time freezes them.
  ps->Play();
  app.Frame();
  size_t live = ps->Particles().size();
  engine::Time::SetTimeScale(0);
  // At normal speed ten frames would emit ten particles and outlive those present, so an unchanged
  // count shows that both emission and ageing follow scaled time.
  for (int i = 0; i < 10; ++i) app.Frame();
  EXPECT_EQ(ps->Particles().size(), live);
  engine::Time::SetTimeScale(1);
  // With true the live particles go at once, without a frame, unlike the plain Stop() above.
  ps->Stop(true);
  EXPECT_TRUE(ps->Particles().empty());
}

TEST_F(RenderComponents, OneShotSystemStopsAfterItsDurationAndLeavesTheGameRandomAlone) {
  engine::Random::InitState(7);
  // This is the first draw after seeding with 7. The generator is then seeded again, so the last
  // line of the test gets the same value only if the particle system drew nothing from it in
  // between.
  uint64_t expected = engine::Random::NextU64();
  engine::Random::InitState(7);

  GameObject* go = GameObject::Create("Fx");
  auto* ps = go->AddComponent<engine::ParticleSystem>();  // plays on awake
  ps->loop = false;
  ps->duration = 0.1f;
  ps->burstCount = 20;
  ps->emissionRate = 0;
  ps->startLifetime = 1;
  ps->maxParticles = 12;
  // With no cone angle the start speed goes entirely along z, so the random part of the direction
  // cannot blur the check.
  ps->coneAngle = 0;
  ps->startSpeed = 2;
  app.Frame();
  ASSERT_EQ(ps->Particles().size(), 12u);                                        // capped
  for (const auto& p : ps->Particles()) EXPECT_NEAR(p.velocity.z, 2.0f, 1e-4f);  // straight along forward
  // Eleven frames in all are 0.22 s, past the 0.1 s duration but well within the 1 s lifetime.
  // Particles may still be alive, which is why the test asks about emitting and not about playing.
  for (int i = 0; i < 10; ++i) app.Frame();
  EXPECT_FALSE(ps->IsEmitting());
  EXPECT_EQ(engine::Random::NextU64(), expected);
}

TEST_F(RenderComponents, SharedMaterialChangesEveryoneAndOwnMaterialDetaches) {
  auto shared = engine::Material::Create({1, 0, 0, 1});
  auto* a = GameObject::Create("A")->AddComponent<engine::MeshRenderer>(engine::Meshes::Box(), shared);
  auto* b = GameObject::Create("B")->AddComponent<engine::MeshRenderer>(engine::Meshes::Box(), shared);
  shared->color = {0, 1, 0, 1};
  EXPECT_EQ(a->sharedMaterial->color, b->sharedMaterial->color);
  // OwnMaterial gives this renderer a material of its own and stores it in its sharedMaterial, so
  // the write reaches a but neither b nor the shared handle.
  a->OwnMaterial().color = {0, 0, 1, 1};
  EXPECT_EQ(b->sharedMaterial->color, glm::vec4(0, 1, 0, 1));
  EXPECT_EQ(a->sharedMaterial->color, glm::vec4(0, 0, 1, 1));

  // The count is compared with its earlier value and not with a fixed number. A frame is run after
  // Destroy before the list is read, and a must not be used from there on.
  auto before = engine::RenderList<engine::MeshRenderer>::All().size();
  engine::Destroy(&a->GetGameObject());
  app.Frame();
  EXPECT_EQ(engine::RenderList<engine::MeshRenderer>::All().size(), before - 1);
  for (auto* r : engine::RenderList<engine::MeshRenderer>::All()) EXPECT_TRUE(r == b || r != nullptr);
}

}  // namespace
