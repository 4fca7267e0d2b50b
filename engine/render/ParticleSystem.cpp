/*
 * Ages and moves the particles, drops the expired ones, then, while emitting, spawns a due burst
 * and the steady rate through Emit. Play restarts the cycle and arms the burst; Stop ends both but
 * leaves live particles to age out unless told to clear. Update drives this with the frame's
 * delta, except when no frames are drawn: the constructor then skips that call and Emit adds
 * nothing.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/math/Math.h"
#include "engine/object/Transform.h"
#include "engine/render/FramesDrawn.h"
#include "engine/time/Time.h"

namespace engine {

ParticleSystem::ParticleSystem() {
  // Particles only feed the picture (each system draws from its own generator).
  if (!FramesDrawn::On()) SkipLoopCalls(kUpdate);
  RenderList<ParticleSystem>::Add(this, renderSlot_);
}
ParticleSystem::~ParticleSystem() {
  RenderList<ParticleSystem>::Remove(renderSlot_);
  LiveList<ParticleSystem>::Leave(liveSlot_);
}

void ParticleSystem::Awake() {
  // Multiplying by an odd constant keeps different ids different, so each id seeds its own
  // sequence.
  rng_ ^= static_cast<uint64_t>(GetInstanceID()) * 0xBF58476D1CE4E5B9ull;
  if (playOnAwake) Play();
}

void ParticleSystem::Update() { Simulate(Time::DeltaTime()); }

void ParticleSystem::Play() {
  emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  burstDue_ = true;
}

void ParticleSystem::Stop(bool clear) {
  emitting_ = false;
  burstDue_ = false;
  if (clear) Clear();
}

float ParticleSystem::NextUnit() {
  // splitmix64
  uint64_t z = (rng_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result never rounds up to 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleSystem::Emit(int count) {
  if (count <= 0 || !FramesDrawn::On()) return;
  const Transform& t = GetTransform();
  glm::vec3 origin = t.Position();
  glm::vec3 forward = t.Forward(), right = t.Right(), up = t.Up();
  float maxAngle = math::Clamp(coneAngle, 0.0f, 180.0f) * math::kDeg2Rad;
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // Uniform direction in the cone: cos(theta) uniform in [cos(max), 1].
    float cosTheta = 1.0f - NextUnit() * (1.0f - std::cos(maxAngle));
    // Rounding could push the difference below zero, and its root would be NaN.
    float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    float phi = NextUnit() * 2 * math::kPi;
    glm::vec3 dir = forward * cosTheta + (right * std::cos(phi) + up * std::sin(phi)) * sinTheta;
    Particle p;
    p.position = origin + dir * (shapeRadius * NextUnit());
    p.velocity = dir * startSpeed;
    p.age = 0;
    p.lifetime = std::max(startLifetime, 1e-3f);
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
  }
}

void ParticleSystem::Simulate(float dt) {
  if (dt < 0) dt = 0;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!emitting_) return;
  if (burstDue_) {
    burstDue_ = false;
    Emit(burstCount);
  }
  // The fraction carries over: at 10 per second and 0.016 s steps, the seventh step reaches 1.12,
  // emits one and keeps 0.12.
  emitDebt_ += emissionRate * dt;
  int n = static_cast<int>(emitDebt_);
  emitDebt_ -= static_cast<float>(n);
  Emit(n);
  cycleTime_ += dt;
  if (cycleTime_ >= duration) {
    if (loop && duration > 0) {
      // Keeps the overshoot; a step across several cycles still arms one burst, fired by the next
      // Simulate.
      cycleTime_ = std::fmod(cycleTime_, duration);
      burstDue_ = true;
    } else {
      emitting_ = false;
    }
  }
}

}  // namespace engine
