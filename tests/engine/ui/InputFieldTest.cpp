// Text entry through the event system: focus by tap, typed UTF-8, backspace by code point, limits, end of
// edit.
#include <gtest/gtest.h>

#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

using engine::EditKey;
using engine::GameObject;
using engine::InputField;
using engine::TextInput;
using test::UiFixture;

namespace {

struct InputFieldTest : UiFixture {
  std::vector<std::string> changes, ends;
  InputField* field = nullptr;
  engine::Text* shown = nullptr;
  engine::Text* placeholder = nullptr;
  const glm::vec2 centre{360, 640};

  void SetUp() override {
    GameObject* canvas = MakeCanvas();
    GameObject* go = MakeRect("name", canvas, {300, 60});
    go->AddComponent<engine::Image>();
    field = go->AddComponent<InputField>();
    shown = MakeRect("Text", go, {300, 60})->AddComponent<engine::Text>();
    shown->raycastTarget = false;
    placeholder = MakeRect("Placeholder", go, {300, 60})->AddComponent<engine::Text>();
    placeholder->raycastTarget = false;
    field->textComponent = shown;
    field->placeholder = placeholder;
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
    app.Frame();
  }
};

TEST_F(InputFieldTest, TypingGoesInAtTheCaretAndBackspaceRemovesWholeCodePoints) {
  TextInput::PushText("ab");  // not focused yet: ignored
  app.Frame();
  Tap(centre);
  EXPECT_TRUE(field->IsFocused());
  TextInput::PushText("玩家");
  TextInput::PushText("😀");
  TextInput::PushKey(EditKey::Left);
  TextInput::PushKey(EditKey::Backspace);  // removes 家, three bytes
  app.Frame();
  EXPECT_EQ(field->GetText(), "玩😀");
  EXPECT_EQ(field->CaretPosition(), 1u);
  EXPECT_EQ(shown->GetText(), "玩😀");
  EXPECT_FALSE(placeholder->Enabled());
  TextInput::PushKey(EditKey::End);
  TextInput::PushKey(EditKey::Backspace);  // the four-byte emoji at once
  TextInput::PushKey(EditKey::Backspace);
  TextInput::PushKey(EditKey::Backspace);  // nothing left: no change raised
  app.Frame();
  EXPECT_EQ(changes, (std::vector<std::string>{"玩家", "玩家😀", "玩😀", "玩", ""}));
  EXPECT_TRUE(placeholder->Enabled());
}

TEST_F(InputFieldTest, LimitAndMalformedInputAreEnforced) {
  field->characterLimit = 4;
  Tap(centre);
  TextInput::PushText("ab\xC3(\n");  // a broken sequence and a control character are dropped
  TextInput::PushText("一二三");     // only what fits goes in
  app.Frame();
  EXPECT_EQ(field->GetText(), "ab(一");
  field->SetText("0123456789");
  EXPECT_EQ(field->GetText(), "0123");
}

TEST_F(InputFieldTest, SubmitOrTappingElsewhereEndsTheEditOnce) {
  Tap(centre);
  TextInput::PushText("x");
  TextInput::PushKey(EditKey::Submit);
  app.Frame();
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"x"}));
  TextInput::PushText("y");  // no longer focused
  app.Frame();
  Tap(centre);
  Tap({10, 10});
  EXPECT_EQ(ends, (std::vector<std::string>{"x", "x"}));
  field->SetInteractable(false);
  Tap(centre);
  EXPECT_FALSE(field->IsFocused());
}

}  // namespace
