// What one match keeps for its objects: the shell's hooks and configuration, the crown, the
// factory while the match is set up, the contact caches and the tables its swarms and coins
// share each step. Owned by the match world, made and dropped with it (a test may own one
// instead); nothing of a match lives in a static, so two matches, in turn or at once, share
// nothing. Match objects (InMatch) learn theirs from Instantiate before their creation calls.
#pragma once

#include <string_view>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "game/match/CoinSpin.h"
#include "game/match/CraftIndex.h"
#include "game/match/MatchHooks.h"
#include "game/match/MatchMaterials.h"
#include "game/match/SwarmWaves.h"

namespace engine {
class Transform;
}
class FactoryMgr;

class MatchContext {
 public:
  explicit MatchContext(MatchHooks hooks = {});
  ~MatchContext();
  MatchContext(const MatchContext&) = delete;
  MatchContext& operator=(const MatchContext&) = delete;

  MatchHooks hooks;
  // The crown, worn by the champion; set by the match world.
  engine::Ref<engine::GameObject> CrownObj;
  CraftIndex crafts;
  SwarmWaves waves;
  CoinSpin coinSpin;
  MatchMaterials materials;

  // The match's factory while one is set up (FactoryMgr makes itself known), or null.
  FactoryMgr* Factory() const { return factory_; }

  // Instantiates the template `key` under `parent` (null: a root) and gives every match
  // object in the new tree this match before their creation calls run. Null for an unknown
  // key (logged).
  engine::GameObject* Instantiate(std::string_view key, engine::Transform* parent = nullptr);

 private:
  friend class FactoryMgr;
  FactoryMgr* factory_ = nullptr;
};

// What a match object outside a match sees: no hooks, no configuration.
inline const MatchHooks kNoMatchHooks{};

// Base of the match's objects: which match they belong to. Null for one made outside a
// match (a test's bare component), which then runs without configuration, hooks or factory.
class InMatch {
 public:
  MatchContext* Match() const { return match_; }
  // The match's hooks and configuration; empty ones outside a match.
  const MatchHooks& Hooks() const { return match_ ? match_->hooks : kNoMatchHooks; }
  // The match's factory, or null.
  FactoryMgr* Factory() const { return match_ ? match_->Factory() : nullptr; }
  // The match's render material for a configuration entry; outside a match one of its own.
  engine::MaterialPtr MaterialFor(const Material* entry) const {
    return match_ ? match_->materials.Get(entry) : MatchMaterials().Get(entry);
  }

 protected:
  ~InMatch() = default;

 private:
  friend class MatchContext;
  MatchContext* match_ = nullptr;
};
