// The hall's coin fly-in: coins burst from a screen point, scatter around it and then fly
// one after another into a target point (the gold icon), each landing with the coin sound.
// One effect object lives for the whole run (FlyGold::Ins); its coins move between a pool
// keyed by coin kind and the screen. Positions are screen pixels turned into world points
// through m_Camera at the effect's own screen depth.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/AnimationCurve.h"
#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Object.h"
#include "game/core/PoolManager.h"
#include "game/screens/TransformGroup.h"

namespace engine {
class Camera;
}

class FlyGold : public engine::Behaviour {
 public:
  enum class ItemType : int32_t { jin_gold = 0 };
  static constexpr const char* Path = "Game/UI/FlyGold";
  static constexpr const char* kCoinSound = "Audio/FlyGold.wav";

  // A scatter area in screen units around the start point.
  struct Range {
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  };

  // One leg: from beginPos to endPos over `time`, shaped by the progress curve and pushed
  // sideways (world up, scaled by the leg's length) by the offset curve.
  class TFData : public TransformData {
   public:
    bool noBegin = false;
    float time = 0;
    glm::vec3 beginPos{0.0f};
    glm::vec3 endPos{0.0f};
    engine::AnimationCurve posAc;
    engine::AnimationCurve offsetAc;
    float startTime = 0;
    glm::vec3 offsetDir{0.0f};

    void Init(engine::Transform& tf) override;
    bool Handle(engine::Transform& tf) override;
  };

  class TFGroup : public TransformGroup {
   public:
    TFGroup(engine::Transform* tf, ItemType t, bool sound) : TransformGroup(tf), type(t), isSound(sound) {}
    bool IsOver = false;
    ItemType type;
    bool isSound;
    engine::Ref<engine::GameObject> coin;
    void OnOver() override;
  };

  static inline engine::Ref<FlyGold> Ins;

  engine::Ref<engine::Camera> m_Camera;
  float scaleFactor = 7.5f;
  Range range;
  float time = 0;
  engine::AnimationCurve posAc;
  engine::AnimationCurve offsetAc;
  float time1 = 0;
  engine::AnimationCurve posAc1;
  engine::AnimationCurve offsetAc1;
  std::vector<std::unique_ptr<TFGroup>> items;
  TarvoBasic::Common::PoolManager<ItemType, engine::Ref<engine::GameObject>> pool;
  std::vector<std::string> path{"Game/Gold"};
  float z = std::numeric_limits<float>::lowest();

  FlyGold();

  static void Play(glm::vec2 start, glm::vec2 end, int count, ItemType type, bool isSound);
  static void Play_Random(glm::vec2 start, glm::vec2 end, int count, const std::vector<ItemType>& types);
  static void ReleaseAll();
  static void ClearPool();
  // The effect, made from its template under the scene's "Canvas" (drawn through
  // `camera`) when none exists yet; null when neither can be had.
  static FlyGold* Ensure(engine::Camera* camera);

  void Add(glm::vec2 start, glm::vec2 end, int count, ItemType type, bool isSound);
  float ScreenZ();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static std::string TypeName(ItemType type);

 private:
  void CreatFun_Model(ItemType type, std::function<void(engine::Ref<engine::GameObject>)> callback);
  void Release(TFGroup& group);
  glm::vec3 ScreenToWorld(glm::vec2 screen, float depth) const;
};
