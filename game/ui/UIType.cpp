/*
 * Maps each layer value to its fixed name through a switch.
 */
#include "game/ui/UIType.h"

namespace TarvoBasic::UI {

const char* UITypeName(UIType type) {
  switch (type) {
    case UIType::HUDUI:
      return "HUDUI";
    case UIType::SceneBack:
      return "SceneBack";
    case UIType::SceneUI:
      return "SceneUI";
    case UIType::WindowUI:
      return "WindowUI";
    case UIType::WarningUI:
      return "WarningUI";
    case UIType::BannerUI:
      return "BannerUI";
    case UIType::LoadingUI:
      return "LoadingUI";
    case UIType::DisplayUI:
      return "DisplayUI";
    case UIType::TopUI:
      return "TopUI";
  }
  // Reached only by a value outside the enumerators, such as a cast integer, so the result is
  // never null.
  return "UIType";
}

}  // namespace TarvoBasic::UI
