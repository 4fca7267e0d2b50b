// The vocabulary shared by lead craft, escorts and bullets: statuses, the hit
// interfaces a bullet talks to, the target record a bullet flies to and the kill record.
#pragma once

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>

#include "engine/object/GameObject.h"
#include "engine/object/Object.h"

class SkiffBase;

enum class SkiffStatus : int32_t {
  Ready = 0,  // made, not moving (the skiff on show in the hall)
  Alive = 1,  // moving
  Dead = 2,   // declared; nothing sets it
};

enum class ShootedStatus : int32_t {
  Alive = 0,
  Deading = 1,  // a bullet is on its way to this craft
};

enum class SkiffType : int32_t {
  SkiffHost = 0,   // a lead craft
  SkiffChild = 1,  // an escort
};

// What a bullet aimed at a craft flies to. Returned by value: asking for a target
// (several times per step while something sits in a firing range) allocates nothing.
class TargetTransform {
 public:
  SkiffType skiffType = SkiffType::SkiffHost;
  engine::Ref<engine::GameObject> Target;  // empty: nothing left to hit

  void Close() { Target.Reset(); }
};

// Payload of the kill message shown by the match screen.
struct KillInfo {
  std::string KillerName;
  std::string DeaderName;
  glm::vec4 killcolor{1.0f};
  glm::vec4 deaderColor{1.0f};

  KillInfo() = default;
  KillInfo(std::string killerName, std::string deaderName, const glm::vec4& killc, const glm::vec4& deadc)
      : KillerName(std::move(killerName)),
        DeaderName(std::move(deaderName)),
        killcolor(killc),
        deaderColor(deadc) {}
};

// A craft a bullet can be aimed at.
class ICanBeShooted {
 public:
  virtual ~ICanBeShooted() = default;
  virtual TargetTransform OnGetTransform() = 0;
  virtual SkiffBase* OnGetAirHost() = 0;
};

// A craft that reacts to being hit; `killerBase` may be null when the shooter is gone.
class IOnDestroy {
 public:
  virtual ~IOnDestroy() = default;
  virtual void OnBeDestroy(SkiffBase* killerBase, const std::string& killerName) = 0;
};

// The mark that keeps a second bullet off a craft that already has one on its way.
class IShootedStatus {
 public:
  virtual ~IShootedStatus() = default;
  virtual ShootedStatus GetShootedStatus() const = 0;
  virtual void SetShootedStatus(ShootedStatus status) = 0;
};
