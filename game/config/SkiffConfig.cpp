// Skin selection and unlock flags over the stored preferences.
#include "game/config/SkiffConfig.h"

#include <algorithm>
#include <string>

#include "engine/prefs/Prefs.h"
#include "game/config/ConfigLog.h"
#include "game/config/StoredValues.h"
#include "game/core/EventDispatch.h"
#include "game/shell/EventConst.h"

bool AirSkinCfg::isUnLock() const { return engine::Prefs::GetInt(key, 0) == 1; }

void AirSkinCfg::SetIsUnLock(bool unlocked) const { StoredValues::WriteInt(key, unlocked ? 1 : 0); }

// Returned as stored, so it may lie outside the list; GetSkinPath clamps it before use.
int SkiffConfig::SkiffCurrentIndex() const { return engine::Prefs::GetInt(kCurrentIndexKey, 0); }

void SkiffConfig::SetSkiffCurrentIndex(int index) const {
  const int count = static_cast<int>(SkiffConfigStructs.size());
  // The order of the two clamps matters: with no skins the first gives -1 and the second lifts it
  // to 0.
  if (index >= count) index = count - 1;
  if (index <= 0) index = 0;
  StoredValues::WriteInt(kCurrentIndexKey, index);
  // Announced after the write, so a listener that reads SkiffCurrentIndex gets the new value.
  EventDispatchSync::EventDispatch::Dispatch<int32_t>(EventConst::UpdateSkinIndex, index);
}

// Counts flags, whichever skins they belong to: with 0, 1 and 3 unlocked the result is 3. Each
// call reads the preferences once per skin.
int SkiffConfig::GetSkiffSkinLengh() const {
  return static_cast<int>(std::count_if(SkiffConfigStructs.begin(), SkiffConfigStructs.end(),
                                        [](const SkiffConfigStruct& s) { return s.airSkinCfg.isUnLock(); }));
}

const std::string& SkiffConfig::GetSkinPath() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string kNone;
  if (SkiffConfigStructs.empty()) return kNone;
  // A stored index beyond the list (a shortened list in a later version) shows the last skin.
  const int index = std::clamp(SkiffCurrentIndex(), 0, static_cast<int>(SkiffConfigStructs.size()) - 1);
  return SkiffConfigStructs[static_cast<size_t>(index)].skinPath;
}

// The result is the table's own entry, so changing it changes the skin's colour; it must not be
// held while the lists are resized.
Material& SkiffConfig::GetMaterial(int skinIndex, int colorIndex) {
  if (skinIndex >= 0 && skinIndex < static_cast<int>(SkiffConfigStructs.size())) {
    auto& mats = SkiffConfigStructs[static_cast<size_t>(skinIndex)].materials;
    if (colorIndex >= 0 && colorIndex < static_cast<int>(mats.size()))
      return mats[static_cast<size_t>(colorIndex)];
  }
  ConfigLog::Error("SkiffConfig.GetMaterial: no material for skin " + std::to_string(skinIndex) +
                   ", colour " + std::to_string(colorIndex));
  // One white material serves every failed lookup, so a change made to it shows in later ones too.
  static Material fallback;
  return fallback;
}
