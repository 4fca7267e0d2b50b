// The bot radar marker template "Game/UI/UIRadar".
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// Builds a marker: a full-canvas root with the UIRadar, the moving part (background
// picture in the bot's colour with the score on it) and the arrow that turns under it.
engine::GameObject* BuildUIRadar(engine::Transform* parent);
void RegisterUIRadarTemplate();

}  // namespace content
