// Registers the game's templates and data with the engine's asset loader.
#include "content/Content.h"

#include "content/Audio.h"
#include "content/Sprites.h"
#include "content/screens/HallScreens.h"
#include "content/screens/MatchScreens.h"
#include "content/templates/MatchSkiffs.h"
#include "content/templates/MatchTemplates.h"
#include "content/templates/UIRadar.h"
#include "content/templates/UIWGUI.h"

namespace content {
void RegisterAll() {
  RegisterAudio(ContentDir());
  RegisterSprites(ContentDir());
  RegisterMatchTemplates();
  RegisterMatchSkiffs();
  RegisterUIRadarTemplate();
  RegisterUIWGUITemplate();
  RegisterHallScreens();
  RegisterMatchScreens();
}
}  // namespace content
