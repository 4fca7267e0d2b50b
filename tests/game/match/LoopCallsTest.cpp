// The match's pooled pieces have no loop calls of their own (the match steps them); one
// derived from them that adds a FixedUpdate gets it from the scene.
#include <gtest/gtest.h>

#include "match/BulletBase.h"
#include "match/Event_OnContact.h"
#include "match/FoodBase.h"
#include "match/ParsystemRes.h"
#include "match/ShadowBase.h"
#include "match/SkiffChild.h"
#include "match/SkinBase.h"
#include "support/LoopCallsCheck.h"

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
