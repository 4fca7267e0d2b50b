// Empty4Raycast: an invisible hit area, a graphic that draws nothing but still takes
// pointer hits. CloseRaycast: an empty marker component kept for screen templates.
#pragma once

#include "engine/object/Component.h"
#include "engine/ui/Graphic.h"

namespace TarvoBasic::UI {

class Empty4Raycast : public engine::Graphic {
 public:
  bool DrawsGeometry() const override { return false; }
};

class CloseRaycast : public engine::Behaviour {};

}  // namespace TarvoBasic::UI
