// A scene owns its game objects, drives their behaviours' calls in the order the
// app loop asks for, runs routines and the trigger world, and destroys what was
// marked for destruction at the end of the frame. One scene is current at a time.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/object/Routine.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene new objects go into. A new scene becomes current; destroying it restores the previous one.
  static Scene& Current();
  static bool HasCurrent();

  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
  // The first active object with this name, searched in creation order; a path "a/b" walks children.
  GameObject* Find(std::string_view name) const;
  // Root objects in creation order.
  std::vector<GameObject*> Roots() const;
  size_t ObjectCount() const { return objects_.size(); }

  // While a construction scope is open, new objects get no Awake / OnEnable calls; they
  // arrive when the outermost scope closes, so a template's whole tree exists by then.
  void BeginConstruction();
  void EndConstruction();
  bool Constructing() const { return constructionDepth_ > 0; }

  RoutineRunner& Routines() { return routines_; }
  PhysicsWorld& Physics() { return *physics_; }

  // ---- the loop's steps (see engine/app/App.cpp for their order) ----
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void RunEndOfFrame();
  void FlushDestroyed();
  void BroadcastPause(bool paused);
  void BroadcastQuit();

  // Work done once a frame over the live instances of one type (see LiveList.h) in place of
  // a LateUpdate call on each: runs right after the LateUpdate calls, in the order the passes
  // were first added. Adding one twice adds it once.
  using FramePass = void (*)(Scene& scene);
  static void AddLatePass(FramePass pass);

  // Destroys every object now, with their disable and destroy calls.
  void Clear();

  // ---- used by GameObject, Behaviour and Destroy ----
  void RegisterBehaviour(Behaviour* b);
  void QueueStart(Behaviour* b);
  void QueueDestroy(Object* object);
  GameObject* Adopt(std::unique_ptr<GameObject> go);

 private:
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void ForgetBehaviour(Behaviour* b);
  template <class F>
  void ForEachBehaviour(uint8_t call, F&& f);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;  // creation order; null where removed until compacted
  std::vector<uint8_t> loopCalls_;      // per entry of behaviours_: the loop calls it wants (0 when removed)
  // By loop call (FixedUpdate, Update, LateUpdate): the entries of behaviours_ that want it, in
  // order. A full arena has tens of thousands of behaviours and a few dozen stepped ones.
  struct Wanting {
    std::vector<uint32_t> entries;
    size_t removed = 0;  // entries whose behaviour has gone
  };
  Wanting wanting_[3];
  void ListWanting();  // from behaviours_, after compaction
  size_t removedBehaviours_ = 0;
  int walking_ = 0;  // list walks in progress; compaction waits for none
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<GameObject>> constructed_;
  int constructionDepth_ = 0;
  RoutineRunner routines_;
  std::unique_ptr<PhysicsWorld> physics_;
  Scene* previous_ = nullptr;
};

}  // namespace engine
