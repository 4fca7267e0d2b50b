// A text graphic: font, size, colour, alignment and UTF-8 text with rich-text tags.
// Tags understood: <color=#rrggbb> / <color=#rrggbbaa> ... </color>, and the inline
// icon tag "<icon name=0 </>" (the gold icon). Anything else that looks like a tag is
// shown as written. The renderer lays out Runs(); a reveal shows the first N characters.
#pragma once

#include <glm/vec4.hpp>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

struct TextRun {
  enum class Kind { Text, Icon };
  Kind kind = Kind::Text;
  std::string text;  // UTF-8 text, or the icon's name
  glm::vec4 color{1.0f};
  bool operator==(const TextRun&) const = default;
};

class RichText {
 public:
  // Splits `text` into runs; adjacent text of one colour is one run. A tagged colour's
  // alpha is scaled by `baseColor`'s, so the whole text fades together. Without `rich`
  // the whole text is one run in `baseColor`.
  static std::vector<TextRun> Parse(std::string_view text, glm::vec4 baseColor, bool rich = true);
  // Characters (code points; an icon counts as one) in the runs.
  static size_t CharacterCount(const std::vector<TextRun>& runs);
  // The runs cut after `characters` characters.
  static std::vector<TextRun> Truncate(std::vector<TextRun> runs, size_t characters);

  // Sprites drawn for icon runs, by icon name ("0" is the gold icon); null when unknown.
  static void RegisterIcon(std::string name, SpriteRef sprite);
  static SpriteRef FindIcon(std::string_view name);
};

class Text : public Graphic {
 public:
  std::string font;  // font key; empty for the default font
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool supportRichText = true;
  float lineSpacing = 1.0f;
  bool wrap = true;
  // A rim (outline) or a drop shadow under the glyphs, so a text stays legible over the
  // moving scene; it fades with the text. `effectDistance` is in local units.
  enum class Effect { None, Shadow, Outline };
  Effect effect = Effect::None;
  glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.6f};
  glm::vec2 effectDistance{2.0f, -2.0f};

  const std::string& GetText() const { return text_; }
  // Malformed UTF-8 is dropped. Setting a text ends a running reveal and shows it all.
  void SetText(std::string_view text);

  // Characters shown; -1 shows all.
  int VisibleCharacters() const { return visible_; }
  void SetVisibleCharacters(int count) { visible_ = count < 0 ? -1 : count; }
  // Sets `text` and shows it one character at a time over `seconds` of game time.
  void Reveal(std::string_view text, float seconds);
  bool Revealing() const { return revealDuration_ > 0.0f; }

  std::vector<TextRun> Runs() const;
  size_t CharacterCount() const;

  void Update() override;

 private:
  std::string text_;
  int visible_ = -1;
  float revealDuration_ = 0.0f;
  float revealElapsed_ = 0.0f;
};

}  // namespace engine
