/*
 * Parses rich text into coloured text and icon runs, and reveals a text gradually. Text stores the
 * sanitized source and a visible count; Runs parses that source on each call and cuts the result
 * to the count, so tags never count as characters. Update advances a reveal started by Reveal by
 * raising the count until everything shows. Icon sprites live in one registry shared by all texts.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/Utf8.h"

namespace engine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Six digits leave alpha at 1, eight set it; `out` is written only on success. "ff8000" gives
// 255/255, 128/255 and 0/255, about (1, 0.5, 0).
bool ParseHexColor(std::string_view hex, glm::vec4& out) {
  if (hex.size() != 6 && hex.size() != 8) return false;
  float channels[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = glm::vec4(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

struct RunBuilder {
  std::vector<TextRun> runs;
  void Text(std::string_view s, glm::vec4 color) {
    if (s.empty()) return;
    // Extending the last run keeps neighbouring text of one colour together, even when a tag stood
    // between the pieces.
    if (!runs.empty() && runs.back().kind == TextRun::Kind::Text && runs.back().color == color) {
      runs.back().text.append(s);
    } else {
      runs.push_back(TextRun{TextRun::Kind::Text, std::string(s), color});
    }
  }
  void Icon(std::string_view name, glm::vec4 color) {
    runs.push_back(TextRun{TextRun::Kind::Icon, std::string(name), color});
  }
};

// "<icon name=NAME </>" (also "/>" or ">" to close); returns the tag's length or 0.
size_t MatchIcon(std::string_view s, std::string& name) {
  // For "<icon name=0 </>" the prefix takes 11 characters, the name 1, the space 1 and the close
  // 3, so the result is 16.
  constexpr std::string_view kOpen = "<icon name=";
  if (!s.starts_with(kOpen)) return 0;
  size_t i = kOpen.size();
  size_t start = i;
  while (i < s.size() && s[i] != ' ' && s[i] != '<' && s[i] != '/' && s[i] != '>') ++i;
  if (i == start) return 0;
  name = std::string(s.substr(start, i - start));
  while (i < s.size() && s[i] == ' ') ++i;
  for (std::string_view close : {"</>", "/>", ">"}) {
    if (s.substr(i).starts_with(close)) return i + close.size();
  }
  return 0;
}

}  // namespace

std::vector<TextRun> RichText::Parse(std::string_view text, glm::vec4 baseColor, bool rich) {
  RunBuilder b;
  if (!rich) {
    b.Text(text, baseColor);
    return b.runs;
  }
  // Stack of open colours; the base colour at the bottom is never popped, so back() is always
  // valid.
  std::vector<glm::vec4> colors{baseColor};
  size_t plainStart = 0;
  size_t i = 0;
  // Emits the pending plain text in the current colour, so it must run before a tag pushes or pops
  // one.
  auto flush = [&](size_t end) { b.Text(text.substr(plainStart, end - plainStart), colors.back()); };
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    std::string_view rest = text.substr(i);
    std::string iconName;
    if (size_t n = MatchIcon(rest, iconName)) {
      flush(i);
      // Icons keep their own colours: white, with only the alpha of the surrounding text.
      b.Icon(iconName, glm::vec4(1.0f, 1.0f, 1.0f, colors.back().w));
      i += n;
      plainStart = i;
      continue;
    }
    if (rest.starts_with("<color=")) {
      size_t close = rest.find('>');
      glm::vec4 c;
      std::string_view value =
          close == std::string_view::npos ? std::string_view{} : rest.substr(7, close - 7);
      // A missing '>' leaves the value empty, which fails here, and the tag stays as plain text.
      if (value.starts_with('#') && ParseHexColor(value.substr(1), c)) {
        flush(i);
        // Scaled by the base alpha, not by that of an enclosing tag: alpha 0.8 over a base of 0.5
        // gives 0.4, however deeply it is nested.
        c.w *= baseColor.w;  // a tagged run fades with its text
        colors.push_back(c);
        i += close + 1;
        plainStart = i;
        continue;
      }
    }
    // A closing tag with no open colour falls through and is shown as written.
    if (rest.starts_with("</color>") && colors.size() > 1) {
      flush(i);
      colors.pop_back();
      i += 8;
      plainStart = i;
      continue;
    }
    ++i;  // not a tag we know: shown as written
  }
  flush(text.size());
  return b.runs;
}

size_t RichText::CharacterCount(const std::vector<TextRun>& runs) {
  size_t n = 0;
  for (auto& r : runs) n += r.kind == TextRun::Kind::Icon ? 1 : utf8::Count(r.text);
  return n;
}

// With runs "Hello", an icon and "abc", a limit of 7 leaves 2 after the first and 1 after the
// icon, so the last is cut to "a". A limit of 0 returns no runs.
std::vector<TextRun> RichText::Truncate(std::vector<TextRun> runs, size_t characters) {
  size_t left = characters;
  size_t keep = 0;
  for (; keep < runs.size() && left > 0; ++keep) {
    TextRun& r = runs[keep];
    size_t n = r.kind == TextRun::Kind::Icon ? 1 : utf8::Count(r.text);
    if (n > left) {
      // Offset turns the character count into a byte position, so a multi-byte character is never
      // split.
      r.text.resize(utf8::Offset(r.text, left));
      left = 0;
    } else {
      left -= n;
    }
  }
  runs.resize(keep);
  return runs;
}

namespace {
std::map<std::string, SpriteRef, std::less<>>& Icons() {
  // Built on first use, so registration works even during static initialization.
  static std::map<std::string, SpriteRef, std::less<>> icons;
  return icons;
}
}  // namespace

void RichText::RegisterIcon(std::string name, SpriteRef sprite) {
  Icons()[std::move(name)] = std::move(sprite);
}

SpriteRef RichText::FindIcon(std::string_view name) {
  auto it = Icons().find(name);
  return it == Icons().end() ? nullptr : it->second;
}

void Text::SetText(std::string_view text) {
  text_ = utf8::Sanitize(text);
  revealDuration_ = 0.0f;
  visible_ = -1;
}

void Text::Reveal(std::string_view text, float seconds) {
  // Must come first: SetText clears the reveal fields set below. With zero or negative seconds the
  // text simply stays fully shown.
  SetText(text);
  if (seconds > 0.0f) {
    revealDuration_ = seconds;
    revealElapsed_ = 0.0f;
    visible_ = 0;
  }
}

std::vector<TextRun> Text::Runs() const {
  auto runs = RichText::Parse(text_, color, supportRichText);
  if (visible_ < 0) return runs;
  return RichText::Truncate(std::move(runs), static_cast<size_t>(visible_));
}

size_t Text::CharacterCount() const {
  return RichText::CharacterCount(RichText::Parse(text_, color, supportRichText));
}

void Text::Update() {
  if (revealDuration_ <= 0.0f) return;
  revealElapsed_ += Time::DeltaTime();
  float t = std::min(1.0f, revealElapsed_ / revealDuration_);
  // The small bias keeps a product that rounds just under a whole number from losing a character.
  // With 10 characters at t = 0.25, 2.5001 floors to 2.
  visible_ = static_cast<int>(std::floor(t * static_cast<float>(CharacterCount()) + 1e-4f));
  if (t >= 1.0f) {
    revealDuration_ = 0.0f;
    visible_ = -1;
  }
}

}  // namespace engine
