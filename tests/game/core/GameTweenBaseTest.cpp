// Tweens configured on objects: made when enabled, killed when disabled, only on UI rectangles.
#include <gtest/gtest.h>

#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameTweenBase.h"
#include "tests/game/core/CoreTestSupport.h"

namespace {

// Fixture for the configured tweens. Each test builds an inactive object, adjusts the component's
// fields, then activates it and runs frames, while the callbacks record starts and completions in
// one ordered list.
struct Configured : coretest::LoopFixture {
  std::vector<std::string> events;
  // Made inactive so the component is configured before its first enable.
  template <class T>
  T* Make(bool rect) {
    engine::GameObject* go = rect ? engine::GameObject::CreateWith<engine::RectTransform>("r")
                                  : engine::GameObject::Create("plain");
    go->SetActive(false);
    T* t = go->AddComponent<T>();
    // 0.2 s is 10 frames, so the 15-frame waits below run past the end.
    t->time = 0.2f;
    t->endValue = glm::vec3(2, 2, 2);
    t->onStart += [this] { events.push_back("start"); };
    t->onComplete += [this] { events.push_back("complete"); };
    return t;
  }
};

TEST_F(Configured, ScaleRunsWhenEnabledAndCompletes) {
  auto* s = Make<DoScale>(true);
  s->itsLocation = false;
  s->startValue = glm::vec3(0.5f);
  s->GetGameObject().SetActive(true);
  // No frame has run yet: both the start event and the jump to startValue happen during
  // activation.
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  EXPECT_EQ(s->GetTransform().LocalScale(), glm::vec3(0.5f));  // jumped to the start value
  Frames(15);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "complete"}));
  EXPECT_EQ(s->GetTransform().LocalScale(), glm::vec3(2));
  EXPECT_FALSE(s->anim);
}

TEST_F(Configured, EndlessLoopUntilDisabledAndANewTweenOnEnable) {
  auto* s = Make<DoScale>(true);
  s->loop = true;
  s->loopCount = 0;
  s->GetGameObject().SetActive(true);
  // Enabling turns a loop count of 0 into -1, and the tween then runs on without a completion
  // event.
  EXPECT_EQ(s->loopCount, -1);
  Frames(60);  // six cycles
  EXPECT_TRUE(s->anim);
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));

  s->GetGameObject().SetActive(false);
  EXPECT_FALSE(s->anim);
  s->GetGameObject().SetActive(true);
  EXPECT_TRUE(s->anim);
  // Disabling added no event; the second start comes from enabling again.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "start"}));
}

TEST_F(Configured, NotPlayingOnAwakeWaitsForPlay) {
  auto* m = Make<DoMove>(true);
  m->playOnAwake = false;
  m->GetGameObject().SetActive(true);
  Frames(20);
  EXPECT_EQ(m->GetTransform().LocalPosition(), glm::vec3(0));
  m->Play();
  Frames(15);
  EXPECT_EQ(m->GetTransform().LocalPosition(), glm::vec3(2));
  // Two starts stand against one completion, so onStart does not count finished runs.
  EXPECT_EQ(events, (std::vector<std::string>{"start", "start", "complete"}));
}

TEST_F(Configured, StopKillsWithoutCompleting) {
  auto* r = Make<DoRotation>(true);
  r->endValue = glm::vec3(0, 90, 0);
  r->GetGameObject().SetActive(true);
  // Five frames are half the run; the 20 after Stop would have finished it, so an angle short of
  // 90 shows the tween was killed and not jumped to its end.
  Frames(5);
  r->Stop();
  Frames(20);
  EXPECT_EQ(events, (std::vector<std::string>{"start"}));
  EXPECT_LT(r->GetTransform().EulerAngles().y, 89.0f);
}

TEST_F(Configured, NothingWithoutARectangle) {
  auto* s = Make<DoScale>(false);
  s->GetGameObject().SetActive(true);
  Frames(15);
  // On a plain transform not even the start event fires, and the scale keeps its default of 1.
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(s->anim);
  EXPECT_EQ(s->GetTransform().LocalScale(), glm::vec3(1));
  // Lookup finds the component even though it never made a tween.
  EXPECT_EQ(TweenExtensions::GetTween(s->GetGameObject()), s);
  EXPECT_EQ(TweenExtensions::GetTweens(s->GetGameObject()).size(), 1u);
}

}  // namespace
