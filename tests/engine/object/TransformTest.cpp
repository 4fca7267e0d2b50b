// Transforms: Euler conventions, parenting that keeps or resets the world pose, point and
// direction transforms with scale, LookAt, lossy scale and the cached world matrix.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/app/App.h"
#include "engine/core/Sanitizers.h"
#include "engine/math/Math.h"

using engine::GameObject;
using engine::Transform;

namespace {

// Checks transforms against poses worked out by hand, writing through local or world setters and
// reading back through the parent chain. No frame is ever run, so each change must show on the
// very next read. World poses are cached until something above them changes, which makes the reads
// part of the setup: they decide which caches are filled when the next write comes. Comparisons go
// component by component with a small tolerance, except where exact equality is the point.
void ExpectNear(glm::vec3 a, glm::vec3 b, const std::string& what = "", float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct TransformFixture : ::testing::Test {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  // A null parent makes a root object. The reference belongs to the created object, so it is valid
  // only as long as that object lives.
  Transform& Make(const char* name, Transform* parent = nullptr) {
    return GameObject::Create(name, parent)->GetTransform();
  }
};

TEST_F(TransformFixture, EulerAnglesFollowTheYawPitchRollConvention) {
  struct Case {
    glm::vec3 euler, forward, up;
  };
  // Sine and cosine of 45 degrees. In the last case pitch 45 turns forward to (0, -h, h), then yaw
  // 90 carries +z to +x, giving (h, -h, 0).
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},    {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},  // yaw 90 faces +x
      {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}}, {{0, 270, 0}, {-1, 0, 0}, {0, 1, 0}},
      {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // pitch 90 looks down
      {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},   // roll turns up, not forward
      {{45, 90, 0}, {h, -h, 0}, {h, h, 0}},  // pitch first, then yaw carries it round
  };
  Transform& t = Make("t");
  for (const Case& c : cases) {
    t.SetEulerAngles(c.euler);
    ExpectNear(t.Forward(), c.forward, "forward");
    ExpectNear(t.Up(), c.up, "up");
    const glm::vec3 back = t.EulerAngles();
    // Rotations are compared rather than angles because different triples can mean the same
    // rotation: at pitch 90, yaw and roll turn about the same axis.
    const float dq = engine::math::Angle(engine::math::Euler(back), engine::math::Euler(c.euler));
    EXPECT_LT(dq, 0.05f) << "angles read back describe the same rotation";
  }
  // 370 wraps to 10 and -20 to 340.
  t.SetEulerAngles({10, 370, -20});
  ExpectNear(t.EulerAngles(), {10, 10, 340}, "read back in [0, 360)", 1e-2f);
}

TEST_F(TransformFixture, ParentingKeepsOrResetsTheWorldPose) {
  Transform& parent = Make("p");
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& child = Make("c");
  child.SetPosition({10, 0, 4});
  child.SetEulerAngles({0, 45, 0});
  child.SetLocalScale({4, 4, 4});

  child.SetParent(&parent, true);
  ExpectNear(child.Position(), {10, 0, 4}, "world position kept");
  ExpectNear(child.Forward(), engine::math::Euler(0, 45, 0) * glm::vec3(0, 0, 1), "world rotation kept");
  ExpectNear(child.LossyScale(), {4, 4, 4}, "world scale kept");
  // The world offset from the parent is (0, 0, 4); undoing yaw 90 gives (-4, 0, 0), and dividing
  // by scale 2 gives (-2, 0, 0).
  ExpectNear(child.LocalPosition(), {-2, 0, 0}, "local is in the parent's turned, scaled frame");
  ExpectNear(child.LocalScale(), {2, 2, 2});

  child.SetParent(nullptr, false);  // keeps the local values, so the world pose jumps
  ExpectNear(child.Position(), {-2, 0, 0}, "local kept");
  child.SetParent(&parent, false);
  // The way back: (-2, 0, 0) doubled is (-4, 0, 0), yaw 90 turns it to (0, 0, 4), and the parent's
  // position adds 10 on x.
  ExpectNear(child.Position(), {10, 0, 4}, "same locals under the parent again");

  // The chain is now parent, child, grand, so putting the parent under grand would close a loop.
  Transform& grand = Make("g", &child);
  EXPECT_FALSE(parent.IsChildOf(&grand));
  parent.SetParent(&grand);  // would make a cycle: refused
  EXPECT_EQ(parent.Parent(), nullptr);
}

TEST_F(TransformFixture, PointsDirectionsAndVectorsWithScale) {
  Transform& parent = Make("p");
  parent.SetPosition({1, 2, 3});
  parent.SetEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 3, 4});
  Transform& child = Make("c", &parent);
  child.SetLocalPosition({1, 0, 0});
  child.SetLocalScale({0.5f, 1, 1});

  // (1, 1, 1) scales to (2, 3, 4), yaw 90 maps (x, y, z) to (z, y, -x), giving (4, 3, -2), and the
  // position is added last.
  ExpectNear(parent.TransformPoint({1, 1, 1}), {1 + 4, 2 + 3, 3 - 2}, "scale, then yaw, then move");
  ExpectNear(parent.InverseTransformPoint(parent.TransformPoint({0.3f, -2, 5})), {0.3f, -2, 5});
  ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0}, "directions ignore scale");
  ExpectNear(parent.TransformVector({0, 0, 1}), {4, 0, 0}, "vectors take it");
  ExpectNear(parent.InverseTransformDirection({1, 0, 0}), {0, 0, 1});
  ExpectNear(child.Position(), {1, 2, 1}, "a child's local point is scaled by its parent");
  ExpectNear(child.LossyScale(), {1, 3, 4});
  // Both scales apply in turn: 1 * 0.5 + 1 = 1.5 in the parent's space, doubled to 3, which yaw 90
  // turns into -3 on z, so z is 3 - 3 = 0.
  ExpectNear(child.TransformPoint({1, 0, 0}), {1, 2, 0});
}

TEST_F(TransformFixture, CachedWorldPoseFollowsEveryAncestor) {
  Transform& root = Make("r");
  Transform& mid = Make("m", &root);
  Transform& leaf = Make("l", &mid);
  mid.SetLocalPosition({0, 0, 1});
  leaf.SetLocalPosition({0, 0, 1});
  ExpectNear(leaf.Position(), {0, 0, 2});  // caches every level

  root.SetPosition({5, 0, 0});
  ExpectNear(leaf.Position(), {5, 0, 2}, "after the root moves");
  root.SetEulerAngles({0, 90, 0});
  // The leaf's offset of 2 along z swings to +x, so 5 + 2 = 7.
  ExpectNear(leaf.Position(), {7, 0, 0}, "after the root turns");
  ExpectNear(leaf.Forward(), {1, 0, 0});
  mid.SetLocalScale({3, 3, 3});
  // The middle's scale stretches only what hangs below it: its own offset stays 1 and the leaf's
  // becomes 3, so 5 + 1 + 3 = 9.
  ExpectNear(leaf.Position(), {9, 0, 0}, "after the middle scales");
  // Reading the middle first must not leave the leaf stale.
  root.SetPosition({0, 0, 0});
  ExpectNear(mid.Position(), {1, 0, 0});
  ExpectNear(leaf.Position(), {4, 0, 0});
  leaf.SetPosition({0, 0, 0});
  // The middle sits at (1, 0, 0), so the offset is (-1, 0, 0); undoing the yaw gives (0, 0, -1),
  // and scale 3 divides it to a third.
  ExpectNear(leaf.LocalPosition(), {0, 0, -1.0f / 3.0f}, "world set through a turned, scaled parent");
}

// A rotation read while the world pose is stale is the very value the matrix update caches,
// so code that turns a child every step without its matrix stays exact.
TEST_F(TransformFixture, RotationReadWhileStaleIsTheCachedOne) {
  Transform& root = Make("r");
  Transform& mid = Make("m", &root);
  Transform& leaf = Make("l", &mid);
  root.SetEulerAngles({10, 70, 5});
  mid.SetLocalEulerAngles({-20, 33, 0});
  leaf.SetLocalEulerAngles({0, -140, 12});
  for (int turn = 0; turn < 3; ++turn) {
    const glm::quat stale = leaf.Rotation();
    (void)leaf.LocalToWorldMatrix();
    const glm::quat cached = leaf.Rotation();
    // Exact on purpose: a tolerance would hide two ways of computing the rotation that differ by
    // rounding, and such differences could add up over many turns.
    EXPECT_EQ(stale, cached) << turn;
    leaf.Rotate(glm::vec3(0, 1, 0), 3.0f, engine::Space::World);  // stale again
    // Turning an ancestor as well as the leaf makes the next pass start with stale poses at both
    // levels.
    mid.Rotate(glm::vec3(1, 0, 0), 7.0f, engine::Space::Self);
  }
}

// A subclass that asked for change calls hears every move of an ancestor, once per clean state.
class ListeningTransform : public Transform {
 public:
  ListeningTransform() { ListenForChanges(); }
  int changes = 0;

 protected:
  void OnTransformChanged() override { ++changes; }
};

TEST_F(TransformFixture, WorldPoseSetThroughAParentAndChangeCalls) {
  Transform& root = Make("r");
  root.SetPosition({2, 1, -3});
  root.SetEulerAngles({10, 70, 0});
  root.SetLocalScale({2, 2, 2});
  Transform& leaf = Make("l", &root);
  const glm::quat want = engine::math::Euler({0, -30, 5});
  leaf.SetPositionAndRotation({4, -1, 6}, want);
  ExpectNear(leaf.Position(), {4, -1, 6});
  ExpectNear(leaf.Forward(), want * glm::vec3(0, 0, 1));
  ExpectNear(root.InverseTransformPoint(leaf.Position()), leaf.LocalPosition());
  const glm::mat4 roundTrip = root.WorldToLocalMatrix() * root.LocalToWorldMatrix();
  // A matrix times its inverse is the identity. glm indexes by column, and the conversion to
  // `vec3` leaves each column's w out of the check.
  for (int c = 0; c < 4; ++c) ExpectNear(glm::vec3(roundTrip[c]), glm::vec3(glm::mat4(1.0f)[c]));

  auto* go = GameObject::CreateWith<ListeningTransform>("listener", &root);
  // The cast holds because `CreateWith` built the object with this transform type.
  auto& listener = static_cast<ListeningTransform&>(go->GetTransform());
  (void)listener.Position();
  // Creation and parenting may already have raised calls, so counting starts here, just after a
  // read has left the pose clean.
  const int before = listener.changes;
  root.SetLocalPosition({0, 0, 0});
  root.SetLocalPosition({1, 0, 0});  // still dirty: no second call
  EXPECT_EQ(listener.changes, before + 1);
  (void)listener.Position();
  root.SetLocalScale({1, 1, 1});
  // The read before this change cleaned the pose again, so one more call is due.
  EXPECT_EQ(listener.changes, before + 2);
}

TEST_F(TransformFixture, LookAtFacesTheTargetWithUpKept) {
  Transform& t = Make("t");
  t.SetPosition({1, 1, 1});
  t.LookAt({1, 1, 11});
  ExpectNear(t.Forward(), {0, 0, 1});
  t.LookAt({11, 1, 1});
  ExpectNear(t.Forward(), {1, 0, 0});
  EXPECT_NEAR(t.EulerAngles().y, 90, 1e-3f);
  ExpectNear(t.Up(), {0, 1, 0});
  t.LookAt({1, -9, 1});  // straight down: forward still right, up picked sideways
  ExpectNear(t.Forward(), {0, -1, 0});
  // The view direction is parallel to world up here, so only a right angle between up and forward
  // is required, not a particular up.
  EXPECT_NEAR(glm::dot(t.Up(), t.Forward()), 0, 1e-4f);
  const glm::quat before = t.Rotation();
  // The target is the transform's own position, so the direction has zero length and cannot be
  // normalized.
  t.LookAt(t.Position());  // no direction: unchanged
  EXPECT_LT(engine::math::Angle(before, t.Rotation()), 1e-3f);
}

}  // namespace

// The sanitizers see every transform: a destroyed one is freed memory, and reading it is
// reported (in AddressSanitizer builds only; elsewhere the read would pass unseen). The read
// is of the bytes themselves: a member call would meet the vptr check first, which objects to
// the type of what is left, freed or not.
using TransformDeathTest = TransformFixture;
TEST_F(TransformDeathTest, ReadingADestroyedTransformIsReportedUnderAddressSanitizer) {
  if (!engine::kAddressSanitizer) GTEST_SKIP() << "needs an AddressSanitizer build";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Transform& t = Make("gone");
  const volatile unsigned char* bytes = reinterpret_cast<const volatile unsigned char*>(&t);
  engine::DestroyImmediate(&t.GetGameObject());
  EXPECT_DEATH(std::printf("%d\n", bytes[sizeof(Transform) / 2]), "heap-use-after-free");
}
