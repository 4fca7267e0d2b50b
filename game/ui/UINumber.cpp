/*
 * Splits a value into decimal digits and assigns each digit's picture to an image. SetValue drops
 * repeats and passes a changed value to SetNum, which clamps it at 0 and splits it. UINumber then
 * fills its given slots and fills or hides the rest, while UINumberX positions its slots around
 * its own origin and adds more when needed.
 */
#include "game/ui/UINumber.h"

#include <algorithm>

#include "engine/object/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace TarvoBasic::UI {

std::vector<int64_t> UINumBase::splitNum(int64_t num) {
  std::vector<int64_t> digits;
  while (num > 9 || num < -9) {
    // Digits come off the low end and go in at the front: 305 yields 5, then 0, and the remaining
    // 3 is added after the loop.
    digits.insert(digits.begin(), num % 10);
    num /= 10;
  }
  digits.insert(digits.begin(), num);
  return digits;
}

void UINumDigits::SetValue(int64_t v) {
  if (v == _value) return;
  _value = v;
  SetNum(v);
}

// ---- UINumber ----

void UINumber::Show(engine::Image* slot, int64_t digit) {
  if (!slot) return;
  slot->GetGameObject().SetActive(true);
  NumFont* f = font.Get();
  slot->sprite = f ? f->NumSprite(digit) : nullptr;
}

void UINumber::SetNum(int64_t num) {
  std::vector<int64_t> digits = splitNum(std::max<int64_t>(0, num));
  size_t count = std::min(digits.size(), numbers.size());
  if (align == AlignType::rihgt) {
    // The empty slots are on the left: 42 in five slots gives n = 3, so the digits use slots 3 and
    // 4, and slots 0 to 2 show zeros or are switched off.
    size_t n = numbers.size() - count;
    for (size_t i = 0; i < count; ++i) Show(numbers[n + i].Get(), digits[i]);
    for (size_t i = 0; i < n; ++i) {
      engine::Image* slot = numbers[i].Get();
      if (!slot) continue;
      if (showZreo) {
        Show(slot, 0);
      } else {
        slot->GetGameObject().SetActive(false);
      }
    }
  } else if (align == AlignType::left) {
    for (size_t i = 0; i < count; ++i) Show(numbers[i].Get(), digits[i]);
    for (size_t i = count; i < numbers.size(); ++i) {
      if (engine::Image* slot = numbers[i].Get()) slot->GetGameObject().SetActive(false);
    }
  }
}

// ---- UINumberX ----

engine::Image* UINumberX::MakeSlot(size_t index) {
  engine::GameObject& self = GetGameObject();
  auto* go =
      engine::GameObject::CreateWith<engine::RectTransform>(std::to_string(index), &self.GetTransform());
  go->SetLayer(self.Layer());
  go->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
  return go->AddComponent<engine::Image>();
}

void UINumberX::SetNum(int64_t num) {
  if (!inited) {
    // Existing children are adopted as slots once, in child order. One without an Image leaves an
    // empty reference, which the digit loop replaces with a new slot.
    for (engine::Transform* child : GetTransform().Children()) {
      numbers.emplace_back(child->GetGameObject().GetComponent<engine::Image>());
    }
    inited = true;
  }
  std::vector<int64_t> digits = splitNum(std::max<int64_t>(0, num));
  size_t n = digits.size();
  NumFont* f = font.Get();
  for (size_t i = 0; i < n; ++i) {
    if (i >= numbers.size()) numbers.emplace_back(MakeSlot(i));
    if (!numbers[i]) numbers[i] = MakeSlot(i);
    engine::Image* slot = numbers[i].Get();
    float fi = static_cast<float>(i);
    float fn = static_cast<float>(n);
    float x = 1.0f;
    // For three digits with space 20, x runs -40, -20, 0 for rihgt, -20, 0, 20 for center and 0,
    // 20, 40 for left.
    switch (align) {
      case AlignType::rihgt:
        x = space * (fi + 1.0f - fn);
        break;
      case AlignType::center:
        x = space * (fi - (fn * 0.5f - 0.5f));
        break;
      case AlignType::left:
        x = space * fi;
        break;
    }
    slot->GetTransform().SetLocalPosition({x, 1.0f, 1.0f});
    slot->SetEnabled(true);
    slot->sprite = f ? f->NumSprite(digits[i]) : nullptr;
    slot->SetNativeSize();
  }
  // Surplus slots are disabled, not destroyed, so a longer number can use them again.
  for (size_t i = n; i < numbers.size(); ++i) {
    if (engine::Image* slot = numbers[i].Get()) slot->SetEnabled(false);
  }
}

}  // namespace TarvoBasic::UI
