/*
 * Builds the UI root on demand, working from the event system down to the canvas and its "Main"
 * child. A canvas already in the scene is returned exactly as found.
 */
#include "game/ui/UIRoot.h"

#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace TarvoBasic::UI {

engine::GameObject* UIRoot::FindOrCreate(engine::Camera* uiCamera) {
  // Comes before the early return below, so a scene that already has a canvas still gets its event
  // system.
  if (!engine::EventSystem::Current())
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
  engine::Scene& scene = engine::Scene::Current();
  // On this path uiCamera is ignored and "Main" is not looked for.
  if (engine::GameObject* found = scene.Find("Canvas")) return found;

  auto* canvasGo = engine::GameObject::CreateWith<engine::RectTransform>("Canvas");
  canvasGo->SetLayer(engine::kUiLayer);
  auto* canvas = canvasGo->AddComponent<engine::Canvas>();
  if (uiCamera) {
    canvas->renderMode = engine::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = uiCamera;
  }
  auto* scaler = canvasGo->AddComponent<engine::CanvasScaler>();
  scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler->referenceResolution = {kReferenceWidth, kReferenceHeight};
  scaler->matchWidthOrHeight = 0.0f;
  canvasGo->AddComponent<engine::GraphicRaycaster>();

  auto* main = engine::GameObject::CreateWith<engine::RectTransform>("Main", &canvasGo->GetTransform());
  main->SetLayer(engine::kUiLayer);
  auto& rect = static_cast<engine::RectTransform&>(main->GetTransform());
  // Anchors on opposite corners plus a zero size delta make "Main" follow the canvas size.
  rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
  rect.SetSizeDelta({0.0f, 0.0f});
  rect.SetAnchoredPosition({0.0f, 0.0f});
  return canvasGo;
}

}  // namespace TarvoBasic::UI
