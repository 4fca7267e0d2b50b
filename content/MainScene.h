// The game's first and only scene: the match root "GameScene", the camera rig "TMCam"
// holding the main camera "MCam" with the radar camera "Cam" on it, the UI camera "UICam", the
// canvas "Canvas" (720x1280, scaled with the screen) and the object carrying the
// named-object registry and GameMain with the configuration records read from the data
// folder. GameMain's creation calls run once the whole scene exists.
#pragma once

#include <memory>
#include <string>

class GameMain;

namespace content {

struct ConfigData;
class ConfigOverrides;

// The configuration records of `dataDir` with `overrides` applied; null and the one error
// in `error` when a file is missing or malformed.
std::shared_ptr<ConfigData> LoadMainConfig(std::string& error, const std::string& dataDir,
                                           const ConfigOverrides* overrides = nullptr);

// Builds the scene into the current scene around `cfg`, which GameMain keeps alive.
GameMain* BuildMainScene(std::shared_ptr<ConfigData> cfg);
// Loads the records of the data folder first; null (the scene untouched) on a bad file.
GameMain* BuildMainScene(std::string& error);

}  // namespace content
