// Opens and closes the developer panel with F1 on the desktop, where a developer GUI is
// drawn; elsewhere the key does nothing. The hall's "WG" button opens it too.
#pragma once

#include "engine/object/Component.h"

class UIWGUIHotkey : public engine::Behaviour {
 public:
  void Update() override;
  // Opens the panel when it is closed and closes it when it is open.
  static void Toggle();
};
