// What the asset loader hands out besides sound clips: object templates, sprites, text
// and configuration assets.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A registered object template (see engine/assets/Templates.h), ready to instantiate.
struct ObjectTemplate {
  std::string key;
  // Null when the template is gone from the registry.
  GameObject* Instantiate(Transform* parent = nullptr) const;
};

// A picture: either RGBA pixels or the id of a generator the renderer knows.
struct Sprite {
  std::string name;
  std::string texture;          // texture key or generator id
  std::vector<uint8_t> pixels;  // RGBA8, row by row, when made in code
  glm::ivec2 size{0, 0};        // pixels
  glm::vec2 pivot{0.5f, 0.5f};  // 0..1 of the size
  glm::vec4 border{0};          // 9-slice insets in pixels: left, bottom, right, top
  float pixelsPerUnit = 100;
};

struct TextAsset {
  std::string text;  // the file's bytes, as they are
};

// A JSON value registered under a key (or a .json file read as one).
struct ConfigAsset {
  nlohmann::json value;
};

}  // namespace engine
