/*
 * Turns raw pointer and text input into handler calls on UI objects, once per Input phase. Every
 * pointer has a record in pointers_ that outlives a single event: ProcessPointer refreshes its
 * position and topmost hit, UpdateHover settles enter and exit, then Press, Move or Release acts
 * on it. Press stores who took the press and who would take a drag, and the later steps rely on
 * those fields until Release clears them. Objects are kept as weak references between calls,
 * because a handler may destroy what it is called on.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/app/App.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine {
namespace {
// The system enabled last. Disabling it leaves this empty, even if an earlier one is still
// enabled.
Ref<EventSystem> g_current;

// The walk has just laid everything out, and the matrices are read as they are now.
bool Hits(const Transform& t, const UiRect& rect, glm::vec2 screen, const Camera* camera) {
  glm::vec2 local;
  return RectTransformUtility::ScreenPointToLocalPoint(t.LocalToWorldMatrix(), screen, camera, local) &&
         rect.Contains(local);
}
// `from` and its ancestors below `stop`, held weakly: handlers may destroy objects.
std::vector<Ref<GameObject>> ChainUpTo(GameObject* from, const Transform* stop) {
  // Runs from the innermost object outwards. A null `from` gives an empty chain, and a null `stop`
  // lets it run to the root.
  std::vector<Ref<GameObject>> chain;
  for (Transform* t = from ? &from->GetTransform() : nullptr; t && t != stop; t = t->Parent()) {
    chain.emplace_back(&t->GetGameObject());
  }
  return chain;
}
}  // namespace

EventSystem* EventSystem::Current() { return g_current.Get(); }

void EventSystem::OnEnable() {
  g_current = this;
  if (App* app = App::Current()) {
    // The hook holds a weak reference instead of `this`, so a call after the component is gone
    // does nothing.
    Ref<EventSystem> self(this);
    hook_ = app->AddHook(FramePhase::Input, [self] {
      if (EventSystem* es = self.Get()) es->Process();
    });
  }
}

void EventSystem::OnDisable() {
  if (App* app = App::Current(); app && hook_) app->RemoveHook(hook_);
  hook_ = 0;
  // Another system may have taken over since, and its claim must survive this one's shutdown.
  if (g_current.Get() == this) g_current.Reset();
}

float EventSystem::DragThresholdPixels() const {
  // The smaller ratio wins: 1440x2560 gives scale 2 and a threshold of 20 pixels, while 1080x1280
  // gives min(1.5, 1) = 1 and stays at 10. The floor of one pixel keeps a tiny screen or a zero
  // threshold from starting a drag without movement.
  float scale =
      std::min(static_cast<float>(Screen::Width()) / 720.0f, static_cast<float>(Screen::Height()) / 1280.0f);
  return std::max(1.0f, dragThreshold * scale);
}

std::vector<RaycastResult> EventSystem::RaycastAll(glm::vec2 screen) const {
  std::vector<RaycastResult> hits;
  const std::vector<UiLayer>& layers = UiTraversal::Current();
  // Layers and their graphics are both read backwards, so what is drawn last comes first;
  // ProcessPointer depends on this when it takes the front hit.
  for (auto layer = layers.rbegin(); layer != layers.rend(); ++layer) {
    if (!layer->receivesPointer) continue;
    for (auto e = layer->graphics.rbegin(); e != layer->graphics.rend(); ++e) {
      Graphic* g = e->graphic;
      if (!g->raycastTarget || !e->group.blocksRaycasts) continue;
      if (!Hits(g->GetTransform(), e->rect, screen, layer->camera)) continue;
      // The point must also lie inside the clip rectangle, so the masked-off part of a graphic
      // takes no hits.
      if (e->clip && !Hits(*e->clip, e->clip->GetRect(), screen, layer->camera)) continue;
      hits.push_back(RaycastResult{Ref<GameObject>(&g->GetGameObject()), g, layer->camera, screen});
    }
  }
  return hits;
}

bool EventSystem::IsPointerOverGameObject() const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [](auto& p) { return static_cast<bool>(p.second.pointerCurrentRaycast.gameObject); });
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && static_cast<bool>(it->second.pointerCurrentRaycast.gameObject);
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  if (selected_.Get() == object) return;
  GameObject* old = selected_.Get();
  // Stored before either handler runs, so a handler that asks for the selection sees the new one,
  // and selecting the same object again from inside a handler returns at once.
  selected_ = object;
  ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  ExecuteEvents::Execute<ISelectHandler>(object, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::Process() {
  // Pointers go before text, so a click that selects a field lets it receive text from the same
  // frame. The selection is read anew for each text event, since one of them may change it.
  for (const PointerInputEvent& e : PointerInput::Drain()) ProcessPointer(e);
  for (const TextEvent& e : TextInput::Drain()) {
    ExecuteEvents::Execute<ITextInputHandler>(selected_.Get(),
                                              [&](ITextInputHandler& h) { h.OnTextInput(e); });
  }
}

void EventSystem::ProcessPointer(const PointerInputEvent& event) {
  auto [it, fresh] = pointers_.try_emplace(event.id);
  PointerEventData& data = it->second;
  data.pointerId = event.id;
  // A new pointer has no earlier position; without this check, a first touch at (300, 400) would
  // report a jump of that size from the origin.
  data.delta = fresh ? glm::vec2(0.0f) : event.position - data.position;
  data.position = event.position;
  auto hits = RaycastAll(event.position);
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  data.pointerCurrentRaycast.screenPosition = event.position;
  GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();

  switch (event.phase) {
    case PointerPhase::Down:
      UpdateHover(data, hit);
      Press(data);
      break;
    case PointerPhase::Move:
      UpdateHover(data, hit);
      Move(data);
      break;
    case PointerPhase::Cancel:
      // Release still sends the up and end-drag calls after a cancel, but this holds back the
      // click.
      data.eligibleForClick = false;
      [[fallthrough]];
    case PointerPhase::Up:
      UpdateHover(data, hit);
      Release(data);
      // The mouse keeps its record after a normal release because it still hovers. Other pointers
      // get their exit calls first and are erased last, as `data` refers into the map.
      if (event.id != PointerInput::kMouseId || event.phase == PointerPhase::Cancel) {
        // A lifted finger is over nothing any more.
        UpdateHover(data, nullptr);
        pointers_.erase(event.id);
      }
      break;
  }
}

void EventSystem::UpdateHover(PointerEventData& data, GameObject* hit) {
  GameObject* old = data.pointerEnter.Get();
  if (old == hit) return;
  // Objects both under the old and the new hit keep their hover.
  Transform* common = nullptr;
  if (old && hit) {
    // Finds the nearest ancestor shared by both hits. Moving from a button's label to its icon
    // exits the label and enters the icon, while the button and everything above it hear nothing.
    for (Transform* t = &old->GetTransform(); t && !common; t = t->Parent()) {
      if (hit->GetTransform().IsChildOf(t)) common = t;
    }
  }
  for (auto& ref : ChainUpTo(old, common)) {
    ExecuteEvents::Execute<IPointerExitHandler>(ref.Get(),
                                                [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
  }
  // Changed between the two loops: exit handlers see the old object in the event data, enter
  // handlers the new one.
  data.pointerEnter = hit;
  for (auto& ref : ChainUpTo(hit, common)) {
    ExecuteEvents::Execute<IPointerEnterHandler>(ref.Get(),
                                                 [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
  }
}

void EventSystem::Press(PointerEventData& data) {
  GameObject* hit = data.pointerCurrentRaycast.gameObject.Get();
  data.eligibleForClick = true;
  data.delta = glm::vec2(0.0f);
  data.dragging = false;
  data.pressPosition = data.position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;

  // Pressing outside the selected object's reach drops the selection.
  GameObject* selectable = ExecuteEvents::FindHandler<ISelectHandler>(hit);
  // The search climbs from the hit, so pressing a child of the selected object keeps the
  // selection. A press only clears here; selecting is left to handlers.
  if (selectable != selected_.Get()) SetSelectedGameObject(nullptr);

  GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // With no down handler on the way up, the nearest click handler takes the press, so that Release
  // can match it.
  if (!pressed) pressed = ExecuteEvents::FindHandler<IPointerClickHandler>(hit);
  data.pointerPress = pressed;
  data.rawPointerPress = hit;
  data.pointerDrag = ExecuteEvents::FindHandler<IDragHandler>(hit);
}

void EventSystem::Move(PointerEventData& data) {
  GameObject* drag = data.pointerDrag.Get();
  // Without a drag target, movement changes only the hover, and the press can still end in a
  // click.
  if (!drag) return;
  // Measured straight from the press point, not along the path. Once dragging is set it stays set,
  // even if the pointer comes back inside the threshold.
  if (!data.dragging && glm::distance(data.pressPosition, data.position) >= DragThresholdPixels()) {
    data.dragging = true;
    ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
  }
  if (!data.dragging) return;
  // A button inside a scrolling list gets its up call here once and loses the click. When one
  // object takes both press and drag, it keeps the press and can still be clicked on release.
  if (GameObject* press = data.pointerPress.Get(); press && press != data.pointerDrag.Get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::Release(PointerEventData& data) {
  GameObject* press = data.pointerPress.Get();
  ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  GameObject* clickTarget =
      ExecuteEvents::FindHandler<IPointerClickHandler>(data.pointerCurrentRaycast.gameObject.Get());
  // The click needs the object that took the press to be the nearest click handler under the
  // release point. Releasing over a button's label still counts, as the search climbs to the
  // button.
  if (press && press == clickTarget && data.eligibleForClick) {
    ++data.clickCount;
    ExecuteEvents::Execute<IPointerClickHandler>(press,
                                                 [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  if (data.dragging) {
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(),
                                            [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
  // Cleared only after the handlers have read them; an empty pointerDrag is also what keeps later
  // mouse moves from dragging.
  data.eligibleForClick = false;
  data.dragging = false;
  data.pointerPress.Reset();
  data.rawPointerPress.Reset();
  data.pointerDrag.Reset();
}

}  // namespace engine
