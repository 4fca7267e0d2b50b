// The message layers: the per-text limit, rise-and-vanish, reuse of pooled boxes and the
// milestone box that always shows the newest.
#include "game/screens/UISimpleMsg.h"
#include "tests/game/screens/PlayScreensFixture.h"

namespace screenstest {
namespace {

// Exercises the message layer, which keeps its visible boxes in a list per key and returns
// finished ones to a pool. Rising texts and marks use their own text as the key, while milestones
// share one fixed key, so a new one can push out the old. Since boxes are reused, a pointer to a
// finished box may later be the box of another message, and the tests use this to prove the
// pooling.
struct SimpleMsgTest : GameFixture {
  UISimpleMsg* msg = nullptr;
  void SetUp() override {
    GameFixture::SetUp();
    ASSERT_TRUE(game->UISimpleMsg && game->UISimpleMsgPlanes);
    msg = game->UISimpleMsg->GetComponent<UISimpleMsg>();
    ASSERT_NE(msg, nullptr);
    EXPECT_NE(game->UISimpleMsgPlanes->GetComponent<UISimpleMsg>(), nullptr);
    EXPECT_EQ(msg->UIType(), TarvoBasic::UI::UIType::TopUI);
  }
  // Call it only while a box is showing under the key; an empty list has no front.
  engine::GameObject* Front(const std::string& key) { return msg->simpleMsgDic[key].front().Get(); }
};

TEST_F(SimpleMsgTest, ARisingTextShowsOncePerLimitThenGoesBackToThePool) {
  msg->ShowSimpleMsg("广告未准备好", 45, 200.0f, 1.0f, 1);
  // With a limit of 1 the second call is dropped while the first text is still up.
  msg->ShowSimpleMsg("广告未准备好", 45, 200.0f, 1.0f, 1);
  ASSERT_EQ(msg->Showing("广告未准备好"), 1u);
  engine::GameObject* box = Front("广告未准备好");
  EXPECT_EQ(box->GetComponentInChildren<engine::Text>()->GetText(), "广告未准备好");
  EXPECT_EQ(box->GetComponentInChildren<engine::Text>()->fontSize, 45);
  EXPECT_TRUE(box->GetComponent<engine::Image>()->IsActiveAndEnabled());

  // 25 frames are 0.5 s, half of the 1 s rise, so the box is somewhere between 0 and 200. After 30
  // more, at 1.1 s, it is gone.
  Frames(25);
  const float y = box->GetTransform().LocalPosition().y;
  EXPECT_GT(y, 0.0f);
  EXPECT_LT(y, 200.0f);
  Frames(30);
  EXPECT_EQ(msg->Showing("广告未准备好"), 0u);
  EXPECT_FALSE(box->ActiveSelf());

  // The next message reuses the pooled box.
  msg->ShowSimpleMsg("other", 30, 100.0f, 1.0f, 2);
  EXPECT_EQ(Front("other"), box);
  // A reused box must start from the bottom again, not where its last rise ended.
  EXPECT_EQ(box->GetTransform().LocalPosition().y, 0.0f);
}

TEST_F(SimpleMsgTest, AMarkRisesWithoutItsPictureStaysAndVanishes) {
  msg->ShowSimpleMsgAinmainThree("60s", 66, glm::vec4(1.0f), 350.0f, 1);
  engine::GameObject* box = Front("60s");
  EXPECT_FALSE(box->GetComponent<engine::Image>()->IsActiveAndEnabled());
  Frames(30);
  EXPECT_FLOAT_EQ(box->GetTransform().LocalPosition().y, 350.0f);
  Frames(125);  // 3.1 s: still there (it goes 2.5 s + 0.8 s after it came)
  EXPECT_EQ(msg->Showing("60s"), 1u);
  // 170 frames in all, 3.4 s, just past the 3.3 s of its life.
  Frames(15);
  EXPECT_EQ(msg->Showing("60s"), 0u);
}

TEST_F(SimpleMsgTest, TheNewestMilestoneReplacesTheOldestAtOnce) {
  const glm::vec4 red{1.0f, 0.0f, 0.0f, 1.0f};
  msg->ShowSimpleMsgSkiffChild("20", 70, red, -120.0f, 110.0f, 1);
  engine::GameObject* first = Front(UISimpleMsg::kSkiffChildKey);
  // Here a full limit drops the oldest box instead of the new message, unlike the rising text.
  msg->ShowSimpleMsgSkiffChild("40", 70, red, -120.0f, 110.0f, 1);
  ASSERT_EQ(msg->Showing(UISimpleMsg::kSkiffChildKey), 1u);
  engine::GameObject* second = Front(UISimpleMsg::kSkiffChildKey);
  EXPECT_EQ(second->GetComponentInChildren<engine::Text>()->GetText(), "40");
  EXPECT_EQ(second->GetComponent<engine::Image>()->color, red);
  EXPECT_EQ(glm::vec2(second->GetTransform().LocalPosition()), glm::vec2(-120.0f, 110.0f));
  EXPECT_EQ(first, second);  // the replaced box came straight back from the pool
  Frames(120);
  EXPECT_EQ(msg->Showing(UISimpleMsg::kSkiffChildKey), 0u);
}

}  // namespace
}  // namespace screenstest
