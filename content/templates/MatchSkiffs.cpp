/*
 * Ties the player and bot components to the two skiff template keys. The templates look up their
 * maker at each build, so this may run before or after their registration, but must precede the
 * first skiff.
 */
#include "content/templates/MatchSkiffs.h"

#include "content/ConfigData.h"
#include "content/templates/MatchTemplates.h"
#include "engine/log/Log.h"
#include "game/ai/SkiffAI.h"
#include "game/match/SkiffPlayer.h"

namespace content {

void RegisterMatchSkiffs(const SkiffConfig& skiffs) {
  SetSkiffComponentMaker(skiffs.PlayerPath, [](engine::GameObject& root) -> SkiffBase* {
    return root.AddComponent<SkiffPlayer>();
  });
  SetSkiffComponentMaker(skiffs.AIPath,
                         [](engine::GameObject& root) -> SkiffBase* { return root.AddComponent<SkiffAI>(); });
}

void RegisterMatchSkiffs() {
  static ConfigData data;  // only the two template keys are read
  if (std::string error = LoadConfigData(DataDir(), data); !error.empty()) {
    engine::Log::Error("match skiffs: " + error);
    // No maker is set then, and skiff templates fall back to a plain SkiffBase.
    return;
  }
  RegisterMatchSkiffs(data.skiff);
}

}  // namespace content
