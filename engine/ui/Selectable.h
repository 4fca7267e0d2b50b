// Base of the controls: interactable flag (also gated by canvas groups), the visual
// state (normal, highlighted, pressed, disabled) and its transition on the target
// graphic: a colour tint or a sprite swap. Button raises onClick on a click.
#pragma once

#include <glm/vec4.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Graphic;

class Selectable : public Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition { None, ColorTint, SpriteSwap };
  enum class State { Normal, Highlighted, Pressed, Disabled };

  struct ColorBlock {
    glm::vec4 normal{1.0f};
    glm::vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
  };
  struct SpriteState {
    SpriteRef highlighted;
    SpriteRef pressed;
    SpriteRef disabled;
  };

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  Ref<Graphic> targetGraphic;  // defaults to a graphic on this object

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable, and every canvas group above allows interaction.
  bool IsInteractable() const;
  bool IsPressed() const { return pressed_; }
  State CurrentState() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnSelect() override {}
  void OnDeselect() override {}

 protected:
  // Shows the current state on the target graphic.
  void ApplyState();

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  bool hovered_ = false;
  State shown_ = State::Normal;
  bool shownOnce_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  UiEvent<> onClick;
  void OnPointerClick(PointerEventData& data) override;
};

}  // namespace engine
