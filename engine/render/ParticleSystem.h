// A small particle emitter: bursts and a steady rate of camera-facing quads that
// fly from the object's position inside a cone around its forward axis, live for
// `startLifetime` seconds of game time and fade by `colorOverLifetime`.
// Particles live in world space; the system's (shared) material tints them.
#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/RenderList.h"
#include "engine/render/Renderer.h"

namespace engine {

class ParticleSystem : public Renderer {
 public:
  ParticleSystem();
  ~ParticleSystem() override;

  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    float age;
    float lifetime;
    float size;
    glm::vec4 color;
  };

  // ---- authored values ----
  float duration = 1.0f;  // one emission cycle
  bool loop = true;
  bool playOnAwake = true;
  float emissionRate = 10.0f;  // particles per second
  int burstCount = 0;          // emitted at the start of every cycle
  float startLifetime = 1.0f;
  float startSpeed = 1.0f;
  float startSize = 0.3f;
  glm::vec4 startColor{1, 1, 1, 1};
  Gradient colorOverLifetime;  // multiplies startColor
  float endSizeFactor = 1.0f;  // size at the end of life relative to startSize
  float coneAngle = 25.0f;     // degrees around forward; 180 sprays in all directions
  float shapeRadius = 0.0f;    // spawn points within this distance of the object
  glm::vec3 gravity{0, 0, 0};
  int maxParticles = 256;

  // ---- control ----
  void Play();
  // Stops emitting; live particles fade out unless `clear`.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  void Emit(int count);
  // Emitting, or particles still alive.
  bool IsPlaying() const { return emitting_ || !particles_.empty(); }
  bool IsEmitting() const { return emitting_; }
  const std::vector<Particle>& Particles() const { return particles_; }
  // Advances by `dt` seconds (Update calls it with the game's delta).
  void Simulate(float dt);

  void Awake() override;
  void Update() override;

 private:
  friend class RenderList<ParticleSystem>;
  void OnLiveStateChanged() override { LiveList<ParticleSystem>::Refresh(this, liveSlot_); }
  int32_t liveSlot_ = -1;
  float NextUnit();  // [0, 1); own generator so effects never shift the game's random sequence
  int32_t renderSlot_ = -1;
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
  bool burstDue_ = false;
  uint64_t rng_ = 0x9E3779B97F4A7C15ull;
};

}  // namespace engine
