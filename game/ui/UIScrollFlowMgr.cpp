/*
 * Moves a row of cards by changing one number per card, v, and derives what is seen from it.
 * RefreshItems lays the cards out; after that a drag (OnDrag) or a running animation (Update) adds
 * the same step to the cards through Drag and then calls Check, which carries cards over the ends
 * of a long row. The step methods and OnEndDrag only set a distance through AnimToEnd, which
 * Update works off over the following frames. Items must stay in ascending v, since its front and
 * back are read as the ends of the row.
 */
#include "game/ui/UIScrollFlowMgr.h"

#include <algorithm>
#include <cmath>

#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"

namespace TarvoBasic::UI {
namespace {
// Rounds to a stored 32-bit float, so that a product is never fused into the next sum:
// where the cards start and wrap depends on every intermediate rounding.
float F32(float x) {
  volatile float stored = x;
  return stored;
}
}  // namespace

// ---- UIScrollFlowItem ----

void UIScrollFlowItem::Init(UIScrollFlowMgr* carousel) {
  parent = carousel;
  rect = dynamic_cast<engine::RectTransform*>(&GetTransform());
}

void UIScrollFlowItem::Drag(float value) {
  v += value;
  Refresh();
}

// Recomputes position, opacity and scale from v alone, so repeating it causes no drift; y and z
// keep their current values. Does nothing while there is no parent.
void UIScrollFlowItem::Refresh() {
  UIScrollFlowMgr* mgr = parent.Get();
  if (!mgr) return;
  engine::Transform& t = GetTransform();
  glm::vec3 local = t.LocalPosition();
  p = glm::vec3(mgr->padding.x + mgr->GetPosition(v), local.y, local.z);
  t.SetLocalPosition(p);
  color.w = mgr->GetApa(v);
  if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = color.w;
  sv = mgr->GetScale(v);
  s = glm::vec3(sv, sv, 1.0f);
  t.SetLocalScale(s);
}

// ---- UIScrollFlowMgr ----

UIScrollFlowMgr::UIScrollFlowMgr()
    : PositionCurve(engine::AnimationCurve::Linear(0.0f, -0.5f, 1.0f, 0.5f)),
      ScaleCurve({{0.0f, 0.5f, 1.0f, 1.0f}, {0.5f, 1.0f, 1.0f, -1.0f}, {1.0f, 0.5f, -1.0f, -1.0f}}),
      ApaCurve({{0.0f, 0.25f, 1.5f, 1.5f}, {0.5f, 1.0f, 1.5f, -1.5f}, {1.0f, 0.25f, -1.5f, -1.5f}}) {}

float UIScrollFlowMgr::GetPosition(float value) const { return PositionCurve.Evaluate(value) * Width; }
float UIScrollFlowMgr::GetScale(float value) const { return ScaleCurve.Evaluate(value) * MaxScale; }
float UIScrollFlowMgr::GetApa(float value) const { return ApaCurve.Evaluate(value); }

void UIScrollFlowMgr::Awake() { Rect = dynamic_cast<engine::RectTransform*>(&GetTransform()); }

// Drops references whose card is gone. Loops that use item-> without a null check rely on this
// having run first.
void UIScrollFlowMgr::Prune() {
  std::erase_if(Items, [](const ItemRef& r) { return !r; });
}

void UIScrollFlowMgr::RefreshItems(const std::vector<UIScrollFlowItem*>& items) {
  Items.clear();
  for (UIScrollFlowItem* item : items) {
    if (item) Items.emplace_back(item);
  }
  for (size_t i = 0; i < Items.size(); ++i) {
    UIScrollFlowItem* item = At(i);
    // Init must come before Drag, because Refresh reads the curves through the parent.
    item->Init(this);
    item->v = 0.0f;  // a card handed over again starts afresh
    item->Drag(StartValue + F32(AddValue * static_cast<float>(i)));
    // With the default start and spacing only the first card passes: 0.5 is below 0.55, 0.7 is
    // not.
    if (item->v - 0.5f < 0.05f) Current = item;
  }
  size_t count = Items.size();
  if (count > 4) {
    VMin = 0.1f;
    // The band grows with the list: five cards give 0.9, seven give 0.2 * 2 + 0.9 = 1.3.
    VMax = F32(AddValue * static_cast<float>(count - 5)) + 0.9f;
  } else if (count == 1 || count == 2) {
    VMin = 0.3f;
    VMax = 0.7f;
  } else if (count == 3) {
    VMin = 0.1f;
    VMax = 0.9f;
  } else if (count == 4) {
    VMin = -0.1f;
    VMax = 1.1f;
  }
  if (UIScrollFlowItem* cur = Current.Get()) cur->OnSelectedThisItem();
  // By default five cards start at 0.5 to 1.3; the positive step makes Check carry those at 1.3
  // and 1.1 to 0.3 and 0.1, filling the left side.
  Check(1.0f);
  for (auto& item : Items) {
    if (item) item->Refresh();
  }
}

void UIScrollFlowMgr::Check(float step) {
  Prune();
  if (Items.size() <= 4) return;
  if (step < 0.0f) {
    GotoLaserItems.clear();
    // Leaves half a gap of slack: with VMin 0.1 and AddValue 0.2 a card wraps once it is below 0.
    float limit = VMin - AddValue / 2.0f;
    for (auto& item : Items) {
      if (item->v < limit) GotoLaserItems.push_back(item);
    }
    // Moved in a second pass, because erasing inside the loop over Items would invalidate its
    // iterators.
    for (auto& item : GotoLaserItems) {
      std::erase(Items, item);
      item->v = Items.back()->v + AddValue;
      Items.push_back(item);
      item->Refresh();
    }
  } else if (step > 0.0f) {
    GotoFirstItems.clear();
    // Runs from the back so that order survives: of cards at 1.1 and 1.3, the latter is moved
    // first and lands beside the front card, the former before it.
    for (size_t i = Items.size() - 1; i >= 1; --i) {
      if (Items[i]->v > VMax) GotoFirstItems.push_back(Items[i]);
    }
    for (auto& item : GotoFirstItems) {
      std::erase(Items, item);
      item->v = Items.front()->v - AddValue;
      Items.insert(Items.begin(), item);
      item->Refresh();
    }
  }
}

// k is the signed distance to travel. Zero keeps the last direction; the next Update then ends
// with a step of 0 and still reports the selection.
void UIScrollFlowMgr::AnimToEnd(float k) {
  AddV = k;
  if (k > 0.0f) Vk = 1.0f;
  if (k < 0.0f) Vk = -1.0f;
  _anim = true;
  Vtotal = 0.0f;
}

void UIScrollFlowMgr::ToNext() {
  Prune();
  UIScrollFlowItem* cur = Current.Get();
  if (Items.empty() || !cur) return;
  if (Items.size() <= 4 && Items.front()->v - VMin < 0.05f) return;
  // Sends the current card one gap left of the middle, so its right neighbour arrives there: from
  // 0.5 the distance is -0.2.
  AnimToEnd(0.5f - AddValue - cur->v);
}

void UIScrollFlowMgr::ToBefore() {
  Prune();
  UIScrollFlowItem* cur = Current.Get();
  if (Items.empty() || !cur) return;
  // A short row does not loop, so it stays put when its last card is already at VMax.
  if (Items.size() <= 4 && Items.back()->v - VMax > -0.05f) return;
  AnimToEnd(AddValue + 0.5f - cur->v);
}

void UIScrollFlowMgr::ToIndex(int i) {
  Prune();
  if (i < 0 || static_cast<size_t>(i) >= Items.size()) return;
  if (Items.size() <= 4 && i >= 1 && Items[static_cast<size_t>(i) - 1]->v - VMax > -0.05f) return;
  UIScrollFlowItem* target = At(static_cast<size_t>(i));
  Current = target;
  AnimToEnd(0.5f - AddValue - target->v);
}

void UIScrollFlowMgr::Update() {
  if (!_anim) return;
  Prune();
  CurrentV = F32(engine::Time::DeltaTime() * _anim_speed * Vk);
  VT = Vtotal + CurrentV;
  if ((Vk > 0.0f && VT >= AddV) || (Vk < 0.0f && VT <= AddV)) {
    _anim = false;
    // The last step is only the remainder, so cards do not overshoot: with 0.19 of 0.2 done it is
    // 0.01.
    CurrentV = AddV - Vtotal;
  }
  // A copy, so a card's callback that changes Items cannot invalidate this loop.
  std::vector<ItemRef> cards = Items;
  for (auto& ref : cards) {
    UIScrollFlowItem* item = ref.Get();
    if (!item) continue;
    item->Drag(CurrentV);
    if (item->v - 0.5f < 0.05f) {
      Current = item;
    } else if (UIScrollFlowItem* cur = Current.Get()) {
      cur->OnUnSelectedThisItem();
    }
  }
  Check(CurrentV);
  Vtotal = VT;
  if (!_anim) {
    if (UIScrollFlowItem* cur = Current.Get()) cur->OnSelectedThisItem();
  }
}

void UIScrollFlowMgr::LateUpdate() {
  // The biggest card in the band is drawn last, on top.
  SortValues.clear();
  for (auto& ref : Items) {
    UIScrollFlowItem* item = ref.Get();
    if (!item || item->v < 0.1f || item->v > 0.9f) continue;
    index = 0;
    for (size_t j = 0; j < SortValues.size(); ++j) {
      // Keeps SortValues ascending by scale: cards at 0.3, 0.5 and 0.7 scale to about 0.8, 1 and
      // 0.8, so the middle one ends up last.
      if (SortValues[j]->sv <= item->sv) index = static_cast<int>(j) + 1;
    }
    SortValues.insert(SortValues.begin() + index, ref);
  }
  for (size_t i = 0; i < SortValues.size(); ++i) {
    engine::Transform& t = SortValues[i]->GetTransform();
    if (t.GetSiblingIndex() != static_cast<int>(i)) t.SetSiblingIndex(static_cast<int>(i));
  }
}

float UIScrollFlowMgr::CanvasScale() {
  auto* canvas = GetGameObject().GetComponentInParent<engine::Canvas>();
  float scale = canvas ? canvas->ScaleFactor() : 1.0f;
  // OnDrag divides by this, so zero or less falls back to 1.
  return scale > 0.0f ? scale : 1.0f;
}

void UIScrollFlowMgr::OnBeginDrag(engine::PointerEventData& data) {
  start_point = data.position;
  add_vect = glm::vec2(0.0f);
  // Stops a running slide, which would otherwise add its steps to the drag.
  _anim = false;
}

void UIScrollFlowMgr::OnDrag(engine::PointerEventData& data) {
  add_vect = data.position - start_point;
  // Pointer pixels to canvas units, so the cards follow the finger at any screen size.
  v = data.delta.x / CanvasScale() / Width;
  std::vector<ItemRef> cards = Items;
  for (auto& ref : cards) {
    if (UIScrollFlowItem* item = ref.Get()) item->Drag(v);
  }
  Check(v);
}

void UIScrollFlowMgr::OnEndDrag(engine::PointerEventData&) {
  Prune();
  if (Items.empty()) return;
  // A row that does not loop is first pulled back if either end was dragged inside the band.
  if (Items.size() < 5) {
    float last = Items.back()->v;
    float first = Items.front()->v;
    if (last > VMax) {
      AnimToEnd(VMax - last);
      return;
    }
    if (first < VMin) {
      AnimToEnd(VMin - first);
      return;
    }
  }
  float k = 0.0f;
  for (auto& item : Items) {
    if (item->v >= VMin) {
      float f = std::fmod(item->v - VMin, AddValue);
      // Finishes the gap in the direction of the whole drag: a card at 0.15 with VMin 0.1 has f =
      // 0.05, so it goes on 0.15 to the right or back 0.05 to the left.
      k = add_vect.x >= 0.0f ? AddValue - f : -f;
      break;
    }
  }
  add_vect = glm::vec2(0.0f);
  AnimToEnd(k);
}

}  // namespace TarvoBasic::UI
