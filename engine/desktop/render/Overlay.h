// Something drawn over the 3D scene into the same logical-size framebuffer after
// every camera has rendered: the UI canvases, the developer panel. The backend
// calls overlays in the order they were added, with depth testing off.
#pragma once

#include <glm/vec2.hpp>

namespace engine {

class App;

class Overlay {
 public:
  virtual ~Overlay() = default;
  // `size`: framebuffer size in pixels (the logical resolution), origin bottom left.
  virtual void Draw(App& app, glm::ivec2 size) = 0;
};

}  // namespace engine
