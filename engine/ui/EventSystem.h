// Pointer events for the UI. Once per frame, in the Input phase, the event system
// drains PointerInput and delivers down, up, enter, exit, click, begin drag, drag and
// end drag to the topmost raycast target (by canvas layer, then hierarchy order),
// bubbling each to the nearest object above it with an active handler. A drag begins
// once the pointer travels the drag threshold from where it went down; a press that
// turns into a drag of another object is released without a click.
#pragma once

#include <glm/vec2.hpp>
#include <map>
#include <vector>

#include "engine/object/CachedCast.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"

namespace engine {

class Camera;
class Graphic;
struct PointerInputEvent;
struct TextEvent;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Graphic* graphic = nullptr;
  const Camera* camera = nullptr;
  glm::vec2 screenPosition{0.0f};
};

struct PointerEventData {
  int pointerId = 0;
  glm::vec2 position{0.0f};
  glm::vec2 delta{0.0f};  // since the previous event of this pointer
  glm::vec2 pressPosition{0.0f};
  Ref<GameObject> pointerEnter;     // object under the pointer
  Ref<GameObject> pointerPress;     // object that took the press (and gets the click)
  Ref<GameObject> rawPointerPress;  // object hit when the pointer went down
  Ref<GameObject> pointerDrag;      // object that takes the drag
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  bool eligibleForClick = false;
  bool dragging = false;
  int clickCount = 0;
  // The camera the hit object is seen through (null for overlays).
  const Camera* PressEventCamera() const { return pointerPressRaycast.camera; }
  const Camera* EnterEventCamera() const { return pointerCurrentRaycast.camera; }
};

// Handler interfaces; behaviours implement the ones they want.
struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData&) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData&) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData&) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData&) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData&) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData&) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData&) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData&) = 0;
};
struct ISelectHandler {
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
struct IDeselectHandler {
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};
// Typed text and editing keys, delivered to the selected object.
struct ITextInputHandler {
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(const TextEvent&) = 0;
};

// Finds and calls handlers. Only behaviours that are active and enabled count.
class ExecuteEvents {
 public:
  template <class H>
  static std::vector<H*> HandlersOn(GameObject* object) {
    std::vector<H*> out;
    if (!object || !object->ActiveInHierarchy()) return out;
    for (auto& c : object->Components()) {
      Behaviour* b = c->AsBehaviour();
      if (!b || b->IsDestroying() || !b->Enabled()) continue;
      if (auto* h = CachedCast<H>(c.get())) out.push_back(h);
    }
    return out;
  }
  // The nearest object from `start` upwards with a handler of this kind.
  template <class H>
  static GameObject* FindHandler(GameObject* start) {
    for (Transform* t = start ? &start->GetTransform() : nullptr; t; t = t->Parent()) {
      if (!HandlersOn<H>(&t->GetGameObject()).empty()) return &t->GetGameObject();
    }
    return nullptr;
  }
  // Calls every handler of this kind on `object`; true when there was one.
  template <class H, class F>
  static bool Execute(GameObject* object, F&& call) {
    std::vector<Ref<Behaviour>> targets;
    for (H* h : HandlersOn<H>(object)) targets.emplace_back(dynamic_cast<Behaviour*>(h));
    for (auto& ref : targets) {
      if (Behaviour* b = ref.Get(); b && b->IsActiveAndEnabled()) call(*dynamic_cast<H*>(b));
    }
    return !targets.empty();
  }
  // Executes on the nearest object with a handler; returns that object.
  template <class H, class F>
  static GameObject* ExecuteHierarchy(GameObject* start, F&& call) {
    GameObject* target = FindHandler<H>(start);
    if (target) Execute<H>(target, call);
    return target;
  }
};

class EventSystem : public Behaviour {
 public:
  // Screen pixels a pressed pointer travels before a drag begins, given for the
  // 720x1280 reference screen and scaled with the screen.
  float dragThreshold = 10.0f;

  static EventSystem* Current();

  float DragThresholdPixels() const;
  // Every raycast target under the point, topmost first.
  std::vector<RaycastResult> RaycastAll(glm::vec2 screenPosition) const;
  // Whether the pointer (any pointer when none is named) is over a raycast target.
  bool IsPointerOverGameObject() const;
  bool IsPointerOverGameObject(int pointerId) const;

  GameObject* CurrentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* object);

  // The frame's input; the Input-phase hook calls this, tests may too.
  void Process();
  void ProcessPointer(const PointerInputEvent& event);

  void OnEnable() override;
  void OnDisable() override;

 private:
  void UpdateHover(PointerEventData& data, GameObject* hit);
  void Press(PointerEventData& data);
  void Release(PointerEventData& data);
  void Move(PointerEventData& data);

  std::map<int, PointerEventData> pointers_;
  Ref<GameObject> selected_;
  int hook_ = 0;
};

}  // namespace engine
