// Stored values read and written with unreadable ones kept aside.
#include "game/config/StoredValues.h"

#include <charconv>

#include "engine/prefs/Prefs.h"
#include "game/config/ConfigLog.h"

using engine::Prefs;

namespace StoredValues {
namespace {

struct Parsed {
  int64_t value = 0;
  bool number = false;  // some leading digits were read
  bool exact = false;   // and nothing else stood there
};

// "123" is a number and exact; "12ab" gives 12, not exact; "abc", an empty text and a number
// beyond 64 bits give 0 and no number. A leading space or plus sign also counts as no number.
Parsed Parse(const std::string& text) {
  Parsed p;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), p.value);
  p.number = ec == std::errc();
  if (!p.number) p.value = 0;
  p.exact = p.number && end == text.data() + text.size();
  return p;
}

// Readable means the typed read for `kind` succeeds. Decimal also needs the whole text to be a
// number, while Text takes any string.
bool Readable(std::string_view key, Kind kind) {
  if (kind == Kind::Int) {
    int32_t v = 0;
    return Prefs::Store().GetInt(key, v);
  }
  std::string text;
  return Prefs::Store().GetString(key, text) && (kind == Kind::Text || Parse(text).exact);
}

// What stands under `key`, for the log.
std::string Describe(std::string_view key) {
  std::string text;
  if (Prefs::Store().GetString(key, text)) return "the text \"" + text + "\"";
  int32_t i = 0;
  if (Prefs::Store().GetInt(key, i)) return "the integer " + std::to_string(i);
  float f = 0.0f;
  if (Prefs::Store().GetFloat(key, f)) return "the float " + std::to_string(f);
  // Reached when the value could be read neither as text nor as an integer or float.
  return "a value out of range";
}

}  // namespace

int64_t ReadDecimal(std::string_view key, int64_t absent) {
  std::string text;
  if (Prefs::Store().GetString(key, text)) {
    const Parsed p = Parse(text);
    if (!p.exact)
      ConfigLog::Error("stored \"" + std::string(key) + "\" holds \"" + text +
                       "\", not a whole number; read as " + std::to_string(p.value));
    return p.value;
  }
  // The text read failed, so the key is either absent or holds another type; only the first case
  // yields `absent`. An integer 250 is logged and read as 250, a float as 0.
  if (!Prefs::HasKey(key)) return absent;
  int32_t i = 0;
  const bool isInt = Prefs::Store().GetInt(key, i);
  ConfigLog::Error("stored \"" + std::string(key) + "\" holds " + Describe(key) +
                   " where decimal text belongs; read as " + std::to_string(isInt ? i : 0));
  return isInt ? i : 0;
}

std::string KeepAsideUnreadable(std::string_view key, Kind kind) {
  // An empty result can mean there was nothing to keep or, at the end, that keeping failed; only
  // the failure is logged.
  if (!Prefs::HasKey(key) || Readable(key, kind)) return {};
  const std::string base = std::string(key) + ".unreadable";
  // For "Gold" the names tried are "Gold.unreadable", "Gold.unreadable-2" and so on to 100. Taken
  // names are passed over, so an earlier copy is not overwritten.
  for (int n = 1; n <= 100; ++n) {
    const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
    if (Prefs::HasKey(aside)) continue;
    // A failed copy ends the search instead of trying further names.
    if (!Prefs::Copy(key, aside)) break;
    ConfigLog::Error("stored \"" + std::string(key) + "\" holds " + Describe(key) +
                     ", which the game cannot read; kept it under \"" + aside + "\" before writing over it");
    return aside;
  }
  ConfigLog::Error("stored \"" + std::string(key) + "\" holds " + Describe(key) +
                   ", which the game cannot read, and it could not be kept aside");
  return {};
}

void WriteDecimal(std::string_view key, int64_t value) {
  // Must run before the write, which replaces the old value. Its result is ignored: the new value
  // is written even when the old one could not be kept.
  KeepAsideUnreadable(key, Kind::Decimal);
  Prefs::SetString(key, std::to_string(value));
}

void WriteInt(std::string_view key, int32_t value) {
  KeepAsideUnreadable(key, Kind::Int);
  Prefs::SetInt(key, value);
}

// Any stored string is readable as Text, so only a value of another type is copied aside.
void WriteText(std::string_view key, std::string_view value) {
  KeepAsideUnreadable(key, Kind::Text);
  Prefs::SetString(key, value);
}

}  // namespace StoredValues
