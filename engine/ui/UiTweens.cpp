/*
 * Builds tweens that animate UI components through getter and setter lambdas, or through a custom
 * driver for text. Each lambda holds a plain pointer to its component, and the same component is
 * passed as the tween's target, which ties the two lifetimes together. Reveals instead store the
 * full text once and then move only its visible count.
 */
#include "engine/ui/UiTweens.h"

#include <cmath>
#include <memory>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Axis 0 is x and 1 is y. The setter rereads the position and replaces one component, so an X and
// a Y tween can run on the same rectangle together.
Tween AnchorAxis(RectTransform& rect, int axis, float end, float duration) {
  RectTransform* r = &rect;
  return Tweens::To<float>(
      &rect, [r, axis] { return r->AnchoredPosition()[axis]; },
      [r, axis](float v) {
        glm::vec2 p = r->AnchoredPosition();
        p[axis] = v;
        r->SetAnchoredPosition(p);
      },
      end, duration);
}

class RevealDriver : public TweenDriver {
 public:
  RevealDriver(Text& text, std::string value) : text_(text), value_(std::move(value)) {}
  // The text is set first, since the count comes from its parsed form and SetText would undo the
  // visible count of 0. It also ends a running Text::Reveal, whose Update would overwrite that
  // count.
  void Capture() override {
    text_.SetText(value_);
    count_ = text_.CharacterCount();
    text_.SetVisibleCharacters(0);
  }
  void Apply(float p, int /*loop*/) override {
    if (p >= 1.0f) {
      text_.SetVisibleCharacters(-1);
      return;
    }
    // With 10 characters, p = 0.37 shows 3. Negative progress is clamped because a negative count
    // means "show all".
    text_.SetVisibleCharacters(static_cast<int>(std::floor(std::max(0.0f, p) * static_cast<float>(count_))));
  }

 private:
  Text& text_;
  std::string value_;
  size_t count_ = 0;
};

}  // namespace

Tween DOAnchorPos(RectTransform& rect, glm::vec2 end, float duration) {
  RectTransform* r = &rect;
  return Tweens::To<glm::vec2>(
      &rect, [r] { return r->AnchoredPosition(); }, [r](glm::vec2 v) { r->SetAnchoredPosition(v); }, end,
      duration);
}
Tween DOAnchorPosX(RectTransform& rect, float end, float duration) {
  return AnchorAxis(rect, 0, end, duration);
}
Tween DOAnchorPosY(RectTransform& rect, float end, float duration) {
  return AnchorAxis(rect, 1, end, duration);
}

Tween DOSizeDelta(RectTransform& rect, glm::vec2 end, float duration) {
  RectTransform* r = &rect;
  return Tweens::To<glm::vec2>(
      &rect, [r] { return r->SizeDelta(); }, [r](glm::vec2 v) { r->SetSizeDelta(v); }, end, duration);
}

Tween DOFillAmount(Image& image, float end, float duration) {
  Image* i = &image;
  return Tweens::To<float>(
      &image, [i] { return i->FillAmount(); }, [i](float v) { i->SetFillAmount(v); }, end, duration);
}

Tween DOColor(Graphic& graphic, glm::vec4 end, float duration) {
  Graphic* g = &graphic;
  return Tweens::To<glm::vec4>(
      &graphic, [g] { return g->color; }, [g](glm::vec4 v) { g->color = v; }, end, duration);
}

// Writes alpha alone, but DOColor writes all four channels, so running both on one graphic makes
// them compete for alpha.
Tween DOFade(Graphic& graphic, float end, float duration) {
  Graphic* g = &graphic;
  return Tweens::To<float>(
      &graphic, [g] { return g->color.w; }, [g](float v) { g->color.w = v; }, end, duration);
}

Tween DOFade(CanvasGroup& group, float end, float duration) {
  CanvasGroup* c = &group;
  return Tweens::To<float>(
      &group, [c] { return c->alpha; }, [c](float v) { c->alpha = v; }, end, duration);
}

Tween DOText(Text& text, std::string_view value, float duration) {
  // The value is copied into a string because the driver uses it later, when the caller's view may
  // be gone.
  return Tweens::Create(std::make_unique<RevealDriver>(text, std::string(value)), duration).SetTarget(&text);
}

}  // namespace engine
