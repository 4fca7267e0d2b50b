/*
 * Checks that the stored scalars, records and linked lists keep their values in memory and their
 * preference keys in step. The objects write through a counting storage, while the tests look at
 * the raw keys through Prefs. To prove that the stored form is complete, a second object is often
 * initialised under the same key and compared with the first. An object needs Init with a storage
 * and a key before its values are used, and a scalar's own default is set before that.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefsStore.h"
#include "engine/prefs/Prefs.h"
#include "game/config/storage/SLinkList.h"
#include "game/config/storage/SStruct.h"

using namespace TarvoBasic::Common;
using engine::Prefs;

namespace {

// Counts writes on top of the engine's preferences.
class CountingStorage : public PrefsStorage {
 public:
  // Counts the set calls that reach the storage, so a scalar that skips an unchanged value leaves
  // it alone. Deletes are not counted.
  int writes = 0;
  void SetInt(const std::string& k, int v) override { ++writes, PrefsStorage::SetInt(k, v); }
  void SetFloat(const std::string& k, float v) override { ++writes, PrefsStorage::SetFloat(k, v); }
  void SetSrting(const std::string& k, const std::string& v) override {
    ++writes, PrefsStorage::SetSrting(k, v);
  }
};

struct Item : SStruct {
  std::unique_ptr<SInt> Count;
  std::unique_ptr<SString> Name;
  // Each name is joined to the record's own key with an underscore, so an Item at "Hero_Bag_0"
  // keeps its count under "Hero_Bag_0_Count".
  void Describe(SFields& f) override {
    f.Member("Count", Count, SDefAttribute(5));
    f.Member("Name", Name, SDefAttribute("none"));
  }
};

// Mixes scalars, a list and a plain int. The int stands in the middle so that a test can see
// whether the members after it are still set up.
struct Hero : SStruct {
  std::unique_ptr<SFloat> Speed;
  int notStored = 0;
  std::unique_ptr<SLinkList<Item>> Bag;
  std::unique_ptr<SInt> Level;
  void Describe(SFields& f) override {
    f.Member("Speed", Speed, SDefAttribute(1.5f));
    f.Member("notStored", notStored);
    f.Member("Bag", Bag);
    f.Member("Level", Level);
  }
};

class StorageTest : public ::testing::Test {
 protected:
  // An empty store for each test, so that list elements are numbered from 0 and the expected keys
  // hold.
  void SetUp() override { Prefs::Use(std::make_unique<engine::MemoryPrefsStore>()); }
  void TearDown() override { Prefs::Use(nullptr); }

  // Reads the list back from the store and answers its element keys, checking that
  // the stored back links mirror the forward chain.
  std::vector<std::string> Reread(const std::string& key) {
    SLinkList<SInt> again;
    again.Init(&store, key);
    std::vector<std::string> keys;
    for (auto* e : again.ToList()) keys.push_back(e->Key());
    // Count is kept apart from the chain, so it is compared with the number of elements actually
    // walked.
    EXPECT_EQ(again.Count, static_cast<int>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
      // "-" is what a missing key answers: the first element must have no "_p" and the last no
      // "_n". In Bag_2, Bag_0, Bag_1 the middle one has Bag_2 as "_p" and Bag_1 as "_n".
      EXPECT_EQ(Prefs::GetString(keys[i] + "_p", "-"), i ? keys[i - 1] : "-") << keys[i];
      EXPECT_EQ(Prefs::GetString(keys[i] + "_n", "-"), i + 1 < keys.size() ? keys[i + 1] : "-") << keys[i];
    }
    return keys;
  }
  // The order in memory, to set against the stored order that Reread gives.
  std::vector<std::string> Keys(const SLinkList<SInt>& list) {
    std::vector<std::string> keys;
    for (auto* e : list.ToList()) keys.push_back(e->Key());
    return keys;
  }

  CountingStorage store;
};

TEST_F(StorageTest, ScalarReadsDefaultWritesOnChangeAndDeletesBackToDefault) {
  SInt v;
  v.SetDef(7);
  v.Init(&store, "Lives");
  EXPECT_EQ(v.Value(), 7);
  EXPECT_FALSE(Prefs::HasKey("Lives"));

  // Equal to the current value, so nothing is written and the key stays absent.
  v.SetValue(7);
  EXPECT_EQ(store.writes, 0);
  v.SetValue(9);
  EXPECT_EQ(store.writes, 1);
  EXPECT_EQ(Prefs::GetInt("Lives"), 9);

  SString s;
  s.Init(&store, "Nick");
  s.SetValue("");
  EXPECT_EQ(store.writes, 1);
  s.SetValue("ann");
  EXPECT_EQ(Prefs::GetString("Nick"), "ann");

  // Removes the key but leaves the object usable: it falls back to the default 7, not to 0.
  v.Delete();
  EXPECT_EQ(v.Value(), 7);
  EXPECT_FALSE(Prefs::HasKey("Lives"));
}

TEST_F(StorageTest, RecordMembersLiveUnderFieldKeysWithDefaults) {
  std::vector<std::string> errors;
  int cb = engine::Log::AddCallback([&](engine::LogSeverity s, std::string_view m) {
    if (s == engine::LogSeverity::Error) errors.emplace_back(m);
  });
  // Stored before Init, so the 3.0 has to win over the declared default of 1.5.
  Prefs::SetFloat("Hero_Speed", 3.0f);
  Hero hero;
  hero.Init(&store, "Hero");
  // The callback holds a reference to the local `errors`, so it is removed before an ASSERT can
  // leave the test early.
  engine::Log::RemoveCallback(cb);

  EXPECT_EQ(errors, std::vector<std::string>{"notStored no suppot!"});
  ASSERT_TRUE(hero.Speed && hero.Bag && hero.Level);  // members after the bad one are still read
  EXPECT_FLOAT_EQ(hero.Speed->Value(), 3.0f);
  EXPECT_EQ(hero.Level->Value(), 0);

  Item& sword = hero.Bag->AddLast();
  EXPECT_EQ(sword.Count->Value(), 5);
  EXPECT_EQ(sword.Name->Value(), "none");
  sword.Count->SetValue(2);
  EXPECT_EQ(Prefs::GetInt("Hero_Bag_0_Count"), 2);

  // A second record under the same key has only the store to learn the count of 2 from.
  Hero again;
  again.Init(&store, "Hero");
  ASSERT_EQ(again.Bag->Count, 1);
  EXPECT_EQ(again.Bag->ToList()[0]->Count->Value(), 2);

  // Deleting the record also deletes its list, the list's elements and their members.
  again.Delete();
  EXPECT_FALSE(Prefs::HasKey("Hero_Speed"));
  EXPECT_FALSE(Prefs::HasKey("Hero_Bag_0_Count"));
  EXPECT_FALSE(Prefs::HasKey("Hero_Bag_Origin"));
  EXPECT_FLOAT_EQ(again.Speed->Value(), 1.5f);
}

TEST_F(StorageTest, ListLayoutAndRereadAfterAddsAndRemoves) {
  SLinkList<SInt> bag;
  bag.Init(&store, "Bag");
  bag.AddLast().SetValue(10);
  bag.AddLast().SetValue(11);
  EXPECT_EQ(Prefs::GetString("Bag_Origin"), "Bag_0");
  // The next free number, not the count: elements 0 and 1 exist, so 2 comes next.
  EXPECT_EQ(Prefs::GetInt("Bag_MaxId"), 2);
  EXPECT_EQ(Prefs::GetInt("Bag_0"), 10);
  EXPECT_EQ(Prefs::GetInt("Bag_1"), 11);
  EXPECT_EQ(Reread("Bag"), (std::vector<std::string>{"Bag_0", "Bag_1"}));

  // The new element takes number 2 although it goes to the front; a key tells the order of
  // creation, not the place.
  bag.AddFirst();
  EXPECT_EQ(Reread("Bag"), (std::vector<std::string>{"Bag_2", "Bag_0", "Bag_1"}));

  // Kept across the next removal: removing another element must leave this pointer valid.
  SInt* first = bag.ToList()[0];
  bag.Remove(*bag.ToList()[1]);  // middle
  EXPECT_FALSE(Prefs::HasKey("Bag_0"));
  EXPECT_EQ(Reread("Bag"), (std::vector<std::string>{"Bag_2", "Bag_1"}));
  // With the head gone, the origin passes to Bag_1, which must also lose its link back.
  bag.Remove(*first);
  EXPECT_EQ(Prefs::GetString("Bag_Origin"), "Bag_1");
  EXPECT_FALSE(Prefs::HasKey("Bag_1_p"));
  EXPECT_FALSE(Prefs::HasKey("Bag_2_n"));
  EXPECT_EQ(Reread("Bag"), (std::vector<std::string>{"Bag_1"}));

  SInt stranger;
  stranger.Init(&store, "Other");
  // An element that is not in the list leaves it unchanged.
  bag.Remove(stranger);
  EXPECT_EQ(bag.Count, 1);

  bag.Remove(*bag.ToList()[0]);
  EXPECT_EQ(bag.Count, 0);
  EXPECT_FALSE(Prefs::HasKey("Bag_Origin"));
  EXPECT_EQ(bag.Last(), nullptr);
  // Numbers are never handed out twice, even after the list emptied.
  EXPECT_EQ(bag.AddLast().Key(), "Bag_3");
  EXPECT_EQ(Reread("Bag"), (std::vector<std::string>{"Bag_3"}));
}

TEST_F(StorageTest, MoveToAndSwitchKeepChainEndsAndStoreConsistent) {
  // `act` gets the elements in order of creation, so e[i] is always L_i; `order` is the chain
  // expected afterwards.
  struct Case {
    const char* what;
    std::function<void(SLinkList<SInt>&, std::vector<SInt*>&)> act;
    std::vector<std::string> order;
  };
  // MoveTo places the element before the one that stood at the index before the move: L_0 to index
  // 3 lands in front of L_3, giving L_1, L_2, L_0, L_3. Index 4 of four elements changes nothing.
  std::vector<Case> cases = {
      {"move last to front", [](auto& l, auto& e) { l.MoveTo(*e[3], 0); }, {"L_3", "L_0", "L_1", "L_2"}},
      {"move first before last", [](auto& l, auto& e) { l.MoveTo(*e[0], 3); }, {"L_1", "L_2", "L_0", "L_3"}},
      {"move to own place", [](auto& l, auto& e) { l.MoveTo(*e[1], 1); }, {"L_0", "L_1", "L_2", "L_3"}},
      {"move before own successor",
       [](auto& l, auto& e) { l.MoveTo(*e[1], 2); },
       {"L_0", "L_1", "L_2", "L_3"}},
      {"move past the end", [](auto& l, auto& e) { l.MoveTo(*e[0], 4); }, {"L_0", "L_1", "L_2", "L_3"}},
      {"switch neighbours", [](auto& l, auto& e) { l.Switch(*e[1], *e[2]); }, {"L_0", "L_2", "L_1", "L_3"}},
      {"switch neighbours reversed",
       [](auto& l, auto& e) { l.Switch(*e[3], *e[2]); },
       {"L_0", "L_1", "L_3", "L_2"}},
      {"switch the ends", [](auto& l, auto& e) { l.Switch(*e[0], *e[3]); }, {"L_3", "L_1", "L_2", "L_0"}},
      {"switch with itself", [](auto& l, auto& e) { l.Switch(*e[2], *e[2]); }, {"L_0", "L_1", "L_2", "L_3"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, Init would read back the previous case's list and the numbering would go on
    // from there.
    Prefs::DeleteAll();
    SLinkList<SInt> list;
    list.Init(&store, "L");
    for (int i = 0; i < 4; ++i) list.AddLast();
    std::vector<SInt*> e = list.ToList();
    c.act(list, e);
    // The order is checked in memory, at both ends, in the stored origin and by a full reread, as
    // a relinking mistake may show in only one of them.
    EXPECT_EQ(Keys(list), c.order);
    EXPECT_EQ(list.First()->Key(), c.order.front());
    EXPECT_EQ(list.Last()->Key(), c.order.back());
    EXPECT_EQ(Prefs::GetString("L_Origin"), c.order.front());
    EXPECT_EQ(Reread("L"), c.order);
    // The list goes on working from its new ends.
    list.AddLast();
    // Four elements used the numbers 0 to 3, so the one added last is L_4 and this one is L_5.
    list.AddFirst();
    auto grown = Reread("L");
    ASSERT_EQ(grown.size(), 6u);
    EXPECT_EQ(grown[0], "L_5");
    EXPECT_EQ(grown[5], "L_4");
  }

  SLinkList<SInt> two;
  two.Init(&store, "T");
  SInt& a = two.AddLast();
  SInt& b = two.AddLast();
  SInt outsider;
  outsider.Init(&store, "X");
  // Neither call may touch the chain when one element is not part of it.
  two.Switch(a, outsider);
  two.MoveTo(outsider, 0);
  EXPECT_EQ(Reread("T"), (std::vector<std::string>{"T_0", "T_1"}));
  // With two elements, both are neighbours and ends at once, so the links between them and the
  // origin all change together.
  two.Switch(a, b);
  EXPECT_EQ(Reread("T"), (std::vector<std::string>{"T_1", "T_0"}));
}

TEST_F(StorageTest, ListQueriesAndChainThatLinksBackStopsReading) {
  SLinkList<SInt> list;
  list.Init(&store, "Q");
  for (int i = 0; i < 3; ++i) list.AddLast().SetValue(i * 10);
  EXPECT_EQ(list.Find([](SInt& v) { return v.Value() == 20; })->Key(), "Q_2");
  EXPECT_EQ(list.Find([](SInt& v) { return v.Value() == 99; }), nullptr);
  int seen = 0;
  // Returning false stops the walk: the first call gives 1 < 2 and goes on, the second ends it
  // before the third element.
  list.ForEach([&](SInt&) { return ++seen < 2; });
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(list.GetNode(2)->Key(), "Q_2");
  EXPECT_EQ(list.GetNode(3), nullptr);

  // The last element now points back to the first. Reading has to stop at an element it already
  // has, giving 3, or it would never end.
  Prefs::SetString("Q_2_n", "Q_0");  // a damaged store
  SLinkList<SInt> damaged;
  damaged.Init(&store, "Q");
  EXPECT_EQ(damaged.Count, 3);

  // Unlike removing the elements one by one, this also drops the number counter.
  list.Delete();
  EXPECT_FALSE(Prefs::HasKey("Q_Origin"));
  EXPECT_FALSE(Prefs::HasKey("Q_MaxId"));
  EXPECT_FALSE(Prefs::HasKey("Q_1"));
  EXPECT_FALSE(Prefs::HasKey("Q_0_n"));
  EXPECT_EQ(list.Count, 0);
}

}  // namespace
