/*
 * Wraps nlohmann's parser and writer in two templates, one body each for sorted and
 * insertion-ordered objects. Parser exceptions end in Parse, which turns them into the error text
 * of a Parsed result; ReadJsonFile puts the path in front.
 */
#include "engine/core/Json.h"

namespace engine {
namespace {

template <class J>
Parsed<J> Parse(std::string_view text) {
  try {
    Parsed<J> out;
    out.value = J::parse(text.begin(), text.end());
    return out;
  } catch (const nlohmann::json::exception& e) {
    // e.what() reads "[json.exception.parse_error.101] parse error at line 1, column 4: ..."
    std::string what = e.what();
    // The + 2 takes the bracket and the space after it, so "[json.exception.parse_error.101] parse
    // error" becomes "parse error".
    if (what.starts_with("[json.exception.")) what.erase(0, what.find(']') + 2);
    return Parsed<J>::Fail("invalid JSON: " + what);
  }
}

template <class J>
std::string Dump(const J& value, int indent) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

Parsed<Json> ParseJson(std::string_view text) { return Parse<Json>(text); }
Parsed<OrderedJson> ParseOrderedJson(std::string_view text) { return Parse<OrderedJson>(text); }

Parsed<Json> ReadJsonFile(const std::filesystem::path& path) {
  Parsed<std::string> text = ReadTextFile(path);
  if (!text) return Parsed<Json>::Fail(text.error);
  Parsed<Json> json = ParseJson(*text);
  if (!json) json.error = "\"" + path.string() + "\": " + json.error;
  return json;
}

std::string DumpJson(const Json& value, int indent) { return Dump(value, indent); }
std::string DumpJson(const OrderedJson& value, int indent) { return Dump(value, indent); }

}  // namespace engine
