// The command line's whole-loop mode (--matches N): the autopilot in the scene, one JSON
// line per round on the given stream, and the app told to stop when the rounds are done.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

namespace engine {
class App;
}

namespace app {

struct AutopilotRun {
  bool finished = false;
  bool ok = false;  // every round was played
};

// Call after the main scene is built; the returned state fills in as the app runs.
std::shared_ptr<AutopilotRun> StartAutopilot(engine::App& app, int matches, uint64_t seed, std::FILE* out,
                                             bool buySkills = false);

}  // namespace app
