// The match's pooled pieces have no loop calls of their own (the match steps them); one
// derived from them that adds a FixedUpdate gets it from the scene.
#include <gtest/gtest.h>

#include "game/match/BulletBase.h"
#include "game/match/Event_OnContact.h"
#include "game/match/FoodBase.h"
#include "game/match/ParsystemRes.h"
#include "game/match/ShadowBase.h"
#include "game/match/SkiffChild.h"
#include "game/match/SkinBase.h"
#include "tests/support/LoopCallsCheck.h"

namespace {

template <class Base>
class PooledLoopCalls : public ::testing::Test {};
using Pooled =
    ::testing::Types<FoodBase, ShadowBase, SkiffChild, Event_OnContact, ParsystemRes, SkinBase, BulletBase>;
TYPED_TEST_SUITE(PooledLoopCalls, Pooled);

TYPED_TEST(PooledLoopCalls, SteppedByTheSceneOnlyWhenADerivedTypeAddsAStep) {
  test::ExpectADerivedFixedUpdateCalled<TypeParam>(0);
}

}  // namespace
