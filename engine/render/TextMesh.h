// A line of text in the world (a name above a craft), drawn centred on its object
// and turned to face the camera. Its height in world units is fontSize * characterSize.
#pragma once

#include <glm/vec4.hpp>
#include <string>

#include "engine/object/Component.h"
#include "engine/render/RenderList.h"

namespace engine {

class TextMesh : public Behaviour {
 public:
  TextMesh();
  explicit TextMesh(std::string text);
  ~TextMesh() override;

  std::string text;
  float fontSize = 1.0f;
  float characterSize = 0.1f;
  glm::vec4 color{1, 1, 1, 1};
  bool faceCamera = true;  // otherwise it lies in its object's xy plane

  float LineHeight() const { return fontSize * characterSize; }
  bool IsVisible() const { return !text.empty() && color.w > 0 && IsActiveAndEnabled(); }

 private:
  friend class RenderList<TextMesh>;
  void OnLiveStateChanged() override { LiveList<TextMesh>::Refresh(this, liveSlot_); }
  int32_t liveSlot_ = -1;
  int32_t renderSlot_ = -1;
};

}  // namespace engine
