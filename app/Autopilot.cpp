/*
 * Puts an Autopilot component into the scene and wires its two callbacks, one to an output stream,
 * the other to a result the caller keeps.
 */
#include "app/Autopilot.h"

#include <string>

#include "engine/app/App.h"
#include "engine/object/GameObject.h"
#include "game/screens/Autopilot.h"

namespace app {

std::shared_ptr<AutopilotRun> StartAutopilot(engine::App& app, int matches, uint64_t seed, std::FILE* out,
                                             bool buySkills) {
  auto run = std::make_shared<AutopilotRun>();
  auto* pilot = engine::GameObject::Create("Autopilot")->AddComponent<Autopilot>();
  pilot->matches = matches;
  pilot->seed = seed;
  pilot->buySkills = buySkills;
  pilot->onRecord = [out](const MatchRecord& record) {
    const std::string line = record.ToJson() + "\n";
    std::fwrite(line.data(), 1, line.size(), out);
    // Flushed per record, so finished rounds are already handed over if the run is cut short.
    std::fflush(out);
  };
  // Shares ownership of run but holds app by reference, so app must outlive the pilot.
  pilot->onDone = [run, &app](bool ok) {
    run->finished = true;
    run->ok = ok;
    app.Quit();
  };
  return run;
}

}  // namespace app
