// Registers the game's templates and data with the engine's asset loader.
#include "content/Content.h"

namespace content {
void RegisterAll() {}
}  // namespace content
