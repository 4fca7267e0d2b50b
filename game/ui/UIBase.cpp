/*
 * Passes a screen's close request to its manager by GUID, and sets up the screen's own sorting
 * canvas.
 */
#include "game/ui/UIBase.h"

#include "engine/object/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UIMgr.h"

namespace TarvoBasic::UI {

void UIBase::OnClose() {
  if (OnCloseCall) OnCloseCall();
}

void UIBase::Close() {
  if (mgr) mgr->Close(GUID, false);
}

void UIBase::SetChangeDepth() {
  // The default UIDepth equals the layer value and returns here; an override returning another
  // depth gets the canvas.
  if (UIDepth() == static_cast<int32_t>(UIType())) return;
  engine::GameObject& go = GetGameObject();
  auto* canvas = go.GetComponent<engine::Canvas>();
  if (!canvas) canvas = go.AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = UIDepth();
  if (!go.GetComponent<engine::GraphicRaycaster>()) go.AddComponent<engine::GraphicRaycaster>();
}

}  // namespace TarvoBasic::UI
