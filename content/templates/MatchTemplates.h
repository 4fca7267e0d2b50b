// Object templates of the match: skiffs, escorts, skins, shadows, bullets, food, the
// explosion, the crown and the arena grounds, registered under the keys of the
// configuration tables.
#pragma once

#include <functional>
#include <string>

#include "engine/object/GameObject.h"

class SkiffBase;
class SkiffConfig;
class MapConfig;

namespace content {

// Adds the lead craft component to a skiff template's root. The player's and the bots'
// owners register theirs; until then a skiff template carries a plain SkiffBase.
using SkiffComponentMaker = std::function<SkiffBase*(engine::GameObject& root)>;
void SetSkiffComponentMaker(const std::string& key, SkiffComponentMaker maker);

// Builds a skiff tree (body with its sphere, food trigger, firing-range trigger, name text;
// the player's also the catch sprite "CatchSprite" and the hall camera point "CameraPos")
// and assigns the lead's template fields before its creation calls run.
engine::GameObject* BuildSkiff(const std::string& name, engine::Transform* parent,
                               const SkiffComponentMaker& maker, bool player);

// Registers every match template; the per-skin and per-map keys come from the tables.
void RegisterMatchTemplates(const SkiffConfig& skiffs, const MapConfig& maps);
// The same with the tables of the data folder (used by RegisterAll).
void RegisterMatchTemplates();

}  // namespace content
