// A named node of the scene: active flag, layer, a transform (its first component)
// and the components it owns. Create through the scene; destroy with Destroy().
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/object/CachedCast.h"
#include "engine/object/Component.h"
#include "engine/object/Transform.h"

namespace engine {

class Scene;

// What walks over many objects read of each (bullets asking after their targets, the
// renderers' passes): its transform and whether it is active. Sixteen bytes at a multiple of
// sixteen, so never across two cache lines: PrefetchActivity asks for one. A base of
// GameObject rather than a member, so that it sits right after Object's fields and its
// names read as the object's own. Guarded by bench_match.
struct alignas(16) GameObjectHotFields {
  Transform* transform_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
};
static_assert(sizeof(GameObjectHotFields) == 16);

class GameObject : public Object, private GameObjectHotFields {
 public:
  // Creates an object in the current scene, under `parent` when given.
  static GameObject* Create(std::string name, Transform* parent = nullptr);
  // The same with a transform subclass (for example a UI rectangle).
  template <class TTransform>
  static GameObject* CreateWith(std::string name, Transform* parent = nullptr);

  ~GameObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& GetTransform() const { return *transform_; }
  Scene& GetScene() const { return *scene_; }
  // Asks for what ActiveInHierarchy() and GetTransform() read, ahead of a walk that reaches
  // many objects.
  void PrefetchActivity() const { Prefetch(static_cast<const GameObjectHotFields*>(this)); }

  template <class T, class... Args>
  T* AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // Changes whenever a component is added or removed: lets a cache of the list check itself cheaply.
  uint64_t ComponentsVersion() const { return componentsVersion_; }

 private:
  friend class Scene;
  friend class Transform;
  GameObject(Scene& scene, std::string name, std::unique_ptr<Transform> transform);

  Component* AttachComponent(std::unique_ptr<Component> component);
  // Recomputes activity below this object after a change of its own flag or parent.
  void RefreshActivity();
  void SetActiveInHierarchy(bool active);
  void RemoveComponent(Component* component);

  static GameObject* CreateRaw(std::string name, Transform* parent, std::unique_ptr<Transform> transform);

  Scene* scene_;
  std::string name_;
  std::string tag_;
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t componentsVersion_ = 0;
  int layer_ = 0;
  int32_t sceneIndex_ = -1;
};

// Marks a game object (with its children) or a component for destruction at the end of the frame.
void Destroy(Object* object);
// Destroys right away; for tear-down code and tests, never from inside a component's own call.
void DestroyImmediate(Object* object);

// ---- templates ----

template <class TTransform>
GameObject* GameObject::CreateWith(std::string name, Transform* parent) {
  static_assert(std::is_base_of_v<Transform, TTransform>);
  return CreateRaw(std::move(name), parent, std::make_unique<TTransform>());
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    // Read off the type here, where it is known whole: the scene lists the behaviour by them.
    auto* b = static_cast<Behaviour*>(raw);
    b->loopCalls_ &= Behaviour::LoopCallsOf<T>();
    b->triggerCalls_ = Behaviour::TriggerCallsOf<T>();
  }
  AttachComponent(std::move(component));
  return raw;
}

template <class T>
T* GameObject::GetComponent() const {
  for (auto& c : components_) {
    if (c->IsDestroying()) continue;
    if (auto* t = CachedCast<T>(c.get())) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_) {
    if (c->IsDestroying()) continue;
    if (auto* t = CachedCast<T>(c.get())) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->Children()) {
    if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Transform* child : transform_->Children()) {
    for (T* t : child->GetGameObject().GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->Parent()) {
    if (T* c = t->GetGameObject().GetComponent<T>()) return c;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}

}  // namespace engine
