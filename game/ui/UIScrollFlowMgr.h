// A horizontal cover-flow carousel. Every card has a value v (0.5 is the middle, cards
// AddValue apart, growing to the right); its position, scale and opacity follow three
// curves of v. It is dragged with the pointer, snaps to the grid VMin + k * AddValue on
// release, steps one card on request and, with more than four cards, loops: cards leaving
// one end of the band [VMin, VMax] come back at the other. Arithmetic on v is 32-bit float
// throughout, as the card lists' start positions depend on its rounding.
//
// Cards derive from UIScrollFlowItem and are handed over with Refresh; the carousel holds
// them weakly (a destroyed card drops out). Curves default to a straight row of cards
// Width / 5 apart that shrink and fade towards the sides.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace TarvoBasic::UI {

class UIScrollFlowMgr;

class UIScrollFlowItem : public engine::Behaviour {
 public:
  engine::Ref<UIScrollFlowMgr> parent;
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  float v = 0.0f;
  glm::vec3 p{0.0f};      // local position last set
  glm::vec3 s{1.0f};      // scale last set
  float sv = 0.0f;        // scale value last set
  glm::vec4 color{1.0f};  // alpha: the opacity last set

  virtual void OnSelectedThisItem() {}
  virtual void OnUnSelectedThisItem() {}

  void Init(UIScrollFlowMgr* carousel);
  void Drag(float value);
  void Refresh();
};

class UIScrollFlowMgr : public engine::Behaviour,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
 public:
  using ItemRef = engine::Ref<UIScrollFlowItem>;

  engine::Ref<engine::RectTransform> Rect;
  std::vector<ItemRef> Items;  // ascending v
  glm::vec2 padding{0.0f};
  float Width = 500.0f;
  float MaxScale = 1.0f;
  float StartValue = 0.5f;
  float AddValue = 0.2f;
  float VMin = 0.1f;
  float VMax = 0.9f;
  engine::AnimationCurve PositionCurve;
  engine::AnimationCurve ScaleCurve;
  engine::AnimationCurve ApaCurve;

  float v = 0.0f;  // the last drag step
  std::vector<ItemRef> GotoFirstItems;
  std::vector<ItemRef> GotoLaserItems;
  glm::vec2 start_point{0.0f};
  glm::vec2 add_vect{0.0f};
  bool _anim = false;
  float AddV = 0.0f;
  float Vk = 1.0f;
  float CurrentV = 0.0f;
  float Vtotal = 0.0f;
  float VT = 0.0f;
  float _anim_speed = 1.0f;  // v per second
  ItemRef Current;
  std::vector<ItemRef> SortValues;
  int index = 0;

  UIScrollFlowMgr();

  template <class T>
  void Refresh(const std::vector<T*>& items) {
    std::vector<UIScrollFlowItem*> cards(items.begin(), items.end());
    RefreshItems(cards);
  }
  void RefreshItems(const std::vector<UIScrollFlowItem*>& items);

  void ToNext();
  void ToBefore();
  void ToIndex(int index);
  void AnimToEnd(float k);
  void Check(float step);

  float GetPosition(float value) const;
  float GetScale(float value) const;
  float GetApa(float value) const;

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnBeginDrag(engine::PointerEventData& data) override;
  void OnDrag(engine::PointerEventData& data) override;
  void OnEndDrag(engine::PointerEventData& data) override;

 private:
  void Prune();
  UIScrollFlowItem* At(size_t i) const { return Items[i].Get(); }
  float CanvasScale();
};

}  // namespace TarvoBasic::UI
