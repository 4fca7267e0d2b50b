// Lets a scroll view scroll only along the axes its content (this rectangle) overflows,
// re-checked whenever this rectangle's size changes.
#pragma once

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace TarvoBasic::UI {

class SizeToDragMode : public engine::Behaviour, public engine::IRectDimensionsChangeHandler {
 public:
  static constexpr uint32_t kLogChannel = 0x40000;

  engine::Ref<engine::ScrollRect> scrollRect;  // found among the ancestors when not authored

  void Awake() override;
  void OnRectTransformDimensionsChange() override;

 private:
  void Apply();
};

}  // namespace TarvoBasic::UI
