// Base of pooled match objects: remembers the resource key its factory made it from and
// the match it belongs to, and gives the match a per-fixed-step hook (food and bullets
// advance through it).
#pragma once

#include <string>

#include "engine/object/Component.h"
#include "game/match/MatchContext.h"

class ResMonoBase : public engine::Behaviour, public InMatch {
 public:
  std::string ResPath;

  virtual void ResFixedUpdate() {}
};
