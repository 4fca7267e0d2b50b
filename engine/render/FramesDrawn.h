// Whether this run draws its frames. A headless run draws none, so work whose only reader is
// the picture (particles, trails, shadows, spinning coins) is left out there. Only work that
// draws no shared random number and writes nothing the simulation reads may ask this: the
// same seed must give the same rounds with and without a picture.
#pragma once

namespace engine {

class FramesDrawn {
 public:
  static bool On() { return on_; }
  // Set once at start-up, before the scene is built.
  static void Set(bool on) { on_ = on; }

 private:
  static inline bool on_ = true;
};

}  // namespace engine
