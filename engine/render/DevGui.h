// The developer panel's seam to the immediate-mode GUI (Dear ImGui on the desktop). The
// game registers draw callbacks, called once per frame inside the GUI's frame on the main
// thread while a window with the GUI exists, and hands in its strings before first use so
// the GUI's font holds every character they need. Headless runs never call the callbacks.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class DevGui {
 public:
  using DrawFn = std::function<void()>;

  // Returns an id for RemoveDrawCallback. Callbacks run in the order they were added; one
  // added or removed while they run takes effect from the next frame.
  static int AddDrawCallback(DrawFn fn);
  static void RemoveDrawCallback(int id);
  static bool HasDrawCallbacks();
  // Runs every callback; the desktop backend calls this between the GUI's begin and end.
  static void DrawAll();

  // Strings whose characters the GUI's font must hold, beyond the Latin range. Changing them
  // after the GUI has started rebuilds its font on the next frame.
  static void SetGlyphStrings(std::vector<std::string> strings);
  static const std::vector<std::string>& GlyphStrings();
  static int GlyphStringsVersion();

  // Whether a backend draws the GUI (a desktop window), so the game knows the panel can show.
  static bool Available();
  static void SetAvailable(bool available);
};

// The same as DevGui::SetGlyphStrings.
void SetImGuiGlyphStrings(std::vector<std::string> strings);

}  // namespace engine
