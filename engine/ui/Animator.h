// Plays named state animations on a screen object: a state is a list of keyed tracks
// (scale, anchored position, canvas-group alpha, ...) on the object or on children
// found by path, sampled linearly over the state's length. Driven by Update.
#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Component.h"

namespace engine {

enum class AnimProperty {
  LocalScale,        // xyz
  LocalPosition,     // xyz
  AnchoredPosition,  // xy of a RectTransform
  LocalEulerAngles,  // xyz degrees
  CanvasGroupAlpha,  // x
  GraphicAlpha,      // x: alpha of the first graphic
  Active,            // x > 0.5 activates
};

struct AnimKey {
  float time = 0.0f;
  glm::vec3 value{0.0f};
};

struct AnimTrack {
  std::string path;  // child path from the animator's object; empty for the object itself
  AnimProperty property = AnimProperty::LocalScale;
  std::vector<AnimKey> keys;  // ascending time
};

struct AnimState {
  std::string name;
  float length = 0.0f;  // 0: the time of the last key of any track
  bool loop = false;
  std::vector<AnimTrack> tracks;
};

class Animator : public Behaviour {
 public:
  float speed = 1.0f;
  bool useUnscaledTime = false;

  void AddState(AnimState state);
  bool HasState(std::string_view name) const;
  // Starts a state from its beginning; an unknown name logs and changes nothing.
  bool Play(std::string_view name);
  void Stop() { playing_ = false; }

  bool IsPlaying() const { return playing_; }
  bool IsPlaying(std::string_view name) const { return playing_ && current_ == name; }
  const std::string& CurrentState() const { return current_; }
  // Time in the current state over its length; past 1 once a one-shot state has ended.
  float NormalizedTime() const;

  void Update() override;

 private:
  const AnimState* Find(std::string_view name) const;
  static float Length(const AnimState& state);
  void Sample(const AnimState& state, float time);

  std::vector<AnimState> states_;
  std::string current_;
  float time_ = 0.0f;
  bool playing_ = false;
};

}  // namespace engine
