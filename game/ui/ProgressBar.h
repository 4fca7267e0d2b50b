// A bar shown through an image's fill amount, with an optional caption.
#pragma once

#include <string_view>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace TarvoBasic::UI {

class ProgressBar : public engine::Behaviour {
 public:
  engine::Ref<engine::Image> _value;
  engine::Ref<engine::Text> _num;

  float Progress() const { return _progress; }
  void SetProgress(float progress);
  void SetText(std::string_view v);

  void OnDestroy() override;

 private:
  float _progress = -1.0f;  // so that the first assignment always applies
};

}  // namespace TarvoBasic::UI
