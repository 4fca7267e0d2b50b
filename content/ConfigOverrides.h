// Tuning overrides from the command line (`--set FILE.KEY=VALUE`): changes to the authored
// configuration files, made to the loaded JSON before the typed records are read from it,
// for this run only. Nothing is written back.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Json.h"

namespace content {

class ConfigOverrides {
 public:
  // One step into a document: an object key or an array index.
  using Step = std::variant<std::string, size_t>;
  struct Override {
    std::string file;  // "SkiffConfig" for SkiffConfig.json
    std::string key;   // the path as written, "SkiffAIConfigStructs[2].ForeachAttackRadius"
    std::vector<Step> path;
    std::string value;  // as written
  };

  // Parses one FILE.KEY=VALUE. False, with the message in `error`, when it is malformed or
  // names no data file.
  bool Add(std::string_view text, std::string& error);

  // Applies the overrides of `fileName` (with its ".json") to its document, in the order
  // given. Returns the first error (a key or index that does not exist, a value of another
  // type than the one it replaces), or an empty string.
  std::string Apply(std::string_view fileName, engine::Json& doc) const;
  // Reads every file an override names from `dataDir` and applies them: the start-up check,
  // so that a bad override is told apart from a bad file.
  std::string Check(const std::string& dataDir) const;

  const std::vector<Override>& List() const { return list_; }
  bool Empty() const { return list_.empty(); }

 private:
  std::vector<Override> list_;
};

}  // namespace content
