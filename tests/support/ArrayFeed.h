// Test pose feed: poses in a plain array, with the physics link each transform's colliders
// were given (kept as a swarm keeps it), and a count of the poses read out of it.
#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/object/Transform.h"
#include "engine/physics/PhysicsWorld.h"

namespace test {

class ArrayFeed final : public engine::PoseFeed {
 public:
  struct Entry {
    glm::vec3 p{0.0f};
    glm::quat q{1, 0, 0, 0};
    engine::PhysicsWorld* world = nullptr;
    engine::PhysicsLink link;
  };
  std::vector<Entry> entries = std::vector<Entry>(4);
  int reads = 0;

  // Sets entry `i` as the feed's owner would, moving its colliders with it.
  void Set(uint32_t i, glm::vec3 p, glm::quat q = glm::quat(1, 0, 0, 0)) {
    entries[i].p = p;
    entries[i].q = q;
    if (entries[i].world) entries[i].world->MoveLinked(entries[i].link, p);
  }
  void Step() { Advance(); }

 private:
  void ReadPose(uint32_t i, glm::vec3& p, glm::quat& q) const override {
    ++const_cast<ArrayFeed*>(this)->reads;
    p = entries[i].p;
    q = entries[i].q;
  }
  void PoseWritten(uint32_t i, const glm::vec3& p, const glm::quat& q) override {
    entries[i].p = p;
    entries[i].q = q;
  }
  void PhysicsLinked(uint32_t i, engine::PhysicsWorld* w, engine::PhysicsLink link) override {
    entries[i].world = w;
    entries[i].link = link;
  }
};

}  // namespace test
