// The developer panel template "Game/UI/UIWG".
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// A full-layer root with the panel, pointed at the records the game shell holds (none
// when there is no shell yet). It draws nothing on the canvas, so the screens under it
// keep their input.
engine::GameObject* BuildUIWGUI(engine::Transform* parent);
void RegisterUIWGUITemplate();

}  // namespace content
