/*
 * Turns pointer events, the interactable flag and canvas-group state into one visual state and
 * shows it on a target graphic. Handlers and setters change the flags and then call ApplyState,
 * which asks CurrentState for the result and touches the graphic only when that result differs
 * from the last one shown. Update repeats the call each frame, and Button adds a click that is
 * raised only while the control is usable.
 */
#include "engine/ui/Selectable.h"

#include "engine/object/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  // A press doesn't survive disabling, while hover does, so re-enabling under the pointer gives
  // Highlighted.
  if (!on) pressed_ = false;
  ApplyState();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::Resolve(GetGameObject()).interactable;
}

Selectable::State Selectable::CurrentState() const {
  // The order is the priority: a control both hovered and pressed reports Pressed, and Disabled
  // beats both.
  if (!IsInteractable()) return State::Disabled;
  if (pressed_) return State::Pressed;
  if (hovered_) return State::Highlighted;
  return State::Normal;
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { ApplyState(); }

void Selectable::OnDisable() {
  pressed_ = hovered_ = false;
  ApplyState();
}

// Canvas groups above may change interactivity at any time; the state follows each frame.
void Selectable::Update() { ApplyState(); }

void Selectable::ApplyState() {
  State state = IsActiveAndEnabled() ? CurrentState() : State::Normal;
  if (shownOnce_ && state == shown_) return;
  shown_ = state;
  shownOnce_ = true;
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();  // a graphic added after the control
  Graphic* g = targetGraphic.Get();
  if (!g) return;
  switch (transition) {
    case Transition::None:
      break;
    case Transition::ColorTint: {
      // Indexed by State, so the order must match that enum: Pressed is 2 and picks
      // colors.pressed.
      const glm::vec4 tints[] = {colors.normal, colors.highlighted, colors.pressed, colors.disabled};
      g->transitionTint = tints[static_cast<int>(state)];
      break;
    }
    case Transition::SpriteSwap:
      if (auto* image = dynamic_cast<Image*>(g)) {
        // Same State order; the null entry for Normal clears the override.
        const SpriteRef swaps[] = {nullptr, spriteState.highlighted, spriteState.pressed,
                                   spriteState.disabled};
        image->overrideSprite = swaps[static_cast<int>(state)];
      }
      break;
  }
}

void Selectable::OnPointerDown(PointerEventData& /*data*/) {
  if (!IsInteractable()) return;
  pressed_ = true;
  if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(&GetGameObject());
  ApplyState();
}

void Selectable::OnPointerUp(PointerEventData& /*data*/) {
  pressed_ = false;
  ApplyState();
}

void Selectable::OnPointerEnter(PointerEventData& /*data*/) {
  hovered_ = true;
  ApplyState();
}

void Selectable::OnPointerExit(PointerEventData& /*data*/) {
  hovered_ = false;
  ApplyState();
}

void Button::OnPointerClick(PointerEventData& /*data*/) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
}

}  // namespace engine
