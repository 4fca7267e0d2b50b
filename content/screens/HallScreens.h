// The hall's screens by resource key: the hall "Game/UI/UIHall", the settings
// "Game/UI/UISetting", the offline reward "Game/UI/UIOffline", the guide "Game/UI/UIGuid",
// the coin fly-in effect "Game/UI/FlyGold" and its coin "Game/Gold", and the exit prompt
// "Game/UI/UIQuit".
#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

engine::GameObject* BuildUIHall(engine::Transform* parent);
engine::GameObject* BuildUISetting(engine::Transform* parent);
engine::GameObject* BuildUIOffline(engine::Transform* parent);
engine::GameObject* BuildUIGuid(engine::Transform* parent);
engine::GameObject* BuildFlyGold(engine::Transform* parent);
engine::GameObject* BuildGoldCoin(engine::Transform* parent);
engine::GameObject* BuildUIQuit(engine::Transform* parent);

void RegisterHallScreens();

}  // namespace content
