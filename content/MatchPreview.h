// Plays a match without its screens, for screenshots and render tests of the match: from
// the hall it switches to the guide's camera move and then to play, as the guide screen
// would, and steers the player's skiff in slow turns, as a thumb on the joystick would.
#pragma once

namespace engine {
class App;
}

namespace content {

// Installs the driver on `app`; the main scene (GameMain) must be built. `afterSeconds`
// of game time in the hall pass before the camera move starts.
void StartMatchPreview(engine::App& app, float afterSeconds = 0.1f);

}  // namespace content
