// Skin, map and shop-skill records over the stored preferences.
#include <gtest/gtest.h>

#include <limits>

#include "game/config/MainConfig.h"
#include "game/config/MapConfig.h"
#include "game/config/ShopSkillConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/shell/EventConst.h"
#include "tests/game/config/ConfigTestSupport.h"

using engine::Prefs;

namespace {

// Builds skin, map, material and shop tables in memory and checks how lookups behave against
// stored preferences. The tables hold what can be chosen, while the chosen index, unlock flag,
// record or level lives in Prefs under a string key. The tests therefore write through a record
// and read the store, or plant a value in the store and read through the record. Much of the
// weight is on indexes outside a table: which are clamped on writing, which give a fallback or
// null on reading, and which publish an event. The fixture starts each test with an empty store
// and event list.
SkiffConfig Skins(std::initializer_list<int> unlockLevels) {
  SkiffConfig c;
  int i = 0;
  for (int level : unlockLevels) {
    SkiffConfigStruct s;
    s.skinPath = "Skin" + std::to_string(i);
    s.airSkinCfg.key = "SkinKey" + std::to_string(i);
    s.airSkinCfg.UnlockLevel = level;
    s.materials.resize(10);
    s.materials[3].color = {0.3f, 0, 0, 1};
    c.SkiffConfigStructs.push_back(s);
    ++i;
  }
  return c;
}

MapConfig Maps(std::initializer_list<int> unlockLevels) {
  MapConfig c;
  for (int level : unlockLevels) {
    MapStruct m;
    m.UnlockLevel = level;
    c.MapStructs.push_back(m);
  }
  // Keys come from positions, so this has to run after the list is filled. Unlock flags and best
  // records are stored under these keys.
  c.RenumberKeys();
  return c;
}

using ConfigTables = test::ConfigFixture;

TEST_F(ConfigTables, SkinIndexClampsStoresAndAlwaysAnnounces) {
  SkiffConfig c = Skins({0, 2, 4, 6});
  EXPECT_EQ(c.SkiffCurrentIndex(), 0);
  // With four skins the valid range is 0 to 3, so -3 becomes 0 and 99 becomes 3. The repeated 2
  // checks that writing an unchanged index still sends an event.
  const std::pair<int, int> cases[] = {{-3, 0}, {99, 3}, {2, 2}, {2, 2}};
  for (auto [written, stored] : cases) {
    c.SetSkiffCurrentIndex(written);
    EXPECT_EQ(Prefs::GetInt("SkiffCurrentIndex", -1), stored) << written;
    EXPECT_EQ(c.SkiffCurrentIndex(), stored);
  }
  ASSERT_EQ(events.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i].first, EventConst::UpdateSkinIndex);
    // The event carries the clamped index, not the one that was asked for.
    EXPECT_EQ(events[i].second, cases[i].second);
  }
  EXPECT_EQ(c.GetSkinPath(), "Skin2");
  // A stored index beyond a shortened list shows the last skin instead of reading past it.
  Prefs::SetInt("SkiffCurrentIndex", 40);
  EXPECT_EQ(c.GetSkinPath(), "Skin3");
}

TEST_F(ConfigTables, OnlyAStoredOneUnlocksASkin) {
  SkiffConfig c = Skins({0, 0, 0});
  Prefs::SetInt("SkinKey0", 1);
  Prefs::SetInt("SkinKey1", 2);
  EXPECT_TRUE(c.SkiffConfigStructs[0].airSkinCfg.isUnLock());
  EXPECT_FALSE(c.SkiffConfigStructs[1].airSkinCfg.isUnLock());
  // Key 0 holds 1 and counts; key 1 holds 2 and key 2 is absent, so neither does.
  EXPECT_EQ(c.GetSkiffSkinLengh(), 1);
  c.SkiffConfigStructs[2].airSkinCfg.SetIsUnLock(true);
  EXPECT_EQ(c.GetSkiffSkinLengh(), 2);
  c.SkiffConfigStructs[2].airSkinCfg.SetIsUnLock(false);
  // Locking writes a 0 instead of deleting the key, which the default of -1 would reveal.
  EXPECT_EQ(Prefs::GetInt("SkinKey2", -1), 0);
}

TEST_F(ConfigTables, MaterialLookups) {
  SkiffConfig skins = Skins({0, 1});
  EXPECT_EQ(skins.GetMaterial(1, 3).color.x, 0.3f);
  // Comparing addresses shows that the lookup returns the table entry itself and not a copy.
  EXPECT_EQ(&skins.GetMaterial(1, 3), &skins.SkiffConfigStructs[1].materials[3]);
  // Out of range: a fallback instead of a read past the table.
  EXPECT_NE(&skins.GetMaterial(5, 3), &skins.SkiffConfigStructs[1].materials[3]);
  // Ten materials make 9 the last valid index, so 10 is the first one past the end.
  EXPECT_NE(&skins.GetMaterial(0, 10), &skins.SkiffConfigStructs[0].materials[9]);

  MainConfig m;
  m.foodMats.resize(10);
  m.bulletMats.resize(10);
  m.foodMats[0].color = {0.5f, 0, 0, 1};
  // Outside 0 to 9 the lookup falls back to the first entry, for too large and negative indexes
  // alike.
  EXPECT_EQ(&m.GetFoodMaterial(12), &m.foodMats[0]);
  EXPECT_EQ(&m.GetFoodMaterial(-1), &m.foodMats[0]);
  EXPECT_EQ(&m.GetFoodMaterial(9), &m.foodMats[9]);
  EXPECT_EQ(&m.GetBulletMaterial(4), &m.bulletMats[4]);
  m.GetFoodPsMaterial(3);  // empty table: a fallback, no crash

  m.uiColors.assign(10, UIColor{});
  m.uiColors[2].LightColor = {0.1f, 0.2f, 0.3f, 1};
  m.materials.resize(10);
  // Copies each light colour into the material at the same index, so both tables are filled to the
  // same length first.
  m.UpdateMaterials();
  EXPECT_EQ(m.GetMaterial(2).color, m.uiColors[2].LightColor);
}

TEST_F(ConfigTables, MapSelectionUnlockAndBestRecord) {
  MapConfig c = Maps({0, 1, 3});
  EXPECT_EQ(c.MapStructs[1].key, "MapStructs1");
  c.SetMapSelectIndex(7);
  // Three maps, so 7 is clamped to 2. Unlike the skin index, this write publishes nothing.
  EXPECT_EQ(c.MapSelectIndex(), 2);
  EXPECT_TRUE(events.empty());
  c.SetMapSelectIndex(1);
  EXPECT_EQ(c.GetCurrentMapStruct(), &c.MapStructs[1]);

  c.SetRecordBestChildCount(25);
  // The record is stored under the key of the selected map with "record" appended.
  EXPECT_EQ(Prefs::GetInt("MapStructs1record", 0), 25);
  EXPECT_EQ(c.MapStructs[1].BestRecord(), 25);
  c.SetRecordBestChildCount(25);
  // Neither the equal 25 nor the lower 12 changes the record; only a higher count can raise it.
  c.SetRecordBestChildCount(12);
  EXPECT_EQ(c.MapStructs[1].BestRecord(), 25);
  EXPECT_EQ(c.MapStructs[0].BestRecord(), 0);

  // As with skins, a stored 2 does not unlock; only 1 does.
  Prefs::SetInt("MapStructs2", 2);
  EXPECT_FALSE(c.MapStructs[2].isUnLock());
  c.MapStructs[2].SetIsUnLock(true);
  EXPECT_EQ(Prefs::GetInt("MapStructs2", 0), 1);
  // An empty map list has no current map, so callers must expect null.
  EXPECT_EQ(MapConfig().GetCurrentMapStruct(), nullptr);
}

TEST_F(ConfigTables, ShopSkillLevels) {
  ShopSkillConfig c;
  c.SkillAttackRanges = {{3, 8, 100, ""}, {3.5f, 9, 200, ""}, {4, 10, 0, ""}};
  c.SkillAttackRates = {{6, 10, 100, ""}};
  const auto range = ShopSkillType::SkillAttackRange;
  // Nothing is stored yet, so the level is 0 and the first row applies.
  EXPECT_EQ(c.GetCurrentSkill(range), &c.SkillAttackRanges[0]);
  c.UpgradeShopSkill(range);
  EXPECT_EQ(Prefs::GetInt("SAttackRC", -1), 1);
  c.UpgradeShopSkill(range);
  EXPECT_TRUE(c.IsMaxIndex(range));
  // Already at the last of three rows, so the level stays at 2 instead of running past the table.
  c.UpgradeShopSkill(range);
  EXPECT_EQ(c.SkillAttackRangeIndex(), 2);
  EXPECT_EQ(c.GetCurrentSkill(range)->value, 4.0f);
  EXPECT_TRUE(events.empty());

  c.SetSkillAttackRateIndex(5);
  // A table with one row clamps 5 to 0, and that single level is also the maximum.
  EXPECT_EQ(Prefs::GetInt("SARateC", -1), 0);
  EXPECT_TRUE(c.IsMaxIndex(ShopSkillType::SkillAttackRate));
  c.SetSkillOfflineRewardIndex(3);  // empty table: stores -1, reads no skill
  EXPECT_EQ(Prefs::GetInt("SAttachRC", 0), -1);
  EXPECT_EQ(c.GetCurrentSkill(ShopSkillType::SkillOfflineReward), nullptr);

  // A value outside the enumeration gets neutral answers: index 0, no skill, not at the maximum.
  // The upgrade must simply return.
  const auto bogus = static_cast<ShopSkillType>(7);
  EXPECT_EQ(c.GetCurentIndex(bogus), 0);
  EXPECT_EQ(c.GetCurrentSkill(bogus), nullptr);
  EXPECT_FALSE(c.IsMaxIndex(bogus));
  c.UpgradeShopSkill(bogus);

  // A level stored beyond a shortened table reads as the last level, and is not max
  // until the next upgrade brings it back into the table.
  Prefs::SetInt("SAttackRC", 9);
  EXPECT_EQ(c.GetCurrentSkill(range), &c.SkillAttackRanges[2]);
  EXPECT_FALSE(c.IsMaxIndex(range));
  c.UpgradeShopSkill(range);
  EXPECT_TRUE(c.IsMaxIndex(range));
}

// Found by fuzzing stored values: a stored level at the int maximum overflowed on its way
// up (IsMaxIndex, UpgradeShopSkill), and one level up stored the int minimum.
TEST_F(ConfigTables, ShopSkillLevelAtTheIntMaximum) {
  ShopSkillConfig c;
  c.SkillAttackRanges = {{3, 8, 100, ""}, {3.5f, 9, 200, ""}, {4, 10, 0, ""}};
  const auto range = ShopSkillType::SkillAttackRange;
  Prefs::SetInt("SAttackRC", std::numeric_limits<int>::max());
  // The raw stored level is compared with the last index, 2, so a level far above it does not
  // count as the maximum.
  EXPECT_FALSE(c.IsMaxIndex(range));
  EXPECT_EQ(c.GetCurrentSkill(range), &c.SkillAttackRanges[2]);
  // One step up from the int maximum has to end at the last row, 2, and not wrap to a negative
  // level.
  c.UpgradeShopSkill(range);
  EXPECT_EQ(c.SkillAttackRangeIndex(), 2);
  EXPECT_TRUE(c.IsMaxIndex(range));
}

}  // namespace
