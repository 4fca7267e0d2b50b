// Delegates: identity by {target, method}, lambdas by copy, calls on destroyed targets,
// and ordered multicast.
#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/core/Delegate.h"
#include "engine/object/GameObject.h"

namespace {

// A plain target with no engine lifetime. Counters can share one log, so the entries show the
// order of calls across targets: Hit(1) on "a" writes "a1", Other(1) writes "ao1".
struct Counter {
  std::vector<std::string>* log;
  std::string name;
  void Hit(int v) { log->push_back(name + std::to_string(v)); }
  void Other(int v) { log->push_back(name + "o" + std::to_string(v)); }
  int Twice(int v) const { return 2 * v; }
};

int FreeTriple(int v) { return 3 * v; }
int FreeQuad(int v) { return 4 * v; }

using IntAction = engine::Delegate<void(int)>;

TEST(Delegate, IdentityIsTargetAndMethod) {
  std::vector<std::string> log;
  Counter a{&log, "a"}, b{&log, "b"};
  EXPECT_EQ(engine::Bind(&a, &Counter::Hit), engine::Bind(&a, &Counter::Hit));
  EXPECT_NE(engine::Bind(&a, &Counter::Hit), engine::Bind(&b, &Counter::Hit));
  EXPECT_NE(engine::Bind(&a, &Counter::Hit), engine::Bind(&a, &Counter::Other));
  EXPECT_EQ(engine::Bind(&a, &Counter::Twice)(5), 10);

  // A free function has no target, so the function itself decides equality.
  engine::Delegate<int(int)> f = FreeTriple;
  EXPECT_EQ(f, engine::Delegate<int(int)>(FreeTriple));
  EXPECT_NE(f, engine::Delegate<int(int)>(FreeQuad));
  EXPECT_EQ(f(2), 6);

  IntAction empty;
  EXPECT_FALSE(empty);
  EXPECT_EQ(empty, IntAction(nullptr));
  EXPECT_NE(empty, engine::Bind(&a, &Counter::Hit));
  empty(1);  // calling nothing is harmless
  // Binding a null target gives the empty delegate, not one that would call through null.
  EXPECT_EQ(engine::Bind(static_cast<Counter*>(nullptr), &Counter::Hit), IntAction{});
}

TEST(Delegate, LambdasEqualOnlyTheirCopies) {
  int n = 0;
  IntAction l1 = [&n](int v) { n += v; };
  IntAction copy = l1;
  // Same text and same capture as l1, yet a separate closure, so it compares unequal. To remove a
  // lambda from a multicast later, keep a copy of the delegate.
  IntAction l2 = [&n](int v) { n += v; };
  EXPECT_EQ(l1, copy);
  EXPECT_NE(l1, l2);
  copy(4);
  EXPECT_EQ(n, 4);
}

// A Behaviour, so a delegate bound to it can tell when it has been destroyed. Value adds one so
// that a real call, Value(1) = 2, differs from the default result 0.
struct Target : engine::Behaviour {
  int hits = 0;
  void Hit(int v) { hits += v; }
  int Value(int v) { return v + 1; }
};

TEST(Delegate, CallOnDestroyedObjectDoesNothing) {
  engine::App app{std::make_unique<engine::HeadlessBackend>(50)};
  auto* t = engine::GameObject::Create("t")->AddComponent<Target>();
  IntAction d = engine::Bind(t, &Target::Hit);
  auto v = engine::Bind(t, &Target::Value);
  d(2);
  EXPECT_EQ(t->hits, 2);
  engine::Destroy(&t->GetGameObject());
  // Destruction takes effect during the frame, so the target counts as gone only after it. From
  // here t dangles and only the delegates may be used.
  app.Frame();
  d(3);                // target gone: no call, no crash under ASan
  EXPECT_EQ(v(1), 0);  // and a default result
}

TEST(Multicast, KeepsOrderRemovesLastEqualAndCallsSnapshot) {
  std::vector<std::string> log;
  Counter a{&log, "a"}, b{&log, "b"};
  engine::Multicast<void(int)> m;
  m += engine::Bind(&a, &Counter::Hit);
  m += engine::Bind(&b, &Counter::Hit);
  m += engine::Bind(&a, &Counter::Hit);
  m += IntAction{};  // ignored
  EXPECT_EQ(m.Count(), 3u);
  m(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a1"}));

  // From a, b, a this leaves a, b; removing the first match would leave b, a, which the log would
  // show.
  m -= engine::Bind(&a, &Counter::Hit);  // the last a goes
  log.clear();
  m(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "b2"}));

  // A handler that empties the list while it runs: the current call still reaches everyone.
  engine::Multicast<void(int)> n;
  // Captures n by reference and empties it in mid-call. The call works on a snapshot, so b is
  // still reached, and n is empty afterwards.
  n += [&](int) { n.Clear(); };
  n += engine::Bind(&b, &Counter::Hit);
  log.clear();
  n(3);
  EXPECT_EQ(log, (std::vector<std::string>{"b3"}));
  EXPECT_FALSE(n);

  // Adding joins the lists left before right and keeps duplicates: a, then m's a and b.
  auto sum = engine::Multicast<void(int)>(engine::Bind(&a, &Counter::Hit)) + m;
  log.clear();
  sum(4);
  EXPECT_EQ(log, (std::vector<std::string>{"a4", "a4", "b4"}));
}

}  // namespace

namespace {

struct Record {
  int v = 0;
};
struct RecordSink {
  int got = 0;
  void On(const Record& r) { got += r.v; }
};

TEST(Delegate, ConvertsToACompatibleSignatureKeepingIdentity) {
  RecordSink s;
  // On takes a const reference while this delegate passes by value, so the types differ and a
  // conversion takes place.
  engine::Delegate<void(Record)> byValue = engine::Bind(&s, &RecordSink::On);
  // Two separate conversions of the same binding stay equal. If the conversion wrapped the call in
  // a new lambda, they would differ, and a converted handler could not be found again by equality.
  EXPECT_EQ(byValue, engine::Delegate<void(Record)>(engine::Bind(&s, &RecordSink::On)));
  byValue(Record{3});
  EXPECT_EQ(s.got, 3);
}

}  // namespace
