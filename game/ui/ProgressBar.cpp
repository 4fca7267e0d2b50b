/*
 * Forwards a progress value to an image's fill amount, skipping repeats of the last one, and a
 * caption to a text.
 */
#include "game/ui/ProgressBar.h"

namespace TarvoBasic::UI {

void ProgressBar::SetProgress(float progress) {
  if (progress == _progress) return;
  _progress = progress;
  if (engine::Image* image = _value.Get()) image->SetFillAmount(progress);
}

void ProgressBar::SetText(std::string_view v) {
  if (engine::Text* text = _num.Get()) text->SetText(v);
}

void ProgressBar::OnDestroy() {
  if (engine::Image* image = _value.Get()) image->sprite = nullptr;
}

}  // namespace TarvoBasic::UI
