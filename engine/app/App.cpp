#include "engine/app/App.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <chrono>
#include <thread>

#include "engine/time/Time.h"

namespace engine {
namespace {
App* g_app = nullptr;

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

HeadlessBackend::HeadlessBackend(int fps, bool asFastAsPossible)
    : fps_(fps > 0 ? fps : 60), fast_(asFastAsPossible), wallStart_(WallSeconds()) {}

bool HeadlessBackend::PollEvents(App& app) {
  if (onInput) onInput(app);
  return true;
}

float HeadlessBackend::FrameDelta() {
  ++frames_;
  now_ = static_cast<double>(frames_) / fps_;
  return 1.0f / static_cast<float>(fps_);
}

void HeadlessBackend::Pace() {
  if (fast_) return;
  double due = wallStart_ + now_;
  double wait = due - WallSeconds();
  if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

App::App(std::unique_ptr<AppBackend> backend) : backend_(std::move(backend)), previous_(g_app) {
  Time::Reset();
  scene_ = std::make_unique<Scene>();
  g_app = this;
}

App::~App() {
  scene_.reset();
  if (g_app == this) g_app = previous_;
}

App* App::Current() { return g_app; }

int App::AddHook(FramePhase phase, std::function<void()> hook) {
  int id = nextHookId_++;
  hooks_.push_back(Hook{id, phase, std::move(hook)});
  return id;
}

void App::RemoveHook(int id) {
  for (auto& h : hooks_) {
    if (h.id == id) h.fn = nullptr;  // removed for good below, never while a walk is running
  }
}

void App::RunHooks(FramePhase phase) {
  for (size_t i = 0; i < hooks_.size(); ++i) {
    if (hooks_[i].phase == phase && hooks_[i].fn) {
      auto fn = hooks_[i].fn;  // a hook may add or remove hooks
      fn();
    }
  }
}

void App::Frame() { Frame(backend_->FrameDelta()); }

// One frame, in this order:
//  1. input events from the backend, then Input hooks
//  2. as many fixed steps as the accumulated game time allows; each step: Start of new
//     components, every FixedUpdate, then the trigger world (enter / stay / exit)
//  3. Start of components created since
//  4. every Update
//  5. routines waiting on frames, time or predicates; then AfterUpdate hooks (timers, tweens, ...)
//  6. every LateUpdate
//  7. Render hooks and the backend's render
//  8. routines waiting for the end of the frame; EndOfFrame hooks
//  9. destruction of everything destroyed this frame
void App::Frame(float realDelta) {
  Scene& scene = *scene_;
  Time::BeginFrame(realDelta, backend_->Now());

  // 1
  if (!backend_->PollEvents(*this)) Quit();
  RunHooks(FramePhase::Input);

  // 2
  FrameAdvance adv = AdvanceClock(accumulator_, Time::DeltaTime(), Time::FixedDeltaTime());
  for (int i = 0; i < adv.fixedSteps; ++i) {
    Time::BeginFixedStep();
    scene.RunStarts();
    scene.RunFixedUpdate();
    scene.Physics().Step();
    Time::EndFixedStep();
  }

  // 3, 4
  scene.RunStarts();
  scene.RunUpdate();

  // 5
  scene.Routines().RunFramePhase();
  RunHooks(FramePhase::AfterUpdate);

  // 6
  scene.RunLateUpdate();

  // 7
  RunHooks(FramePhase::Render);
  backend_->Render(*this);

  // 8
  scene.RunEndOfFrame();
  RunHooks(FramePhase::EndOfFrame);

  // 9
  scene.FlushDestroyed();
  std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });

  if (quitRequested_ && !quitDelivered_) {
    quitDelivered_ = true;
    scene.BroadcastQuit();
  }
}

#ifdef __EMSCRIPTEN__
// In the browser the page's own loop calls each frame (at the display's rate, never while the
// tab is hidden); Run returns to nobody: the page lives on until it is closed or quits.
int64_t App::Run(int64_t maxFrames) {
  maxFrames_ = maxFrames;
  framesRun_ = 0;
  emscripten_set_main_loop_arg(
      [](void* arg) {
        App& app = *static_cast<App*>(arg);
        auto limitReached = [&app] { return app.maxFrames_ >= 0 && app.framesRun_ >= app.maxFrames_; };
        // An unpaced backend fills most of the display frame with frames of its own.
        const double until = emscripten_get_now() + (app.backend_->Unpaced() ? 12.0 : 0.0);
        do {
          app.Frame();
          ++app.framesRun_;
        } while (!app.quitDelivered_ && !limitReached() && emscripten_get_now() < until);
        if (app.quitDelivered_ || limitReached()) {
          if (!app.quitDelivered_) {
            app.quitDelivered_ = true;
            app.scene_->BroadcastQuit();
          }
          emscripten_cancel_main_loop();
        }
      },
      this, 0, 1);
  return framesRun_;
}
#else
int64_t App::Run(int64_t maxFrames) {
  int64_t frames = 0;
  while (!quitDelivered_ && (maxFrames < 0 || frames < maxFrames)) {
    Frame();
    ++frames;
    backend_->Pace();
  }
  if (!quitDelivered_) {
    quitDelivered_ = true;
    scene_->BroadcastQuit();
  }
  return frames;
}
#endif

void App::Quit() { quitRequested_ = true; }

void App::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  scene_->BroadcastPause(paused);
}

}  // namespace engine
