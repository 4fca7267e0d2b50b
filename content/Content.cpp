// Registers the game's templates and data with the engine's asset loader.
#include "content/Content.h"

#include "content/templates/MatchTemplates.h"

namespace content {
void RegisterAll() { RegisterMatchTemplates(); }
}  // namespace content
