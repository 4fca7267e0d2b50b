// The lead-craft components of the two skiff templates: the player's skiff and the bot.
#pragma once

class SkiffConfig;

namespace content {
// Under the template keys of `skiffs`.
void RegisterMatchSkiffs(const SkiffConfig& skiffs);
// The same with the tables of the data folder (used by RegisterAll).
void RegisterMatchSkiffs();
}  // namespace content
