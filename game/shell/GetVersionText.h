// The version label: at creation it writes "V" + app version + "_K" + game kind + "_P" +
// platform into the text on its object.
#pragma once

#include <string>
#include <string_view>

#include "engine/object/Component.h"

class GetVersionText : public engine::Behaviour {
 public:
  static std::string VersionText(std::string_view appVersion);

  void Awake() override;
};
