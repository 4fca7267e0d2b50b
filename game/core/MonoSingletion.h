// A scene component with one instance: Instance returns the stored one while it lives,
// else the first T found in the scene (which gets no Init()), else a new scene object
// named after T with a T added, whose Init() is called. Derive as `class X : public MonoSingletion<X>`.
#pragma once

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"
#include "engine/object/Scene.h"
#include "game/core/TypeName.h"

namespace TarvoBasic::Common {

template <class T>
class MonoSingletion : public engine::Behaviour {
 public:
  virtual void Init() {}

  // Null only when there is no scene to look in.
  static T* Instance() {
    if (T* t = m_instance.Get(); t && !t->IsDestroying()) return t;
    m_instance.Reset();
    if (!engine::Scene::HasCurrent()) return nullptr;
    engine::Scene& scene = engine::Scene::Current();
    for (engine::GameObject* root : scene.Roots()) {
      if (T* found = root->GetComponentInChildren<T>()) {
        m_instance = found;
        return found;
      }
    }
    engine::GameObject* go = engine::GameObject::Create(ShortTypeName<T>());
    T* made = go->AddComponent<T>();
    m_instance = made;
    made->Init();
    return made;
  }

 protected:
  static inline engine::Ref<T> m_instance;
};

}  // namespace TarvoBasic::Common
