// The lead craft of every skiff: forward motion with the chase boost, confinement to the
// shrinking arena, the ring formation its escorts follow, and the fight (eating, growing,
// firing, being worn down, dying). The player's skiff and the bots derive from it; their
// Awake, FixedUpdate and LateUpdate overrides must run these base versions.
//
// The escorts are laid out in world space without parenting: each step the lead computes
// every escort's pose over flat arrays of its own and moves their colliders; the escorts'
// root transforms take their poses from those arrays only when something reads them.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "game/config/MainConfig.h"
#include "game/config/ShopSkillConfig.h"
#include "game/config/SkiffConfig.h"
#include "game/match/CraftIndex.h"
#include "game/match/MatchContext.h"
#include "game/match/SkiffTypes.h"

namespace engine {
class TextMesh;
}
class SkiffChild;
class ShadowBase;
class SkinBase;

class SkiffBase : public engine::Behaviour,
                  public InMatch,
                  public ICanBeShooted,
                  public IOnDestroy,
                  public IShootedStatus {
 public:
  static constexpr int kSlotCount = 1128;

  int DeadNum = 0;
  bool IsPlayer = false;
  ShootedStatus shootedStatus = ShootedStatus::Alive;
  SkiffStatus status = SkiffStatus::Ready;
  float shootCD = 0.33f;
  float shootDymCD = 0.0f;
  float shootTimer = 0.0f;  // real time of the last shot
  float triangleOffset = 5.0f;
  float densityFatorX = 0.5f;
  float densityFatorY = 0.5f;
  float densityFatorZ = 0.0f;
  float forwardDistance = 1.0f;
  SkiffConfigStruct cfg;
  float speed = 0.0f;
  float childSpeed = 20.0f;
  std::vector<SkiffChild*> skiffChildrenList;  // join order; escort i holds slot i
  glm::vec3 orgin{0.0f};
  engine::Ref<engine::SphereCollider> SkiffCollider;
  engine::Ref<engine::SphereCollider> FoodCollider;  // set on the template
  engine::Ref<engine::BoxCollider> shooterCollider;  // set on the template
  engine::Ref<engine::TextMesh> texNickName;         // set on the template
  ShadowBase* shadowBase = nullptr;
  SkinBase* skinBase = nullptr;
  glm::vec3 shootterColliderScale{1.0f};
  int DiffIndex = 0;
  int SkinIndex = 0;
  int MaterialIndex = 0;
  int UserID = 0;
  int Level = 0;
  bool isChampion = false;
  int score = 0;
  std::string UserName;
  int KillNum = 0;
  UIColor uIColor;
  Material* material = nullptr;  // the configuration's material for skin and colour
  glm::vec3 childAim{0.0f};
  glm::quat childQua{1.0f, 0.0f, 0.0f, 0.0f};
  glm::mat4 YZeroMatrix4x4{1.0f};
  glm::vec3 orginChild{0.0f};
  glm::vec3 disanceVec{0.0f};
  float disanceAngle = 0.0f;
  engine::Ref<SkiffBase> ChaseAir;
  int shootIndex = 0;
  std::vector<glm::vec3> trianglePointList;  // formation slots in the lead's frame
  int CraftLayer = 0;                        // physics layer of this skiff's craft (MatchLayers)

  // ---- read-only views ----
  float radius() const;  // the arena radius now
  int childAirPlaneCount() const { return static_cast<int>(skiffChildrenList.size()); }
  int Score() const { return score; }
  // Stores the score and publishes UpdateUIRank.
  void SetScoreValue(int value);

  // ---- engine calls ----
  void Awake() override;        // set-up at creation
  void FixedUpdate() override;  // motion, formation, confinement
  void LateUpdate() override;   // the name faces the camera
  void OnDestroy() override;

  // ---- hit interfaces ----
  // Final: contacts answer whether there is a target without building one (HasTarget).
  TargetTransform OnGetTransform() final;
  SkiffBase* OnGetAirHost() final { return this; }
  ShootedStatus GetShootedStatus() const override { return shootedStatus; }
  void SetShootedStatus(ShootedStatus s) override { shootedStatus = s; }
  void OnBeDestroy(SkiffBase* killer, const std::string& killerName) override;

  // ---- hooks for the player's skiff and the bots ----
  virtual void OnShooterEnterOrExit(bool isStay);
  virtual void OnSkiffChildCountChange();
  virtual void GrowShooterCollider();
  virtual void OnCirclePercentageReturn();
  virtual void CloseAllComponet();
  // Start speed (value) and acceleration (value2) of this skiff's bullets: the player's
  // attack-rate shop skill here; a bot returns its own fire skill. Null: keep the defaults.
  virtual const SkillProperty* GetFireSkill() const;

  // ---- movement and looks ----
  void UpdateSpeed();
  void SetSkin(int skinIndex);
  void SetSkinMaterials(int skinIndex, int colorIndex);
  void SetSkinColor(int colorIndex);
  void SetCircleRadius(float rad);

  // ---- growth and combat ----
  void SetScore();
  void SpwnAirChilds(int OrginCreatChildNum);
  void AddSkiffChild();
  void OnEatFood(engine::Collider& collider);
  void OnShooterStay(engine::Collider& collider);
  void OnShooterExit(engine::Collider& collider);
  void Shoot(ICanBeShooted& shooted);
  void ShotBullet(const TargetTransform& targetTran, const glm::vec3& position);
  float GetChildRadius() const;
  void SetChampion(bool isChampionIcon);
  // Whether OnGetTransform() would name a craft.
  bool HasTarget();
  // The close-range rule: `other` has a big swarm and the two swarms overlap, so neither
  // fires at the other.
  bool SwarmsOverlap(const SkiffBase& other) const;

  // World position of slot `index`: the slot point through the lead's pose.
  glm::vec3 SlotWorldPosition(int index) const;
  // Puts the lead's body, triggers and escorts on the physics layers of skiff `index`.
  void SetMatchLayers(int index);
  // Takes an escort out of the list (it was destroyed); the ones behind move up a slot.
  // `recount` false skips the score and range update (tear-down).
  void RemoveSkiffChild(SkiffChild* child, bool recount = true);

 private:
  // Lays the swarm out for this step: one interpolation and one turn per escort.
  void UpdateFormation(float dt, bool play, float t);
  // The craft a collider belongs to and its skiff, as the match's index knows them.
  CraftIndex::Craft CraftOf(engine::Collider& collider);
  // Whether the touched craft's skiff has a craft left to aim at.
  static bool HasTarget(const CraftIndex::Craft& touched);

  // GetChildRadius as last computed, with what it was computed from.
  mutable struct {
    glm::mat4 world{0.0f};  // never a transform's: its last row is (0, 0, 0, 1)
    glm::vec3 slot{0.0f};
    float radius = 0.0f;
  } childRadius_;
  size_t targetHint_ = 0;  // where HasTarget last found an unmarked escort

  // The escorts' transforms in list order.
  std::vector<engine::Transform*> childTransforms_;
  // The escorts' poses in list order as flat arrays, stepped four at a time. The escorts'
  // transforms read their poses from here when something asks (a pose set on one from
  // outside comes back here at once), and each escort's collider is moved from here, so
  // the step itself touches no transform.
  class EscortFeed final : public engine::PoseFeed {
   public:
    std::vector<float> px, py, pz, qx, qy, qz, qw;
    std::vector<engine::PhysicsLink> links;  // each escort's colliders in the physics world
    engine::PhysicsWorld* world = nullptr;   // the world those links are in: the escorts' scene's

    void Reserve(size_t n);
    // Adds `t` at the end of the list with its pose and feeds it from there.
    void Push(engine::Transform& t);
    // Gives escort `i` (transform `t`) its own pose again, the latest, and drops it; the ones
    // behind move up.
    void Erase(size_t i, engine::Transform& t);
    void Stepped() { Advance(); }

   private:
    void ReadPose(uint32_t cell, glm::vec3& p, glm::quat& q) const override;
    void ReadPosition(uint32_t cell, glm::vec3& p) const override;
    void PoseWritten(uint32_t cell, const glm::vec3& p, const glm::quat& q) override;
    void PhysicsLinked(uint32_t cell, engine::PhysicsWorld* w, engine::PhysicsLink link) override;
    // A transform keeps its feed index (cell) while the escorts behind it move up.
    std::vector<uint32_t> cellOf_;  // list position -> cell
    std::vector<uint32_t> posOf_;   // cell -> list position
    std::vector<uint32_t> freeCells_;
  } escortPoses_;
  std::vector<float> slotX_, slotY_, slotZ_;  // trianglePointList, by axis
};
