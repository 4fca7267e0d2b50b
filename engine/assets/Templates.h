// Object templates by resource key: a registered function builds the object tree
// with its components and authored values; instantiating it runs the function inside
// a construction scope, so creation calls arrive once the whole tree exists.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;
class Transform;

class Templates {
 public:
  // Builds the tree under `parent` (null: a root) and returns its root object.
  using Builder = std::function<GameObject*(Transform* parent)>;

  static void Register(std::string key, Builder builder);
  static bool Has(std::string_view key);
  // Logs one clear error and returns null for an unknown key.
  static GameObject* Instantiate(std::string_view key, Transform* parent = nullptr);
  static std::vector<std::string> Keys();
  static void Clear();
};

}  // namespace engine
