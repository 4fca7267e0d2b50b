/*
 * Loads the configuration records and assembles the scene around them. The cameras come first,
 * because the canvas needs the UI camera and the named-object registry needs the cameras and the
 * canvas. GameMain is added last and handed the registry, the canvas scaler and the records. It
 * gets plain pointers into one ConfigData, so that object must live as long as GameMain uses them.
 */
#include "content/MainScene.h"

#include <memory>

#include "content/ConfigData.h"
#include "engine/assets/Assets.h"
#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/match/PlayerCamera.h"
#include "game/sdk/ICMgr.h"
#include "game/shell/GameMain.h"
#include "game/shell/SceneReflection.h"
#include "game/ui/UIRoot.h"

namespace content {
namespace {

// The UI camera looks at the canvas from far below the arena, so neither sees the other.
constexpr glm::vec3 kUiCameraPosition{0.0f, -1000.0f, 0.0f};
// As high as it is far back, so a camera here facing the origin looks down at 45 degrees.
constexpr glm::vec3 kRigPosition{0.0f, 30.0f, -30.0f};

engine::Camera* AddCamera(engine::GameObject& go, bool orthographic) {
  auto* cam = go.AddComponent<engine::Camera>();
  cam->orthographic = orthographic;
  return cam;
}

// Cameras that only project (radar, UI) draw no meshes and clear nothing.
void ProjectOnly(engine::Camera& cam, int depth) {
  cam.cullingMask = 0;
  cam.clearColor = false;
  cam.depth = depth;
}

}  // namespace

std::shared_ptr<ConfigData> LoadMainConfig(std::string& error, const std::string& dataDir,
                                           const ConfigOverrides* overrides) {
  auto cfg = std::make_shared<ConfigData>();
  // On an error the partly filled records are freed with `cfg` on return, and only the message
  // reaches the caller.
  error = LoadConfigData(dataDir, *cfg, overrides);
  return error.empty() ? cfg : nullptr;
}

GameMain* BuildMainScene(std::string& error) {
  std::shared_ptr<ConfigData> cfg = LoadMainConfig(error, DataDir());
  return cfg ? BuildMainScene(std::move(cfg)) : nullptr;
}

// `cfg` must not be null: the addresses of its records are taken without a check.
GameMain* BuildMainScene(std::shared_ptr<ConfigData> cfg) {
  // The analytics back-ends are enabled by the files of this folder.
  const char* folder = InformationCollection::ICMgr::kConfigFolder;
  engine::Assets::RegisterDirectory(std::filesystem::path(DataDir()) / folder, std::string(folder) + "/");

  engine::Scene& scene = engine::Scene::Current();
  // GameMain is added before its fields are set, so its creation calls must wait until
  // EndConstruction.
  scene.BeginConstruction();

  engine::GameObject::Create("GameScene");

  engine::GameObject* rig = engine::GameObject::Create(std::string(SceneCameras::CameraRig));
  rig->GetTransform().SetPosition(kRigPosition);
  engine::GameObject* mainCamGo =
      engine::GameObject::Create(std::string(SceneCameras::MainCam), &rig->GetTransform());
  engine::Camera* mainCam = AddCamera(*mainCamGo, false);
  mainCam->fieldOfView = GameMain::kHallFieldOfView;
  // The main camera's mask takes in every layer except the UI layer; the UI camera's mask below
  // holds only that one.
  mainCam->cullingMask = ~(1u << engine::kUiLayer);
  mainCam->SetMain();
  mainCamGo->GetTransform().LookAt(glm::vec3(0.0f));

  // The radar marks the bots the player cannot see: it rides on the main camera and the
  // player's skiff keeps its field of view the main camera's (see SkiffPlayer::LateUpdate).
  engine::GameObject* radarGo =
      engine::GameObject::Create(std::string(SceneCameras::RadarCam), &mainCamGo->GetTransform());
  engine::Camera* radarCam = AddCamera(*radarGo, false);
  radarCam->fieldOfView = mainCam->fieldOfView;
  ProjectOnly(*radarCam, -1);

  engine::GameObject* uiCamGo = engine::GameObject::Create(std::string(SceneCameras::UICam));
  uiCamGo->GetTransform().SetPosition(kUiCameraPosition);
  engine::Camera* uiCam = AddCamera(*uiCamGo, true);
  ProjectOnly(*uiCam, 10);
  // ProjectOnly sets the mask to 0, so this line has to come after it or the UI layer would be
  // lost again.
  uiCam->cullingMask = 1u << engine::kUiLayer;

  engine::GameObject* canvas = TarvoBasic::UI::UIRoot::FindOrCreate(uiCam);

  engine::GameObject* root = engine::GameObject::Create("GameMain");
  auto* reflection = root->AddComponent<SceneReflection>();
  reflection->reflectObject = {
      {std::string(SceneCameras::MainCam), mainCamGo}, {std::string(SceneCameras::RadarCam), radarGo},
      {std::string(SceneCameras::UICam), uiCamGo},     {std::string(SceneCameras::CameraRig), rig},
      {std::string(SceneCameras::Canvas), canvas},
  };
  auto* game = root->AddComponent<GameMain>();
  game->SceneReflection = reflection;
  game->canvasScaler = canvas->GetComponent<engine::CanvasScaler>();
  game->SkiffCfg = &cfg->skiff;
  game->mainCfg = &cfg->main;
  game->UserCfg = &cfg->user;
  game->shopSkillCfg = &cfg->shopSkill;
  game->SkiffAICfg = &cfg->ai;
  game->mapConfig = &cfg->map;
  // The shared pointer stored here keeps the records behind the six plain pointers above alive
  // after this function's own `cfg` is gone.
  game->configOwner = cfg;

  scene.EndConstruction();
  return game;
}

}  // namespace content
