// The stacked screen layers. The value of each layer is also its sorting order; layers
// are built under the canvas in ascending value order.
#pragma once

#include <array>
#include <cstdint>

namespace TarvoBasic::UI {

enum class UIType : int32_t {
  HUDUI = 0,
  SceneBack = 1,
  SceneUI = 2,
  WindowUI = 100,
  WarningUI = 200,
  BannerUI = 300,
  LoadingUI = 400,
  DisplayUI = 500,
  TopUI = 600,
};

inline constexpr std::array<UIType, 9> kAllUITypes = {
    UIType::HUDUI,    UIType::SceneBack, UIType::SceneUI,   UIType::WindowUI, UIType::WarningUI,
    UIType::BannerUI, UIType::LoadingUI, UIType::DisplayUI, UIType::TopUI,
};

// The member's name ("WindowUI"), which is also the name of its layer object.
const char* UITypeName(UIType type);

}  // namespace TarvoBasic::UI
