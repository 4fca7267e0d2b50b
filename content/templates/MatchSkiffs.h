// The lead-craft components of the two skiff templates: the player's skiff and the bot.
#pragma once

namespace content {
void RegisterMatchSkiffs();
}
