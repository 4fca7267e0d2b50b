/*
 * Joins the app version and two GameConst numbers into one label, so "1.2" with kind 3 and
 * platform 1 reads "V1.2_K3_P1"; an object without a Text stays as it is.
 */
#include "game/shell/GetVersionText.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "game/shell/GameConst.h"

std::string GetVersionText::VersionText(std::string_view appVersion) {
  return "V" + std::string(appVersion) + "_K" + std::to_string(GameConst::GameKind) + "_P" +
         std::to_string(GameConst::Platfrom);
}

void GetVersionText::Awake() {
  if (auto* text = GetGameObject().GetComponent<engine::Text>())
    text->SetText(VersionText(GameConst::AppVersion));
}
