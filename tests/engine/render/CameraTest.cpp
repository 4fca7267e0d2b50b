// Camera projections: GL matrices and world <-> screen agree, orientation conventions,
// field of view and orthographic size, viewports, the main camera, and screen points
// turned into rectangle-local points.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/render/Camera.h"

using engine::Camera;
using engine::GameObject;

namespace {

constexpr float kTol = 1e-3f;

void ExpectNear(glm::vec3 a, glm::vec3 b, float tol, const std::string& what = "") {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct CameraFixture : ::testing::Test {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  CameraFixture() { Camera::SetScreenSize(720, 1280); }
  Camera* Make(glm::vec3 pos, glm::vec3 euler, bool ortho = false) {
    GameObject* go = GameObject::Create("Cam");
    go->GetTransform().SetPosition(pos);
    go->GetTransform().SetEulerAngles(euler);
    Camera* c = go->AddComponent<Camera>();
    c->orthographic = ortho;
    return c;
  }
};

TEST_F(CameraFixture, WorldScreenRoundTripsAndMatchesTheGlMatrices) {
  struct Case {
    glm::vec3 pos, euler;
    bool ortho;
  };
  const Case cams[] = {{{0, 0, 0}, {0, 0, 0}, false},
                       {{3, 30, -2}, {90, 0, 0}, false},
                       {{-5, 4, 7}, {20, 135, 10}, false},
                       {{1, 2, 3}, {35, -60, 0}, true}};
  const glm::vec3 points[] = {{0.5f, -0.3f, 12}, {4, 1, 20}, {-2, 0, 6}};
  for (const Case& k : cams) {
    Camera* cam = Make(k.pos, k.euler, k.ortho);
    for (glm::vec3 local : points) {
      // Points in front of the camera, expressed in its own axes.
      const glm::vec3 world = cam->GetTransform().TransformPoint(local);
      const glm::vec3 screen = cam->WorldToScreenPoint(world);
      EXPECT_NEAR(screen.z, local.z, kTol);  // z is the distance in front
      ExpectNear(cam->ScreenToWorldPoint(screen), world, 2e-3f, "round trip");
      const glm::vec4 clip = cam->ProjectionMatrix() * cam->ViewMatrix() * glm::vec4(world, 1);
      const glm::vec3 viewport = cam->WorldToViewportPoint(world);
      EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, viewport.x, 1e-4f);
      EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, viewport.y, 1e-4f);
      EXPECT_GT(clip.z / clip.w, -1.0f);  // inside the clip volume's depth range
      EXPECT_LT(clip.z / clip.w, 1.0f);
    }
  }
}

TEST_F(CameraFixture, OrientationFieldOfViewAndOrthographicSize) {
  Camera* ahead = Make({0, 0, 0}, {0, 0, 0});
  ExpectNear(ahead->WorldToScreenPoint({0, 0, 10}), {360, 640, 10}, kTol, "straight ahead at the centre");
  ahead->fieldOfView = 90;  // half-height at distance d is d
  ExpectNear(ahead->WorldToScreenPoint({0, 10, 10}), {360, 1280, 10}, kTol, "field of view");
  EXPECT_GT(ahead->WorldToScreenPoint({1, 0, 10}).x, 360) << "+x is to the right";

  Camera* yawed = Make({0, 0, 0}, {0, 90, 0});
  ExpectNear(yawed->WorldToScreenPoint({10, 0, 0}), {360, 640, 10}, kTol, "yaw 90 looks along +x");
  EXPECT_GT(yawed->WorldToScreenPoint({10, 0, -1}).x, 360) << "its right is -z";

  // Looking down on the arena: +z at the top of the screen, +x to the right.
  Camera* down = Make({0, 30, 0}, {90, 0, 0});
  EXPECT_GT(down->WorldToScreenPoint({0, 0, 5}).y, 640);
  EXPECT_GT(down->WorldToScreenPoint({5, 0, 0}).x, 360);

  Camera* ortho = Make({0, 0, 0}, {0, 0, 0}, true);
  ortho->orthographicSize = 5;
  ExpectNear(ortho->WorldToScreenPoint({0, 5, 40}), {360, 1280, 40}, kTol, "size is half the height");
  ExpectNear(ortho->WorldToScreenPoint({0, -5, 3}), {360, 0, 3}, kTol);
  ExpectNear(ortho->WorldToScreenPoint({5.0f * 720 / 1280, 0, 3}), {720, 640, 3}, kTol,
             "width follows aspect");

  ortho->viewportRect = {0.5f, 0, 0.5f, 1};  // right half of the screen
  EXPECT_EQ(ortho->PixelWidth(), 360);
  ExpectNear(ortho->WorldToScreenPoint({0, 0, 3}), {540, 640, 3}, kTol, "viewport centre");
  ExpectNear(ortho->WorldToViewportPoint({0, 0, 3}), {0.5f, 0.5f, 3}, kTol);
}

TEST_F(CameraFixture, MainIsTheFirstLiveEnabledMarkedCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera* a = Make({0, 0, 0}, {});
  Camera* b = Make({0, 0, 0}, {});
  Make({0, 0, 0}, {});  // never marked
  b->SetMain();
  a->SetMain();
  EXPECT_EQ(Camera::Main(), b);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), a);
  engine::DestroyImmediate(&a->GetGameObject());
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraFixture, ScreenPointToRectangleLocalPoint) {
  glm::vec2 local;
  // A canvas over the screen: world units are pixels.
  GameObject* rect = GameObject::Create("Rect");
  rect->GetTransform().SetPosition({360, 640, 0});
  rect->GetTransform().SetLocalScale({2, 2, 1});
  ASSERT_TRUE(engine::ScreenPointToLocalPointInRectangle(rect->GetTransform(), {380, 600}, nullptr, local));
  EXPECT_NEAR(local.x, 10, kTol);
  EXPECT_NEAR(local.y, -20, kTol);

  // A canvas seen by a camera: 10 units ahead, 0.01 units per canvas unit.
  Camera* cam = Make({0, 0, 0}, {0, 0, 0});
  cam->fieldOfView = 90;
  rect->GetTransform().SetPosition({0, 0, 10});
  rect->GetTransform().SetLocalScale({0.01f, 0.01f, 0.01f});
  ASSERT_TRUE(engine::ScreenPointToLocalPointInRectangle(rect->GetTransform(), {360, 640}, cam, local));
  EXPECT_NEAR(local.x, 0, 0.05f);
  EXPECT_NEAR(local.y, 0, 0.05f);
  ASSERT_TRUE(engine::ScreenPointToLocalPointInRectangle(rect->GetTransform(), {360, 1280}, cam, local));
  EXPECT_NEAR(local.y, 1000, 0.5f);  // the top edge is 10 units up at this field of view

  rect->GetTransform().SetEulerAngles({0, 90, 0});  // edge-on to the camera
  EXPECT_FALSE(engine::ScreenPointToLocalPointInRectangle(rect->GetTransform(), {360, 640}, cam, local));
  rect->GetTransform().SetEulerAngles({0, 0, 0});
  rect->GetTransform().SetPosition({0, 0, -10});  // behind the camera
  EXPECT_FALSE(engine::ScreenPointToLocalPointInRectangle(rect->GetTransform(), {360, 640}, cam, local));
}

}  // namespace
