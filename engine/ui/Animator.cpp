/*
 * Stores animation states by name and turns elapsed time into property values on the animator's
 * object and its descendants. Play picks a state, rewinds the clock and applies the first pose;
 * each Update then advances the clock, maps it into the state's length and hands it to Sample,
 * which evaluates every track. The current state is held by name and looked up again on each use,
 * so a state can be replaced between updates. Evaluation relies on keys being in time order, which
 * AddState establishes.
 */
#include "engine/ui/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/object/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
// Times outside the keyed range hold the first or last value. With keys 0 at time 0 and 10 at time
// 2, time 0.5 gives f = 0.25 and so 2.5.
glm::vec3 Evaluate(const std::vector<AnimKey>& keys, float t) {
  if (keys.empty()) return glm::vec3(0.0f);
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The two returns above leave t strictly inside the key range, so next is neither begin nor end
  // and next - 1 is valid. Where keys share a time, the last of them becomes prev, which makes the
  // value jump there.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), t, [](float v, const AnimKey& k) { return v < k.time; });
  auto prev = next - 1;
  float span = next->time - prev->time;
  float f = span > 0.0f ? (t - prev->time) / span : 1.0f;
  return prev->value + (next->value - prev->value) * f;
}
}  // namespace

void Animator::AddState(AnimState state) {
  for (auto& track : state.tracks) {
    // Stable, so keys with equal times keep the order they were given in and a deliberate jump
    // keeps its direction.
    std::stable_sort(track.keys.begin(), track.keys.end(),
                     [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
  }
  // A state with the same name is replaced, so names stay unique and Find has one match at most.
  std::erase_if(states_, [&](const AnimState& s) { return s.name == state.name; });
  states_.push_back(std::move(state));
}

const AnimState* Animator::Find(std::string_view name) const {
  for (auto& s : states_) {
    if (s.name == name) return &s;
  }
  return nullptr;
}

bool Animator::HasState(std::string_view name) const { return Find(name) != nullptr; }

float Animator::Length(const AnimState& state) {
  if (state.length > 0.0f) return state.length;
  float end = 0.0f;
  for (auto& t : state.tracks) {
    // The last key has the greatest time because AddState sorted the track.
    if (!t.keys.empty()) end = std::max(end, t.keys.back().time);
  }
  return end;
}

bool Animator::Play(std::string_view name) {
  const AnimState* state = Find(name);
  if (!state) {
    Log::Warning("Animator on '" + GetGameObject().Name() + "' has no state '" + std::string(name) + "'");
    return false;
  }
  current_ = state->name;
  time_ = 0.0f;
  playing_ = true;
  // The first pose is applied at once rather than at the next Update.
  Sample(*state, 0.0f);
  return true;
}

float Animator::NormalizedTime() const {
  const AnimState* state = Find(current_);
  if (!state) return 0.0f;
  float length = Length(*state);
  return length > 0.0f ? time_ / length : 1.0f;
}

void Animator::Update() {
  if (!playing_) return;
  const AnimState* state = Find(current_);
  if (!state) {
    playing_ = false;
    return;
  }
  time_ += (useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * speed;
  float length = Length(*state);
  float t = time_;
  // With length 2 and time_ 5, a looping state samples at 1 while a one-shot samples its final
  // pose at 2 and stops. A looping state of zero length takes the one-shot branch, which also
  // keeps zero out of fmod.
  if (state->loop && length > 0.0f) {
    t = std::fmod(time_, length);
  } else if (time_ >= length) {
    t = length;
    playing_ = false;
  }
  Sample(*state, t);
}

void Animator::Sample(const AnimState& state, float time) {
  for (const AnimTrack& track : state.tracks) {
    Transform* target = track.path.empty() ? &GetTransform() : GetTransform().Find(track.path);
    // A track whose path finds nothing, or that has no keys, is skipped without affecting the
    // others.
    if (!target || track.keys.empty()) continue;
    glm::vec3 v = Evaluate(track.keys, time);
    GameObject& go = target->GetGameObject();
    switch (track.property) {
      case AnimProperty::LocalScale:
        target->SetLocalScale(v);
        break;
      case AnimProperty::LocalPosition:
        target->SetLocalPosition(v);
        break;
      case AnimProperty::LocalEulerAngles:
        target->SetLocalEulerAngles(v);
        break;
      case AnimProperty::AnchoredPosition:
        if (auto* rt = dynamic_cast<RectTransform*>(target)) rt->SetAnchoredPosition(glm::vec2(v));
        break;
      case AnimProperty::CanvasGroupAlpha:
        if (auto* g = go.GetComponent<CanvasGroup>()) g->alpha = v.x;
        break;
      case AnimProperty::GraphicAlpha:
        if (auto* g = go.GetComponent<Graphic>()) g->color.w = v.x;
        break;
      case AnimProperty::Active:
        go.SetActive(v.x > 0.5f);
        break;
    }
  }
}

}  // namespace engine
