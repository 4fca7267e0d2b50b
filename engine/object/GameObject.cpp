/*
 * Builds game objects, attaches and removes their components, and carries activity changes down
 * the hierarchy. An object's effective activity combines its own flag with its parent's; a change
 * updates its behaviours first, then delivers their callbacks, then moves on to the children.
 * Callbacks may re-enter this code, so flags are set before the calls they guard and tested again
 * afterwards. Destruction is only queued here, and the scene carries it out.
 */
#include "engine/object/GameObject.h"

#include <algorithm>
#include <array>

#include "engine/log/Log.h"
#include "engine/object/Scene.h"

namespace engine {

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return CreateRaw(std::move(name), parent, std::make_unique<Transform>());
}

GameObject* GameObject::CreateRaw(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
  Scene& scene = parent ? parent->GetScene() : Scene::Current();
  auto go = std::unique_ptr<GameObject>(new GameObject(scene, std::move(name), std::move(transform)));
  GameObject* raw = scene.Adopt(std::move(go));
  if (parent) {
    raw->transform_->SetParent(parent, false);  // also refreshes activity
  } else {
    raw->RefreshActivity();
  }
  return raw;
}

// The base takes the raw pointer while the parameter still owns the transform; the move into
// `components_` comes last because it empties that parameter.
GameObject::GameObject(Scene& scene, std::string name, std::unique_ptr<Transform> transform)
    : GameObjectHotFields{transform.get()}, scene_(&scene), name_(std::move(name)) {
  transform->gameObject_ = this;
  transform->transform_ = transform.get();
  components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
  // Components go in reverse order so the transform, which others may read, goes last.
  while (!components_.empty()) components_.pop_back();
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->gameObject_ = this;
  raw->transform_ = transform_;
  components_.push_back(std::move(component));
  ++componentsVersion_;
  if (transform_->poseWorld_) transform_->poseWorld_->ComponentsChanged(*transform_);
  if (auto* b = dynamic_cast<Behaviour*>(raw)) {
    b->hostActive_ = activeInHierarchy_;
    scene_->RegisterBehaviour(b);
    if (activeInHierarchy_ && !scene_->Constructing()) {
      // Set before Awake runs, so an activity change made inside Awake cannot awaken the behaviour
      // a second time.
      b->awoken_ = true;
      b->RefreshLive();
      b->Awake();
      // Awake may have disabled, deactivated or destroyed the behaviour. If it switched the object
      // off and on again, the nested walk has already delivered OnEnable, which `enableCalled_`
      // shows.
      if (b->enabled_ && activeInHierarchy_ && !b->IsDestroying() && !b->enableCalled_) {
        b->enableCalled_ = true;
        b->OnEnable();
        scene_->QueueStart(b);
      }
    }
  }
  return raw;
}

void GameObject::RemoveComponent(Component* component) {
  auto it =
      std::find_if(components_.begin(), components_.end(), [&](auto& c) { return c.get() == component; });
  if (it != components_.end()) {
    components_.erase(it);
    ++componentsVersion_;
    if (transform_->poseWorld_) transform_->poseWorld_->ComponentsChanged(*transform_);
  }
}

void GameObject::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  if (transform_->poseWorld_) transform_->poseWorld_->LayerChanged(*transform_);
  // Walks the list itself, not a copy, which is why OnLiveStateChanged must not add or remove
  // components.
  for (auto& c : components_) {
    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->live_) b->OnLiveStateChanged();
  }
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActivity();
}

// With its own flag on under an inactive parent, the result is false; if it was already false, the
// walk stops here and the subtree is left untouched.
void GameObject::RefreshActivity() {
  Transform* parent = transform_->Parent();
  bool next = activeSelf_ && (!parent || parent->GetGameObject().activeInHierarchy_);
  if (next != activeInHierarchy_) SetActiveInHierarchy(next);
}

namespace {
// A copy of the objects a walk visits, held on the stack for the few that an object has
// (pooled objects are switched on and off by the hundred a step), on the heap past that.
template <class T>
class RefSnapshot {
 public:
  void Add(T* object) {
    if (inlineCount_ < kInline) {
      inline_[inlineCount_++] = Ref<T>(object);
    } else {
      spill_.emplace_back(object);
    }
  }
  size_t Size() const { return inlineCount_ + spill_.size(); }
  // The inline places fill first, so with ten objects added, index 9 reads `spill_[1]`. Gives null
  // for an object destroyed since it was added.
  T* Get(size_t i) const { return i < kInline ? inline_[i].Get() : spill_[i - kInline].Get(); }

 private:
  static constexpr size_t kInline = 8;
  std::array<Ref<T>, kInline> inline_{};
  size_t inlineCount_ = 0;
  std::vector<Ref<T>> spill_;
};
}  // namespace

void GameObject::SetActiveInHierarchy(bool active) {
  // Stored before anything else, since the callbacks and the children's RefreshActivity read it.
  activeInHierarchy_ = active;
  transform_->HierarchyChanged();
  const bool deliver = !scene_->Constructing();
  // Callbacks may add or remove components and children: walk copies and re-check each step.
  RefSnapshot<Behaviour> behaviours;
  // Brings every behaviour's state up to date before the first callback, so none sees a sibling
  // with the old activity.
  for (auto& c : components_) {
    if (Behaviour* b = c->AsBehaviour()) {
      b->hostActive_ = active;
      b->RefreshLive();
      behaviours.Add(b);
    }
  }
  if (deliver) {
    for (size_t i = 0; i < behaviours.Size(); ++i) {
      Behaviour* b = behaviours.Get(i);
      // If a callback switched the object back, the nested call has done its own delivery, so the
      // rest of this walk is skipped.
      if (!b || b->IsDestroying() || activeInHierarchy_ != active) continue;
      if (active) {
        if (!b->awoken_) {
          b->awoken_ = true;
          b->RefreshLive();
          b->Awake();
        }
        if (b->enabled_ && !b->enableCalled_ && activeInHierarchy_) {
          b->enableCalled_ = true;
          b->OnEnable();
          scene_->QueueStart(b);
        }
      } else if (b->enableCalled_) {
        // Cleared before OnDisable, so a nested deactivation cannot deliver it twice.
        b->enableCalled_ = false;
        scene_->Routines().StopAll(*b);
        b->OnDisable();
      }
    }
  }
  RefSnapshot<GameObject> children;
  for (Transform* t : transform_->Children()) children.Add(&t->GetGameObject());
  for (size_t i = 0; i < children.Size(); ++i) {
    if (GameObject* child = children.Get(i)) {
      // Skips a child that a callback moved to another parent.
      if (child->transform_->Parent() == transform_) child->RefreshActivity();
    }
  }
}

void Destroy(Object* object) {
  if (!object || object->IsDestroying()) return;
  // Tested ahead of the component branch, which a transform would also match; the object and its
  // components hold plain pointers to it.
  if (dynamic_cast<Transform*>(object)) {
    Log::Error("Destroy: a transform cannot be destroyed on its own; destroy its game object");
    return;
  }
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    go->GetScene().QueueDestroy(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    c->GetGameObject().GetScene().QueueDestroy(c);
  }
}

// Reads `object` again after Destroy, which relies on Destroy only queueing it. Null passes
// through harmlessly, as both casts then give null.
void DestroyImmediate(Object* object) {
  Destroy(object);
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    go->GetScene().FlushDestroyed();
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    c->GetGameObject().GetScene().FlushDestroyed();
  }
}

}  // namespace engine
