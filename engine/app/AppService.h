// One instance of a service per running App: made on first use, ticked by a frame hook
// of that App and owned by the hook, so it dies with the App and the next App (a test's
// next fixture) starts from a fresh one. T needs a default constructor and Tick().
#pragma once

#include <memory>
#include <vector>

#include "engine/app/App.h"

namespace engine {

template <class T>
class AppService {
 public:
  // The current App's instance; null when none was made yet or there is no App.
  static T* Find() {
    App* app = App::Current();
    if (!app) return nullptr;
    auto& all = Slots();
    std::erase_if(all, [](const Entry& e) { return e.instance.expired(); });
    for (auto& e : all)
      if (e.app == app) return e.instance.lock().get();
    return nullptr;
  }

  // Makes the instance on first use and hooks its Tick() into `phase`; null without an App.
  static T* Get(FramePhase phase = FramePhase::AfterUpdate) {
    if (T* t = Find()) return t;
    App* app = App::Current();
    if (!app) return nullptr;
    auto instance = std::make_shared<T>();
    app->AddHook(phase, [instance] { instance->Tick(); });
    Slots().push_back(Entry{app, instance});
    return instance.get();
  }

 private:
  // One per live App (an App made while another runs becomes current until it ends).
  struct Entry {
    App* app = nullptr;
    std::weak_ptr<T> instance;  // expires with the App's hooks, even if a new App reuses the address
  };
  static std::vector<Entry>& Slots() {
    static std::vector<Entry> s;
    return s;
  }
};

}  // namespace engine
