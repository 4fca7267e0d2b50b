/*
 * Holds editable UTF-8 text and a caret counted in characters, not bytes. Edits build a new string
 * and hand it to Replace, which applies the limit, clamps the caret, updates the display and
 * notifies listeners. Focus follows the event system's selection: a click selects the object,
 * OnSelect starts editing, and OnDeselect ends it and raises onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/input/PointerInput.h"
#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace engine {

void InputField::Replace(std::string text, size_t caret, bool notify) {
  if (characterLimit > 0 && utf8::Count(text) > static_cast<size_t>(characterLimit)) {
    text.resize(utf8::Offset(text, static_cast<size_t>(characterLimit)));
  }
  caret_ = std::min(caret, utf8::Count(text));
  // Compared before the move below. Text and display are up to date before listeners run, and
  // setting an equal text from a listener does not notify again.
  bool changed = text != text_;
  text_ = std::move(text);
  Refresh();
  if (changed && notify) onValueChanged.Invoke(text_);
}

std::string InputField::Limit(std::string_view text, int characterLimit) {
  std::string clean = utf8::Sanitize(text, false);
  // Cut after cleaning, so the limit counts what is kept. The character limit becomes a byte
  // offset: with a limit of 3, "añbc" is cut at byte 4, leaving "añb" whole.
  if (characterLimit > 0) clean.resize(utf8::Offset(clean, static_cast<size_t>(characterLimit)));
  return clean;
}

void InputField::SetText(std::string_view text) {
  std::string clean = Limit(text, characterLimit);
  size_t end = utf8::Count(clean);
  Replace(std::move(clean), end, true);
}

void InputField::SetTextWithoutNotify(std::string_view text) {
  std::string clean = Limit(text, characterLimit);
  size_t end = utf8::Count(clean);
  Replace(std::move(clean), end, false);
}

void InputField::SetCaretPosition(size_t position) { caret_ = std::min(position, utf8::Count(text_)); }

void InputField::Insert(std::string_view text) {
  std::string clean = utf8::Sanitize(text, false);
  if (clean.empty()) return;
  if (characterLimit > 0) {
    // The min stops the unsigned subtraction from wrapping when the text is already over the
    // limit. With a limit of 10 and 8 characters present, a paste of 5 puts in 2.
    size_t room = static_cast<size_t>(characterLimit) -
                  std::min(utf8::Count(text_), static_cast<size_t>(characterLimit));
    // Only what fits goes in, so a long paste cannot push out what follows the caret.
    clean.resize(utf8::Offset(clean, room));
    if (clean.empty()) return;
  }
  size_t at = utf8::Offset(text_, caret_);
  std::string next = text_;
  next.insert(at, clean);
  Replace(std::move(next), caret_ + utf8::Count(clean), true);
}

void InputField::Backspace() {
  if (caret_ == 0) return;
  // Both ends are byte offsets of neighbouring characters, so a multi-byte character goes as a
  // whole.
  size_t from = utf8::Offset(text_, caret_ - 1);
  size_t to = utf8::Offset(text_, caret_);
  std::string next = text_;
  next.erase(from, to - from);
  Replace(std::move(next), caret_ - 1, true);
}

void InputField::Delete() {
  if (caret_ >= utf8::Count(text_)) return;
  size_t from = utf8::Offset(text_, caret_);
  size_t to = utf8::Offset(text_, caret_ + 1);
  std::string next = text_;
  next.erase(from, to - from);
  Replace(std::move(next), caret_, true);
}

void InputField::Start() { Refresh(); }

void InputField::Refresh() {
  if (Text* t = textComponent.Get()) t->SetText(text_);
  if (Text* p = placeholder.Get()) p->SetEnabled(text_.empty());
}

void InputField::OnPointerClick(PointerEventData& /*data*/) {
  if (!IsInteractable()) return;
  if (EventSystem* es = EventSystem::Current()) es->SetSelectedGameObject(&GetGameObject());
}

void InputField::OnSelect() {
  if (!IsInteractable()) return;
  focused_ = true;
  // Editing begins at the end of the text, wherever the caret was before.
  caret_ = utf8::Count(text_);
}

void InputField::OnDeselect() {
  // A field that was selected while not interactable never gained focus, so it reports no edit.
  // Focus is cleared before the event, which keeps a listener that deselects again from raising it
  // twice.
  if (!focused_) return;
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnTextInput(const TextEvent& event) {
  // Checked for each event, since the field may be disabled while it has focus.
  if (!focused_ || !IsInteractable()) return;
  if (!event.isKey) {
    Insert(event.text);
    return;
  }
  switch (event.key) {
    case EditKey::Backspace:
      Backspace();
      break;
    case EditKey::Delete:
      Delete();
      break;
    case EditKey::Left:
      if (caret_ > 0) --caret_;
      break;
    case EditKey::Right:
      SetCaretPosition(caret_ + 1);
      break;
    case EditKey::Home:
      caret_ = 0;
      break;
    case EditKey::End:
      caret_ = utf8::Count(text_);
      break;
    case EditKey::Submit:
      if (EventSystem* es = EventSystem::Current();
          es && es->CurrentSelectedGameObject() == &GetGameObject()) {
        es->SetSelectedGameObject(nullptr);  // raises onEndEdit through OnDeselect
      } else {
        // A focused field that is not the current selection ends its edit directly, as the event
        // system would not call it.
        OnDeselect();
      }
      break;
  }
}

}  // namespace engine
