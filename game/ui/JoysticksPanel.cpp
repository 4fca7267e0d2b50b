/*
 * Drives the joystick from the drag events of a relay that OnEnable subscribes to and OnDisable
 * leaves. Start measures the travel radius and the rest place. A drag then moves the tracker to
 * the pointer, sets the knob on the line given by angle_ at no more than radius from the base, and
 * reports angle and deflection; the end of the drag puts everything back and reports zero. InPanel
 * and PlaceInPanel let all these steps work in one space, the base's parent, wherever tracker and
 * knob sit in the hierarchy.
 */
#include "game/ui/JoysticksPanel.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/input/PointerInput.h"
#include "engine/math/Trig.h"
#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/ui/Event_OnUIEvent.h"

void JoysticksPanel::Awake() {
  if (!rectTransform) rectTransform = dynamic_cast<engine::RectTransform*>(&GetTransform());
}

void JoysticksPanel::OnEnable() {
  engine::GameObject* host = &GetGameObject();
  if (isMove) {
    engine::Transform* parent = GetTransform().Parent();
    // A floating joystick without a parent has no panel to listen to, so it stays unbound.
    if (!parent) return;
    host = &parent->GetGameObject();
  }
  Event_OnUIEvent* relay = Event_OnUIEvent::Add(*host);
  // Remembered so that OnDisable unsubscribes from this very relay, even if isMove or the parent
  // has changed by then.
  relay_ = relay;
  if (isMove) {
    relay->OnBeginDragEvent += engine::Bind(this, &JoysticksPanel::OnParentPanelPointEnter);
  } else {
    relay->OnBeginDragEvent += engine::Bind(this, &JoysticksPanel::OnBeginDragEvent);
  }
  relay->OnDragEvent += engine::Bind(this, &JoysticksPanel::OnDrag);
  relay->OnEndDragEvent += engine::Bind(this, &JoysticksPanel::OnEndDrag);
  relay->OnPointerClickEvent += engine::Bind(this, &JoysticksPanel::OnOnPointerClick);
}

void JoysticksPanel::OnDisable() {
  Event_OnUIEvent* relay = relay_.Get();
  // Cleared first, so a second call finds nothing to unbind; the relay may also have gone together
  // with its object.
  relay_.Reset();
  if (!relay) return;
  // Both begin handlers are removed, whichever one OnEnable added.
  relay->OnBeginDragEvent -= engine::Bind(this, &JoysticksPanel::OnParentPanelPointEnter);
  relay->OnBeginDragEvent -= engine::Bind(this, &JoysticksPanel::OnBeginDragEvent);
  relay->OnDragEvent -= engine::Bind(this, &JoysticksPanel::OnDrag);
  relay->OnEndDragEvent -= engine::Bind(this, &JoysticksPanel::OnEndDrag);
  relay->OnPointerClickEvent -= engine::Bind(this, &JoysticksPanel::OnOnPointerClick);
}

void JoysticksPanel::Start() {
  engine::RectTransform* base = rectTransform.Get();
  if (!base) return;
  radius = 0.5f * base->GetRect().size.x;
  // The rest place a floating base returns to in OnEndDrag, so it has to be taken before a drag
  // moves the base.
  oldPos = base->AnchoredPosition3D();
  if (engine::GameObject* canvas = engine::Scene::Current().Find("Canvas")) {
    canvasRect = dynamic_cast<engine::RectTransform*>(&canvas->GetTransform());
  }
  if (engine::RectTransform* c = canvasRect.Get()) {
    engine::Camera* cam = engine::Camera::Main();
    float w = cam ? static_cast<float>(cam->PixelWidth()) : static_cast<float>(engine::Screen::Width());
    float h = cam ? static_cast<float>(cam->PixelHeight()) : static_cast<float>(engine::Screen::Height());
    glm::vec2 size = c->GetRect().size;
    // A canvas 1920 units wide on 960 pixels gives 2; with a zero size the ratio stays 1.
    if (w > 0.0f) xSreenWRadio = size.x / w;
    if (h > 0.0f) yScreenHRadio = size.y / h;
  }
}

// Returns false without a base or when the conversion fails; callers then leave the rectangle
// where it is.
bool JoysticksPanel::ScreenToPanel(glm::vec2 screen, glm::vec2& point) {
  engine::RectTransform* base = rectTransform.Get();
  if (!base) return false;
  auto* canvas = GetGameObject().GetComponentInParent<engine::Canvas>();
  const engine::Camera* cam = canvas ? canvas->ProjectingCamera() : nullptr;
  if (auto* panel = dynamic_cast<engine::RectTransform*>(base->Parent())) {
    return engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*panel, screen, cam, point);
  }
  // Without a parent rectangle the identity matrix makes the result a world position, matching
  // what InPanel returns when there is no panel.
  return engine::RectTransformUtility::ScreenPointToLocalPoint(glm::mat4(1.0f), screen, cam, point);
}

glm::vec2 JoysticksPanel::InPanel(const engine::Transform& t) const {
  engine::RectTransform* base = rectTransform.Get();
  engine::Transform* panel = base ? base->Parent() : nullptr;
  // A direct child of the panel already has its position in panel space; others, such as a knob
  // inside the base, go through world space.
  if (panel && t.Parent() == panel) return glm::vec2(t.LocalPosition());
  return glm::vec2(panel ? panel->InverseTransformPoint(t.Position()) : t.Position());
}

void JoysticksPanel::PlaceInPanel(engine::Transform& t, glm::vec2 point) {
  engine::RectTransform* base = rectTransform.Get();
  engine::Transform* panel = base ? base->Parent() : nullptr;
  if (panel && t.Parent() == panel) {
    t.SetLocalPosition({point, t.LocalPosition().z});
    return;
  }
  // Only x and y are replaced; the depth in the panel is kept.
  float z = panel ? panel->InverseTransformPoint(t.Position()).z : t.Position().z;
  glm::vec3 inPanel(point, z);
  t.SetPosition(panel ? panel->TransformPoint(inPanel) : inPanel);
}

void JoysticksPanel::TransfomToUguiPos(engine::RectTransform& target, const engine::PointerEventData& data) {
  glm::vec2 p;
  if (ScreenToPanel(data.position, p)) PlaceInPanel(target, p);
}

void JoysticksPanel::OnParentPanelPointEnter(engine::PointerEventData& data) {
  // The base goes where the finger went down; the drag proper starts a few pixels later.
  glm::vec2 p;
  if (engine::RectTransform* base = rectTransform.Get(); base && ScreenToPanel(data.pressPosition, p)) {
    PlaceInPanel(*base, p);
  }
  if (BeginJoysticks) BeginJoysticks(true);
  isEnter = true;
}

// The fixed base stays put, so only the start is reported.
void JoysticksPanel::OnBeginDragEvent(engine::PointerEventData&) {
  if (BeginJoysticks) BeginJoysticks(true);
}

void JoysticksPanel::OnDrag(engine::PointerEventData& data) {
  engine::RectTransform* base = rectTransform.Get();
  engine::RectTransform* tracker = handlerbarRect.Get();
  engine::RectTransform* knob = barRect.Get();
  if (!base || !tracker || !knob) return;

  // The direction comes from where the tracker was left by the previous drag event.
  glm::vec2 d = InPanel(*tracker) - InPanel(*base);
  // With the tracker on the base there is no direction to normalize, so the last angle stays.
  if (glm::length(d) > 1e-6f) {
    d = glm::normalize(d);
    float a = glm::degrees(engine::math::Acos(d.y));
    // Straight up and down (x = 0) take the second branch: down gives 360 - 180 = 180, and up
    // gives 360, which the next line wraps to 0.
    float angle = d.x > 0.0f ? a : 360.0f - a;
    angle_ = angle >= 360.0f ? angle - 360.0f : angle;
  }

  TransfomToUguiPos(*tracker, data);
  glm::vec2 basePos = InPanel(*base);
  // The tracker follows the pointer without limit, while the knob stops at radius.
  float r = std::min(glm::distance(InPanel(*tracker), basePos), radius);
  float rad = glm::radians(angle_);
  // Sine goes with x and cosine with y because the angle runs clockwise from up: at angle 90, with
  // the tracker 150 away and radius 100, the knob sits 100 to the right and the deflection is (1,
  // 0).
  PlaceInPanel(*knob, basePos + glm::vec2(r * engine::math::Sin(rad), r * engine::math::Cos(rad)));

  glm::vec2 off = InPanel(*knob) - basePos;
  // A radius of zero, as before Start or for a base without width, reports no deflection instead
  // of dividing by zero.
  horizontal_ = radius > 0.0f ? off.x / radius : 0.0f;
  vertical_ = radius > 0.0f ? off.y / radius : 0.0f;

  // The stored values are all set before the first callback, so a listener can read any of them
  // through the getters.
  if (UpdateAngle) UpdateAngle(angle_);
  if (UpdateVertical) UpdateVertical(vertical_);
  if (UpdateHorizontal) UpdateHorizontal(horizontal_);
}

void JoysticksPanel::OnEndDrag(engine::PointerEventData&) {
  engine::RectTransform* base = rectTransform.Get();
  horizontal_ = 0.0f;
  vertical_ = 0.0f;
  if (base) {
    // The base goes back first, because the resting point for tracker and knob is read from it
    // next.
    if (isMove) base->SetAnchoredPosition3D(oldPos);
    // Tracker and knob rest on the base.
    glm::vec2 rest = InPanel(*base);
    if (engine::RectTransform* tracker = handlerbarRect.Get()) PlaceInPanel(*tracker, rest);
    if (engine::RectTransform* knob = barRect.Get()) PlaceInPanel(*knob, rest);
  }
  isEnter = false;
  if (UpdateVertical) UpdateVertical(0.0f);
  if (UpdateHorizontal) UpdateHorizontal(0.0f);
  // Sent last, after the zero deflections; angle_ keeps its final value and is not reported again.
  if (BeginJoysticks) BeginJoysticks(false);
}

void JoysticksPanel::OnOnPointerClick(engine::PointerEventData& data) {
  // It is a click that triggers this delegate, with the event data passed on unchanged.
  if (OnPointEnter) OnPointEnter(data);
}
