#include "content/templates/MatchSkiffs.h"

#include "ai/SkiffAI.h"
#include "content/ConfigData.h"
#include "content/templates/MatchTemplates.h"
#include "engine/log/Log.h"
#include "match/SkiffPlayer.h"

namespace content {

void RegisterMatchSkiffs() {
  static ConfigData data;  // only the two template keys are read
  static bool loaded = false;
  if (!loaded) {
    if (std::string error = LoadConfigData(DataDir(), data); !error.empty()) {
      engine::Log::Error("match skiffs: " + error);
      return;
    }
    loaded = true;
  }
  SetSkiffComponentMaker(data.skiff.PlayerPath, [](engine::GameObject& root) -> SkiffBase* {
    return root.AddComponent<SkiffPlayer>();
  });
  SetSkiffComponentMaker(data.skiff.AIPath, [](engine::GameObject& root) -> SkiffBase* {
    return root.AddComponent<SkiffAI>();
  });
}

}  // namespace content
