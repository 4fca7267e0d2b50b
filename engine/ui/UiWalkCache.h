// How the UI's walk (UiTraversal) is kept between pointer events. The walk depends on the
// canvases' hierarchy, activity, components and their flags, the rectangles' fields,
// the screen and the canvas cameras; every change to those that is made through a call is
// counted here by the code that makes it: rectangles created, destroyed, edited, moved in
// the hierarchy or switched on and off; canvases, scalers, raycasters, graphics, groups and
// masks created, destroyed, enabled, disabled or switched with their objects. The public
// fields the walk reads (canvas sorting and camera, scaler and group settings, camera
// projection and pose, screen size) are compared with what the last walk read instead.
//
// A rectangle whose pose is written directly (a dragged joystick knob) does not make the
// walk start over: only that rectangle is laid out again, in the parent rectangle it was
// last laid out in, which is still current while nothing above was counted. For the same
// reason a rectangle's own layout (UpdateLayout, which climbs to its root canvas) needs
// only the moved rectangles above it while the kept walk holds.
#pragma once

#include <cstdint>

#include "engine/object/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class RectTransform;

class UiWalkCache {
 public:
  // Something the walk reads changed: the next walk starts from scratch.
  static void NoteChange() { ++version_; }
  static uint64_t Version() { return version_; }
  // `rect`'s local pose was written since the walk (its transform turned dirty).
  static void NoteMoved(RectTransform& rect);
  // RectTransform::UpdateLayout() from the kept walk, when it holds for `rect`: false when
  // the plain climb to the root must run.
  static bool LaidOut(RectTransform& rect, UiRect& out);

 private:
  inline static uint64_t version_ = 1;
};

// A behaviour the walk reads: its coming, its going and its switching on and off are counted.
class UiWalkedBehaviour : public Behaviour {
 protected:
  UiWalkedBehaviour() { UiWalkCache::NoteChange(); }
  ~UiWalkedBehaviour() override { UiWalkCache::NoteChange(); }
  void OnLiveStateChanged() final { UiWalkCache::NoteChange(); }
};

}  // namespace engine
