// The player's place at the end of a match.
#include "game/shell/RoundEnd.h"

#include <algorithm>
#include <vector>

#include "game/match/FactoryMgr.h"
#include "game/match/GameLogic.h"
#include "game/match/SkiffBase.h"

std::optional<PlayerPlace> PlacePlayer(const GameLogic& logic) {
  if (!logic.factoryMgr) return std::nullopt;
  std::vector<const SkiffBase*> skiffs;
  // References whose skiff is gone are skipped and take no place in the ranking.
  for (const auto& ref : logic.factoryMgr->skiffPoolList)
    if (const SkiffBase* s = ref.Get()) skiffs.push_back(s);
  // Highest score first; stable, so ties keep the list's order.
  std::stable_sort(skiffs.begin(), skiffs.end(),
                   [](const SkiffBase* a, const SkiffBase* b) { return a->Score() > b->Score(); });
  auto it = std::find_if(skiffs.begin(), skiffs.end(), [](const SkiffBase* s) { return s->IsPlayer; });
  if (it == skiffs.end()) return std::nullopt;
  const SkiffBase& player = **it;
  // The distance from the front is the zero-based rank: scores 5, 9, 5 with the player last sort
  // to 9, 5, 5 and give 2.
  return PlayerPlace{static_cast<int>(it - skiffs.begin()), player.KillNum, player.Score(),
                     player.GetGameObject().ActiveSelf()};
}
