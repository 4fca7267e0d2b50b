#include "engine/object/Object.h"

namespace engine {
namespace {

using Slot = ObjectRegistry::Slot;

struct Registry {
  std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero handle is always empty
  std::vector<uint32_t> freeList;
  size_t live = 0;
  int64_t nextInstanceId = 1;
};

Registry& R() {
  // Never destroyed: references read at exit (static destructors) still find a table.
  static Registry& r = *new Registry;
  return r;
}

}  // namespace

ObjectHandle ObjectRegistry::Add(Object* object) {
  Registry& r = R();
  uint32_t index;
  if (!r.freeList.empty()) {
    index = r.freeList.back();
    r.freeList.pop_back();
  } else {
    index = static_cast<uint32_t>(r.slots.size());
    r.slots.push_back(Slot{});
    slots_ = r.slots.data();
    size_ = static_cast<uint32_t>(r.slots.size());
  }
  r.slots[index].object = object;
  ++r.live;
  return ObjectHandle{index, r.slots[index].generation};
}

void ObjectRegistry::Remove(ObjectHandle handle) {
  Registry& r = R();
  if (handle.index == 0 || handle.index >= r.slots.size()) return;
  Slot& slot = r.slots[handle.index];
  if (slot.generation != handle.generation) return;
  slot.object = nullptr;
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;  // keep 0 meaning "no handle"
  r.freeList.push_back(handle.index);
  --r.live;
}

size_t ObjectRegistry::LiveCount() { return R().live; }

Object::Object() : instanceId_(R().nextInstanceId++), handle_(ObjectRegistry::Add(this)) {}

Object::~Object() { ObjectRegistry::Remove(handle_); }

}  // namespace engine
