#include <gtest/gtest.h>

#include <memory>

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "engine/render/Camera.h"
#include "game/collision/ComColliderSystem.h"
#include "tests/support/Probe.h"

using namespace SnakeCollider;
using engine::GameObject;

namespace {

class Contacts : public engine::Behaviour,
                 public IComColliderEnter,
                 public IComColliderStay,
                 public IComColliderExit {
 public:
  Contacts(test::Journal& j, std::string tag) : journal(j), tag(std::move(tag)) {}
  void OnColliderEnter(ComCollider& c) override { journal.Add(tag + " enter " + c.Name()); }
  void OnColliderStay(ComCollider& c) override { journal.Add(tag + " stay " + c.Name()); }
  void OnColliderExit(ComCollider& c) override { journal.Add(tag + " exit " + c.Name()); }
  test::Journal& journal;
  std::string tag;
};

// An orthographic main camera over a 400 x 800 screen showing 10 world units of height,
// so a world point (x, y, 0) lands on pixel (200 + 80 x, 400 + 80 y).
class CollisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Camera::SetScreenSize(400, 800);
    GameObject* camObj = GameObject::Create("Camera");
    camObj->GetTransform().SetPosition({0, 0, -10});
    cam = camObj->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
    cam->SetMain();
    world = GameObject::Create("World")->AddComponent<ComColliderSystem>();
    world->ranksCounts = {5, 3};  // 4 x 2 regions of 80 x 266 pixels
    world->SetRegion();
  }

  ComCollider* Circle(const std::string& name, glm::vec2 at, float radius, bool trigger) {
    GameObject* go = GameObject::Create(name);
    go->GetTransform().SetPosition({at.x, at.y, 0});
    auto* c = go->AddComponent<ComCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    go->AddComponent<Contacts>(journal, name);
    return c;
  }
  int RegionOf(const ComCollider* c) {
    int found = -1;
    for (auto& r : world->comRegions) {
      if (r.Holds(*c)) {
        EXPECT_EQ(found, -1) << "in two regions";
        found = r.index;
      }
    }
    return found;
  }

  test::Journal journal;
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  engine::Camera* cam = nullptr;
  ComColliderSystem* world = nullptr;
};

TEST_F(CollisionTest, RegionsCoverTheGridLessTheRightAndTopStrips) {
  ASSERT_EQ(world->comRegions.size(), 8u);
  EXPECT_EQ(world->spaceing, glm::vec2(80, 266));
  const ComRegion& r = world->comRegions[3];  // column 1, row 1
  EXPECT_EQ(r.index, 3);
  EXPECT_EQ(r.LeftAndRight, glm::vec2(80, 160));
  EXPECT_EQ(r.UpAndDown, glm::vec2(266, 532));

  struct Case {
    glm::vec2 pixel;
    int region;
  };
  std::vector<Case> cases = {
      {{80, 266}, 3},    // left and bottom edges belong to the region
      {{160, 300}, 5},   // its right edge belongs to the next column
      {{100, 532}, -1},  // top edge of the last row: the uncovered top strip
      {{320, 10}, -1},   // right strip
      {{0, 0}, 0},
  };
  ComCollider* c = Circle("c", {0, 0}, 0.1f, false);
  for (auto& k : cases) {
    c->SetColiderCenterPos(k.pixel);
    EXPECT_EQ(RegionOf(c), k.region) << k.pixel.x << "," << k.pixel.y;
  }
}

TEST_F(CollisionTest, TriggersGetStayThenEnterThenStaysThenOneExit) {
  // Pixels (104, 320) and (140, 320): 36 apart, radii 20 px each.
  ComCollider* a = Circle("A", {-1.2f, -1.0f}, 0.25f, true);
  ComCollider* b = Circle("B", {-0.75f, -1.0f}, 0.25f, true);
  app.Frame();
  EXPECT_EQ(RegionOf(a), 3);
  EXPECT_EQ(RegionOf(b), 3);
  EXPECT_FLOAT_EQ(a->perspectiveRadius, 20.0f);
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"A stay B", "A enter B", "B stay A", "B enter A"}));
  journal.Clear();
  app.Frame();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"A stay B", "B stay A"}));

  journal.Clear();
  b->GetTransform().SetPosition({-0.6f, -1.0f, 0});  // 48 px apart, still in region 3
  app.Frame();
  EXPECT_EQ(RegionOf(b), 3);
  app.Frame();
  EXPECT_EQ(journal.With("A exit"), std::vector<std::string>{"A exit B"});
  EXPECT_EQ(journal.With("B exit"), std::vector<std::string>{"B exit A"});
  EXPECT_TRUE(journal.With("A stay").empty());
}

TEST_F(CollisionTest, NonTriggerCausesCallbacksOnTheTriggerSideOnly) {
  Circle("T", {-1.0f, -1.0f}, 0.25f, true);
  Circle("S", {-0.8f, -1.0f}, 0.25f, false);
  app.Frame();
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"T stay S", "T enter S"}));
}

TEST_F(CollisionTest, DestroyedContactEndsWithoutExit) {
  ComCollider* a = Circle("A", {-1.0f, -1.0f}, 0.25f, true);
  ComCollider* b = Circle("B", {-0.8f, -1.0f}, 0.25f, true);
  app.Frame();
  engine::Destroy(&b->GetGameObject());
  app.Frame();
  journal.Clear();
  app.Frame();
  EXPECT_TRUE(journal.lines.empty());
  EXPECT_EQ(a->ContactCount(), 0u);
  EXPECT_EQ(world->comRegions[3].colliderPools.size(), 1u);
}

TEST_F(CollisionTest, CrossingABorderResortsAtOnceUnlessTheWorldIsDisabled) {
  ComCollider* a = Circle("A", {-1.0f, -1.0f}, 0.1f, true);
  app.Frame();
  EXPECT_EQ(RegionOf(a), 3);
  a->GetTransform().SetPosition({-0.4f, -1.0f, 0});  // pixel x 168: column 2
  app.Frame();
  EXPECT_EQ(RegionOf(a), 5);

  world->SetEnabled(false);
  a->GetTransform().SetPosition({-1.0f, -1.0f, 0});
  app.Frame();
  EXPECT_EQ(RegionOf(a), 5);  // keeps the region it was last placed in
}

TEST_F(CollisionTest, ZoomDecidesWhetherTheSameCirclesShareARegion) {
  // At this zoom the centres (152 and 168 px) lie on both sides of the border at 160.
  ComCollider* a = Circle("A", {-0.6f, -1.0f}, 0.25f, true);
  Circle("B", {-0.4f, -1.0f}, 0.25f, true);
  app.Frame();
  EXPECT_TRUE(journal.lines.empty());

  cam->orthographicSize = 2.5f;  // 160 px per unit: 104 and 136 px, one region, radii 40
  app.Frame();
  EXPECT_FLOAT_EQ(a->perspectiveRadius, 40.0f);
  EXPECT_EQ(journal.With("A enter"), std::vector<std::string>{"A enter B"});

  a->GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});  // the larger of x and y scale counts
  app.Frame();
  EXPECT_FLOAT_EQ(a->perspectiveRadius, 80.0f);
}

}  // namespace
