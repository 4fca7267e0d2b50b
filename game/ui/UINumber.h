// Integers drawn with digit pictures. UINumBase holds the value; UINumber draws it into a
// fixed row of authored image slots; UINumberX lays its digits out itself, making slots
// as the number grows. Negative values draw as 0; assigning the shown value again does
// not redraw.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/ui/Graphic.h"
#include "game/ui/NumFont.h"

namespace TarvoBasic::UI {

class UINumBase : public engine::Behaviour {
 public:
  virtual int64_t Value() const { return value_; }
  virtual void SetValue(int64_t v) { value_ = v; }

  // The decimal digits of `num`, most significant first ([0] for 0). A negative number
  // gives negative digits; callers pass values clamped at 0.
  static std::vector<int64_t> splitNum(int64_t num);

 private:
  int64_t value_ = 0;
};

// The shared part of the two digit widgets: redraw only when the value changes.
class UINumDigits : public UINumBase {
 public:
  int64_t Value() const override { return _value; }
  void SetValue(int64_t v) override;
  virtual void SetNum(int64_t num) = 0;

 protected:
  int64_t _value = std::numeric_limits<int64_t>::min();  // so that the first value draws
};

class UINumber : public UINumDigits {
 public:
  enum class AlignType : int32_t { rihgt = 0, left = 1 };

  AlignType align = AlignType::rihgt;
  engine::Ref<NumFont> font;
  std::vector<engine::Ref<engine::Image>> numbers;
  bool showZreo = false;

  void SetNum(int64_t num) override;

 private:
  void Show(engine::Image* slot, int64_t digit);
};

class UINumberX : public UINumDigits {
 public:
  enum class AlignType : int32_t { rihgt = 0, center = 1, left = 2 };

  AlignType align = AlignType::rihgt;
  engine::Ref<NumFont> font;
  float space = 0.0f;  // between digit centres, in local units
  std::vector<engine::Ref<engine::Image>> numbers;
  bool inited = false;

  void SetNum(int64_t num) override;

 private:
  engine::Image* MakeSlot(size_t index);
};

}  // namespace TarvoBasic::UI
