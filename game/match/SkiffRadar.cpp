/*
 * Keeps one UIRadar marker in step with one bot. The constructor finds the cameras and canvas
 * through the host's match hooks, tints the marker and leaves it hidden. OnUpdate then carries the
 * bot's world position to a screen point, on to a canvas point, and through PlaceOffScreen and
 * ArrowAngle to the marker. Close empties the target, after which OnUpdate returns early.
 */
#include "game/match/SkiffRadar.h"

#include <string>

#include "engine/math/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/FramesDrawn.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/PlayerCamera.h"
#include "game/match/SkiffBase.h"
#include "game/match/UIRadar.h"

SkiffRadar::SkiffRadar(SkiffBase* host) : worldTarget(host) {
  const MatchHooks& hooks = host ? host->Hooks() : kNoMatchHooks;
  UICmaera = SceneCameras::CameraOf(hooks, SceneCameras::UICam);
  MainCam = SceneCameras::CameraOf(hooks, SceneCameras::RadarCam);
  engine::GameObject* canvas = SceneCameras::Object(hooks, SceneCameras::Canvas);
  uiRadar = UIRadar::Open(hooks.Screens, canvas ? &canvas->GetTransform() : nullptr);
  if (UIRadar* r = uiRadar.Get(); r && host) {
    if (engine::Image* bg = r->img_bg.Get()) bg->color = host->uIColor.LightColor;
    if (engine::Text* num = r->tex_num.Get()) num->color = host->uIColor.LightColor;
    r->Show(false);
  }
  if (canvas) {
    canvasRect = dynamic_cast<engine::RectTransform*>(&canvas->GetTransform());
    // Half the size, because PlaceOffScreen measures from the canvas centre: a 1000 by 600 canvas
    // gives limits of 500 and 300.
    if (engine::RectTransform* rect = canvasRect.Get()) rectCenter = rect->GetRect().size * 0.5f;
  }
}

SkiffRadar::~SkiffRadar() { Close(); }

// Each axis is pinned on its own, so a point past a corner moves on both: with c = (500, 300),
// (700, 400) becomes (460, 260), while (700, 100) becomes (460, 100).
bool SkiffRadar::PlaceOffScreen(glm::vec2& p, const glm::vec2& c) {
  bool off = p.x >= c.x || p.x < -c.x || p.y > c.y || p.y < -c.y;
  if (!off) return false;
  // Only a point strictly beyond an edge is pulled in: one exactly on the right edge is
  // off screen but keeps its x.
  if (p.x > c.x) p.x = c.x - kEdgeMargin;
  if (p.x < -c.x) p.x = kEdgeMargin - c.x;
  if (p.y > c.y) p.y = c.y - kEdgeMargin;
  if (p.y < -c.y) p.y = kEdgeMargin - c.y;
  return true;
}

float SkiffRadar::ArrowAngle(const glm::vec2& p) {
  return engine::math::SignedAngle(glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(-p, 0.0f),
                                   glm::vec3(0.0f, 0.0f, 1.0f));
}

void SkiffRadar::OnUpdate() {
  // The marker is only seen: none of its pictures takes a pointer, nothing else reads it.
  if (!engine::FramesDrawn::On()) return;
  engine::Camera* cam = MainCam.Get();
  UIRadar* radar = uiRadar.Get();
  SkiffBase* target = worldTarget.Get();
  if (!cam || !radar || !target) return;
  if (engine::Text* num = radar->tex_num.Get()) num->SetText(std::to_string(target->Score()));
  glm::vec3 screen = cam->WorldToScreenPoint(target->GetTransform().Position());
  v = glm::vec2(screen);
  glm::vec2 p{0.0f};
  engine::RectTransform* rect = canvasRect.Get();
  if (!rect || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, v, UICmaera.Get(), p))
    return;
  if (!PlaceOffScreen(p, rectCenter)) {
    radar->Show(false);
    return;
  }
  if (engine::RectTransform* move = radar->MoveTransform.Get()) move->SetLocalPosition(glm::vec3(p, 0.0f));
  // PlaceOffScreen has changed p by now, so the arrow is aimed from where the marker sits, not
  // from the bot's own canvas point.
  a = ArrowAngle(p);
  if (engine::RectTransform* arrow = radar->RotateTransform.Get()) {
    arrow->SetLocalRotation(engine::math::Euler(0.0f, 0.0f, a));
  }
  radar->Show(true);
}

// The destructor calls this again after an explicit Close; the emptied uiRadar then keeps the
// marker from being closed twice.
void SkiffRadar::Close() {
  worldTarget.Reset();
  if (UIRadar* r = uiRadar.Get()) r->CloseMarker();
  uiRadar.Reset();
  UICmaera.Reset();
}
