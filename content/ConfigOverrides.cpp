/*
 * Turns command-line override texts into parsed records and replaces the matching values in loaded
 * JSON documents. Add checks what the text alone can show, the file name and the shape of the
 * path, and stores the result in the list. Whether the path exists and the value fits is settled
 * in Apply, which needs the document. Check runs Apply on documents it reads itself and then
 * drops, so the caller's own documents still need Apply.
 */
#include "content/ConfigOverrides.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstring>

#include "content/ConfigData.h"

namespace content {
namespace {

bool KnownFile(std::string_view name) {
  for (const char* f : kConfigFiles) {
    if (std::string(name) + ".json" == f) return true;
  }
  return false;
}

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// "A.B[2][0].C" -> A, B, 2, 0, C; false when it is not of that shape.
bool ParsePath(std::string_view key, std::vector<ConfigOverrides::Step>& out) {
  // Each round takes one name and then its indices, so an empty key, a leading "[0]" and a
  // trailing dot fail for want of a name. On failure `out` may hold the steps parsed so far.
  size_t i = 0;
  while (true) {
    const size_t from = i;
    while (i < key.size() && IsNameChar(key[i])) ++i;
    if (i == from) return false;
    out.emplace_back(std::string(key.substr(from, i - from)));
    while (i < key.size() && key[i] == '[') {
      const size_t close = key.find(']', i);
      if (close == std::string_view::npos) return false;
      const std::string_view digits = key.substr(i + 1, close - i - 1);
      size_t index = 0;
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      // from_chars stops at the first character that is no digit, so the end pointer is compared
      // too: "2x" would otherwise pass as 2. A number too large for size_t comes back as an error
      // code.
      if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) return false;
      out.emplace_back(index);
      i = close + 1;
    }
    if (i == key.size()) return true;
    if (key[i] != '.') return false;
    ++i;
  }
}

const char* Kind(const engine::Json& v) {
  if (v.is_boolean()) return "true or false";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a text";
  if (v.is_array()) return "a JSON array";
  if (v.is_object()) return "a JSON object";
  return "a value";
}

// The new value for `target` from the text as written; false when it is another kind of value.
bool Convert(const engine::Json& target, const std::string& text, engine::Json& out) {
  engine::Parsed<engine::Json> parsed = engine::ParseJson(text);
  // A text target accepts anything, even what does not parse: 5 is stored as the text "5", not as
  // a number.
  if (target.is_string()) {
    // Texts are taken as written; a quoted JSON string is unquoted.
    out = parsed && parsed->is_string() ? *parsed : engine::Json(text);
    return true;
  }
  if (!parsed) return false;
  const engine::Json& v = *parsed;
  // A null entry shows no type to match, so any value that parses may replace it.
  if (target.is_null())
    out = v;
  else if (target.is_boolean() && v.is_boolean())
    out = v;
  // A number replaces a number as written: the typed records tell whole-number fields
  // (which then reject 1.5 with their own message) from the others (whose authored 5 may
  // become 5.5).
  else if (target.is_number() && v.is_number())
    out = v;
  else if (target.is_array() && v.is_array())
    out = v;
  else if (target.is_object() && v.is_object())
    out = v;
  else
    return false;
  return true;
}

std::string Quoted(const ConfigOverrides::Override& o) {
  return "--set " + o.file + "." + o.key + "=" + o.value;
}

}  // namespace

bool ConfigOverrides::Add(std::string_view text, std::string& error) {
  // The first '=' ends the key, so the value may hold further '=' and dots: in
  // "MapConfig.A[1]=x=0.5" the value is "x=0.5". A dot found only after the '=', as in "A=0.5",
  // leaves no file name.
  const size_t eq = text.find('=');
  const size_t dot = text.find('.');
  if (eq == std::string_view::npos || dot == std::string_view::npos || dot > eq) {
    error = "--set takes FILE.KEY=VALUE, not \"" + std::string(text) + "\"";
    return false;
  }
  Override o;
  o.file = std::string(text.substr(0, dot));
  o.key = std::string(text.substr(dot + 1, eq - dot - 1));
  o.value = std::string(text.substr(eq + 1));
  if (!KnownFile(o.file)) {
    std::string names;
    for (const char* f : kConfigFiles)
      names += std::string(names.empty() ? "" : ", ") + std::string(f, std::strlen(f) - 5);
    error = "--set: no data file \"" + o.file + "\" (the files are " + names + ")";
    return false;
  }
  if (!ParsePath(o.key, o.path)) {
    error = "--set: \"" + o.key + "\" is not a key path (names and [index], joined by dots)";
    return false;
  }
  list_.push_back(std::move(o));
  return true;
}

std::string ConfigOverrides::Apply(std::string_view fileName, engine::Json& doc) const {
  for (const Override& o : list_) {
    if (o.file + ".json" != fileName) continue;
    // Each walk starts again at the root, because an earlier override may have replaced the array
    // or object this path leads through. An error leaves the earlier changes in `doc`.
    engine::Json* at = &doc;
    std::string walked = o.file;
    for (const Step& step : o.path) {
      if (const std::string* name = std::get_if<std::string>(&step)) {
        walked += "." + *name;
        if (!at->is_object() || !at->contains(*name)) return Quoted(o) + ": " + walked + " does not exist";
        at = &(*at)[*name];
      } else {
        const size_t index = std::get<size_t>(step);
        walked += "[" + std::to_string(index) + "]";
        if (!at->is_array()) return Quoted(o) + ": " + walked + " does not exist (not a list)";
        // Valid indices run from 0 to size - 1, so an index cannot append: 3 is refused for a
        // three-entry list.
        if (index >= at->size())
          return Quoted(o) + ": " + walked + " does not exist (the list has " + std::to_string(at->size()) +
                 " entries)";
        at = &(*at)[index];
      }
    }
    engine::Json value;
    if (!Convert(*at, o.value, value))
      return Quoted(o) + ": " + walked + " takes " + Kind(*at) + ", not \"" + o.value + "\"";
    *at = std::move(value);
  }
  return {};
}

std::string ConfigOverrides::Check(const std::string& dataDir) const {
  for (const char* f : kConfigFiles) {
    bool named = false;
    for (const Override& o : list_) named = named || o.file + ".json" == f;
    // A file that no override names is not read, so an error in it does not show up here.
    if (!named) continue;
    engine::Parsed<engine::Json> doc = engine::ReadJsonFile(dataDir + "/" + f);
    if (!doc) return doc.error;
    if (std::string error = Apply(f, *doc); !error.empty()) return error;
  }
  return {};
}

}  // namespace content
