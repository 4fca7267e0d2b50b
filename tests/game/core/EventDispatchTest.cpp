// The event bus: typing per id, boxed payloads, callback identity, re-entrant delivery
// over the live list, and exceptions reaching the publisher.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/EventDispatch.h"

using EventDispatchSync::Dispatcher;
using EventDispatchSync::EventDispatch;

namespace {

struct Listener {
  std::vector<std::string>* log;
  std::string name;
  void OnInt(int v) { log->push_back(name + ":i" + std::to_string(v)); }
  void OnFloat(float v) { log->push_back(name + ":f" + std::to_string(static_cast<int>(v))); }
  void OnBool(bool v) { log->push_back(name + ":b" + std::to_string(v)); }
  void OnBoxed(Boxed v) { log->push_back(name + ":o" + std::to_string(v.As<int>())); }
};

struct Bus : ::testing::Test {
  std::vector<std::string> log;
  Listener a{&log, "A"}, b{&log, "B"}, c{&log, "C"};
  void SetUp() override { EventDispatch::Clear(); }
  void TearDown() override { EventDispatch::Clear(); }
};

TEST_F(Bus, DeliversInOrderToReceiversOfExactlyThePayloadType) {
  EventDispatch::Dispatch(7, 1);  // nobody listens: nothing happens
  EXPECT_TRUE(EventDispatch::RegisterReceiver<int>(7, engine::Bind(&a, &Listener::OnInt)));
  EXPECT_TRUE(EventDispatch::RegisterReceiver<int>(7, engine::Bind(&b, &Listener::OnInt)));
  EXPECT_TRUE(EventDispatch::RegisterReceiver<int>(7, engine::Bind(&c, &Listener::OnInt)));
  EventDispatch::Dispatch(7, 5);
  EXPECT_EQ(log, (std::vector<std::string>{"A:i5", "B:i5", "C:i5"}));

  log.clear();
  EventDispatch::RegisterReceiver<float>(8, engine::Bind(&a, &Listener::OnFloat));
  EventDispatch::RegisterReceiver<bool>(8, engine::Bind(&b, &Listener::OnBool));
  EventDispatch::Dispatch(8, 2.0f);
  EventDispatch::Dispatch(8, 3);  // an int reaches neither: no conversion is tried
  EXPECT_EQ(log, (std::vector<std::string>{"A:f2"}));
  EXPECT_EQ(*EventDispatch::GetType(8), typeid(float));  // the first registration's type
}

TEST_F(Bus, BoxedPayloadIsItsOwnType) {
  EventDispatch::RegisterReceiver<Boxed>(104, engine::Bind(&a, &Listener::OnBoxed));
  EventDispatch::RegisterReceiver<int>(104, engine::Bind(&b, &Listener::OnInt));
  EventDispatch::Dispatch<Boxed>(104, Boxed(0));
  EventDispatch::Dispatch(104, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"A:o0", "B:i1"}));

  // Untyped delivery: every receiver unboxes to its own type; a mismatch is an invalid cast.
  log.clear();
  Dispatcher d;
  d.RegisterReceiver<int>(1, engine::Bind(&a, &Listener::OnInt));
  d.RegisterReceiver<Boxed>(1, engine::Bind(&b, &Listener::OnBoxed));
  d.Dispatch(1, Boxed(9), typeid(int));
  EXPECT_EQ(log, (std::vector<std::string>{"A:i9", "B:o9"}));
  EXPECT_THROW(d.Dispatch(1, Boxed(std::string("x")), typeid(int)), std::bad_any_cast);
}

TEST_F(Bus, RegistrationIdentityAndTypeRecord) {
  EXPECT_FALSE(EventDispatch::RegisterReceiver<int>(3, Dispatcher::Action<int>{}));
  EXPECT_EQ(EventDispatch::GetType(3), nullptr);

  EXPECT_TRUE(EventDispatch::RegisterReceiver<int>(3, engine::Bind(&a, &Listener::OnInt)));
  // A separately made callback of the same method on the same object is the same receiver.
  EXPECT_FALSE(EventDispatch::RegisterReceiver<int>(3, engine::Bind(&a, &Listener::OnInt)));
  EventDispatch::Dispatch(3, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"A:i1"}));

  // Unregistering under another payload type removes nothing.
  EventDispatch::UnRegisterReceiver<float>(3, engine::Bind(&a, &Listener::OnFloat));
  EventDispatch::UnRegisterReceiver<int>(3, engine::Bind(&b, &Listener::OnInt));  // not registered
  EXPECT_EQ(*EventDispatch::GetType(3), typeid(int));

  EventDispatch::UnRegisterReceiver<int>(3, engine::Bind(&a, &Listener::OnInt));
  EXPECT_EQ(EventDispatch::GetType(3), nullptr);
  EXPECT_TRUE(EventDispatch::RegisterReceiver<bool>(3, engine::Bind(&a, &Listener::OnBool)));
  EXPECT_EQ(*EventDispatch::GetType(3), typeid(bool));

  // The recorded type outlives registrations of other types while the list is not empty.
  EventDispatch::RegisterReceiver<int>(3, engine::Bind(&b, &Listener::OnInt));
  EventDispatch::UnRegisterReceiver<bool>(3, engine::Bind(&a, &Listener::OnBool));
  EXPECT_EQ(*EventDispatch::GetType(3), typeid(bool));
}

TEST_F(Bus, DeliveryWalksTheLiveList) {
  // Registered during delivery: called in the same delivery.
  Dispatcher::Action<int> adder = [&](int v) {
    log.push_back("adder");
    EventDispatch::RegisterReceiver<int>(1, engine::Bind(&b, &Listener::OnInt));
    (void)v;
  };
  EventDispatch::RegisterReceiver<int>(1, adder);
  EventDispatch::Dispatch(1, 4);
  EXPECT_EQ(log, (std::vector<std::string>{"adder", "B:i4"}));

  // Removing itself during delivery: the receiver behind moves up and is passed over.
  log.clear();
  EventDispatch::Clear();
  Dispatcher::Action<int> self;
  self = [&](int) {
    log.push_back("self");
    EventDispatch::UnRegisterReceiver<int>(2, self);
  };
  EventDispatch::RegisterReceiver<int>(2, self);
  EventDispatch::RegisterReceiver<int>(2, engine::Bind(&a, &Listener::OnInt));
  EventDispatch::RegisterReceiver<int>(2, engine::Bind(&c, &Listener::OnInt));
  EventDispatch::Dispatch(2, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"self", "C:i1"}));

  // A nested dispatch runs to completion before the outer one continues.
  log.clear();
  EventDispatch::RegisterReceiver<bool>(5, [&](bool) { EventDispatch::Dispatch(2, 9); });
  EventDispatch::RegisterReceiver<bool>(5, engine::Bind(&b, &Listener::OnBool));
  EventDispatch::Dispatch(5, true);
  EXPECT_EQ(log, (std::vector<std::string>{"A:i9", "C:i9", "B:b1"}));
}

TEST_F(Bus, ExceptionReachesPublisherAndStopsTheDelivery) {
  EventDispatch::RegisterReceiver<int>(6, [](int) { throw std::runtime_error("boom"); });
  EventDispatch::RegisterReceiver<int>(6, engine::Bind(&a, &Listener::OnInt));
  EXPECT_THROW(EventDispatch::Dispatch(6, 1), std::runtime_error);
  EXPECT_TRUE(log.empty());
}

}  // namespace
