// Base of everything that lives in a scene, and the weak reference that reads
// empty once its object is gone. Objects are owned by their scene (game objects)
// or their game object (components); everyone else holds a Ref<T>.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Prefetch.h"

namespace engine {

class Object;

// Index + generation handle into the object registry; a stale handle resolves to null.
struct ObjectHandle {
  uint32_t index = 0;
  uint32_t generation = 0;
  bool operator==(const ObjectHandle&) const = default;
};

class ObjectRegistry {
 public:
  static ObjectHandle Add(Object* object);
  static void Remove(ObjectHandle handle);
  // Inline: every Ref read comes through here, thousands of times a frame.
  static Object* Resolve(ObjectHandle handle) {
    if (handle.index >= size_) return nullptr;
    const Slot& slot = slots_[handle.index];
    return slot.generation == handle.generation ? slot.object : nullptr;
  }
  // Asks for the slot of `handle` ahead of a Resolve: for walks over many references, whose
  // slots lie all over the table.
  static void Prefetch(ObjectHandle handle) {
    if (handle.index < size_) engine::Prefetch(&slots_[handle.index]);
  }
  static size_t LiveCount();

  struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
  };

 private:
  // The registry's table as last grown (slot 0 is never used, so a zero handle is always empty).
  static inline Slot* slots_ = nullptr;
  static inline uint32_t size_ = 0;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Unique for the whole run, never reused.
  int64_t GetInstanceID() const { return instanceId_; }
  ObjectHandle Handle() const { return handle_; }

  // Marked by Destroy(); the object itself goes at the end of the frame.
  bool IsDestroying() const { return destroying_; }

 protected:
  friend class Scene;
  friend class GameObject;
  bool destroying_ = false;

 private:
  int64_t instanceId_;
  ObjectHandle handle_;
};

// Weak reference: Get() is null once the object has been destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object) handle_ = static_cast<const Object*>(object)->Handle();
  }
  T* Get() const {
    Object* o = handle_.generation ? ObjectRegistry::Resolve(handle_) : nullptr;
    return o ? static_cast<T*>(o) : nullptr;
  }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // Equal when both name the same object or both are empty. A live `other` has one handle,
  // so comparing a list against a live object resolves only that object.
  bool operator==(const Ref& other) const {
    if (handle_ == other.handle_) return true;
    if (other.Get()) return false;
    return !Get();
  }
  bool operator==(const T* other) const { return Get() == other; }
  void Reset() { handle_ = {}; }
  // What it names, for code that compares many references against one object.
  const ObjectHandle& Handle() const { return handle_; }

 private:
  ObjectHandle handle_;
};

}  // namespace engine
