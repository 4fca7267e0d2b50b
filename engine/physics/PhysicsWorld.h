// The scene's trigger world: after each fixed step it finds overlapping trigger
// colliders and delivers enter / stay / exit to the behaviours of their objects.
#pragma once

namespace engine {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Runs once after every fixed step's FixedUpdate calls.
  void Step();
};

}  // namespace engine
