// A single-line text field: a click selects it, typed text goes in at the caret,
// backspace and delete remove whole code points, submit or selecting elsewhere ends
// the edit. The shown text and placeholder are Text graphics it keeps up to date.
#pragma once

#include <string>
#include <string_view>

#include "engine/object/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Text;

class InputField : public Selectable, public IPointerClickHandler, public ITextInputHandler {
 public:
  Ref<Text> textComponent;
  Ref<Text> placeholder;   // shown while the text is empty
  int characterLimit = 0;  // code points; 0 for none
  UiEvent<const std::string&> onValueChanged;
  UiEvent<const std::string&> onEndEdit;

  const std::string& GetText() const { return text_; }
  // Replaces the text (cut to the limit, malformed UTF-8 and control characters dropped);
  // raises onValueChanged when it changed.
  void SetText(std::string_view text);
  // The same without raising onValueChanged.
  void SetTextWithoutNotify(std::string_view text);
  // What a field with `characterLimit` (0: none) keeps of `text`: malformed UTF-8 and
  // control characters dropped, then cut to the limit. For texts read from elsewhere that
  // must match what the field would hold.
  static std::string Limit(std::string_view text, int characterLimit);

  bool IsFocused() const { return focused_; }
  // The caret as a code-point index into the text.
  size_t CaretPosition() const { return caret_; }
  void SetCaretPosition(size_t position);

  // Editing at the caret; each raises onValueChanged when the text changes.
  void Insert(std::string_view text);
  void Backspace();
  void Delete();

  void Start() override;
  void OnPointerClick(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(const TextEvent& event) override;

 private:
  void Replace(std::string text, size_t caret, bool notify);
  void Refresh();

  std::string text_;
  size_t caret_ = 0;
  bool focused_ = false;
};

}  // namespace engine
