// Arena, colour schemes, materials and the start-of-match camera move. The match writes
// the current radius and match seconds into it while it runs.
#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "game/config/Material.h"

// One colour scheme of the colour index 0..9.
struct UIColor {
  glm::vec4 LightColor{1.0f, 1.0f, 1.0f, 1.0f};   // bright tint
  glm::vec4 BottomColor{0.0f, 0.0f, 0.0f, 1.0f};  // dark tint
};

class MainConfig {
 public:
  int wallNum = 18;
  int currentTime = 0;         // whole match seconds, run time only
  float currentRadius = 0.0f;  // arena radius now, run time only
  float StartRadius = 0.0f;
  float EndRadius = 0.0f;
  int ReduceRadiusTime = 0;
  float ReduceRadiusSpeed = 0.0f;
  float foodY = 0.0f;
  std::vector<UIColor> uiColors;
  std::vector<Material> materials;
  std::vector<Material> bulletTrailMats;
  std::vector<Material> bulletMats;
  std::vector<Material> foodMats;
  std::vector<Material> foodPsMats;
  glm::vec3 CameraMovePostion{0.0f, 0.0f, 0.0f};
  glm::vec3 CameraRotatePostion{0.0f, 0.0f, 0.0f};
  engine::AnimationCurve CameraMove;
  float MoveTime = 0.0f;

  // Each returns entry `index`, or entry 0 when the index is out of range. An empty
  // table yields a shared fallback material.
  Material& GetBulletMaterial(int index);
  Material& GetFoodMaterial(int index);
  Material& GetFoodPsMaterial(int index);
  Material& GetMaterial(int index);
  Material& GetBulletTralMaterial(int index);

  // The editor's "update materials" action: each material takes the bright tint of the
  // colour scheme with the same index.
  void UpdateMaterials();
};
