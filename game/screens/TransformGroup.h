// A small sequence tool for moving one object through an ordered chain of legs: each
// TransformState carries a TransformData that starts its leg and then moves the object
// every frame until it reports that the leg is done; the group then enters the next leg,
// and OnOver runs after the last one. The group owns its states and their data.
#pragma once

#include <memory>
#include <vector>

#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "game/core/StateMachine.h"

class TransformGroup;

// One leg's start and per-frame step. Handle returns true while the leg still runs.
class TransformData {
 public:
  virtual ~TransformData() = default;
  virtual void Init(engine::Transform& tf) = 0;
  virtual bool Handle(engine::Transform& tf) = 0;
};

class TransformState : public TarvoBasic::Common::StateBase<int> {
 public:
  explicit TransformState(int id) : StateBase<int>(id) {}

  TransformGroup* group = nullptr;
  std::unique_ptr<TransformData> data;

  void SetData(std::unique_ptr<TransformData> d) { data = std::move(d); }
  void OnEnter() override;
  void OnUpdate() override;
};

class TransformGroup {
 public:
  explicit TransformGroup(engine::Transform* tf) : m_TF(tf) {}
  virtual ~TransformGroup() = default;
  TransformGroup(const TransformGroup&) = delete;
  TransformGroup& operator=(const TransformGroup&) = delete;

  engine::Ref<engine::Transform> m_TF;
  TarvoBasic::Common::StateMachine<int> m_SM;
  int itemCount = 0;
  int cur = -1;

  // Appends a leg with the data it runs.
  void AddState(std::unique_ptr<TransformData> data);
  void GoNext();
  void OnUpdate() { m_SM.OnUpdate(); }
  virtual void OnOver() {}

 private:
  std::vector<std::unique_ptr<TransformState>> states_;
};
