// The frame loop. One App runs at a time; it owns the scene and drives it from a
// backend (headless virtual clock, or the desktop window). The order of one frame
// is written once, in App::Frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Scene.h"

namespace engine {

class App;

// Where frames come from: events, the clock, presenting, pacing.
class AppBackend {
 public:
  virtual ~AppBackend() = default;
  // Input events for this frame; returns false when the user asked to quit.
  virtual bool PollEvents(App& app) = 0;
  // Seconds since the backend started; headless backends count virtual time.
  virtual double Now() = 0;
  // Real seconds the coming frame advances.
  virtual float FrameDelta() = 0;
  virtual void Render(App& /*app*/) {}
  // Waits until the next frame is due (the frame limiter).
  virtual void Pace() {}
  // True when frames need not wait for the display (a headless run as fast as it can go):
  // a loop driven by the page then runs several frames per display frame.
  virtual bool Unpaced() const { return false; }
};

// Advances by exactly 1/fps each frame; sleeps to keep real time unless `asFastAsPossible`.
class HeadlessBackend : public AppBackend {
 public:
  explicit HeadlessBackend(int fps = 60, bool asFastAsPossible = true);
  bool PollEvents(App& app) override;
  double Now() override { return now_; }
  float FrameDelta() override;
  void Pace() override;
  bool Unpaced() const override { return fast_; }
  // Work to run at the input step of every frame (scripted input).
  std::function<void(App&)> onInput;

 private:
  int fps_;
  bool fast_;
  double now_ = 0;
  double wallStart_;
  int64_t frames_ = 0;
};

enum class FramePhase {
  Input,        // after backend events, before the fixed steps
  AfterUpdate,  // with routines: timers, tweens, network polling, sound bookkeeping
  Render,       // after LateUpdate
  EndOfFrame,   // after end-of-frame routines, before destruction
};

class App {
 public:
  explicit App(std::unique_ptr<AppBackend> backend);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static App* Current();

  Scene& GetScene() { return *scene_; }
  AppBackend& Backend() { return *backend_; }

  // Runs frames until Quit() or the frame limit; returns the number of frames run.
  int64_t Run(int64_t maxFrames = -1);
  // Runs exactly one frame with the backend's delta.
  void Frame();
  // Runs one frame of `realDelta` seconds (tests step the clock exactly with this).
  void Frame(float realDelta);

  // Ends Run() after the current frame; quit calls go out first.
  void Quit();
  bool QuitRequested() const { return quitRequested_; }
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }

  // Services that want a slot in every frame register here (in order within a phase).
  int AddHook(FramePhase phase, std::function<void()> hook);
  void RemoveHook(int id);

  int TargetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  void RunHooks(FramePhase phase);

  std::unique_ptr<AppBackend> backend_;
  std::unique_ptr<Scene> scene_;
  App* previous_ = nullptr;
  float accumulator_ = 0;
  bool quitRequested_ = false;
  bool quitDelivered_ = false;
  bool paused_ = false;
  int targetFrameRate_ = 60;
  // In the browser the page's loop runs the frames after Run has returned (it unwinds the
  // stack), so what Run counts lives here.
  int64_t maxFrames_ = -1;
  int64_t framesRun_ = 0;
  struct Hook {
    int id;
    FramePhase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
};

}  // namespace engine
