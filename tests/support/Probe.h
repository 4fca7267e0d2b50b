// Test probe: a behaviour that records every engine call it receives into a shared journal.
#pragma once

#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/GameObject.h"

namespace test {

// Turns engine callbacks into text lines of the form tag.Event, so a test can compare call order
// as strings. Probes given the same journal append to one list, which keeps their calls
// interleaved as they happened.
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string s) { lines.push_back(std::move(s)); }
  void Clear() { lines.clear(); }
  // Lines that start with `prefix`, in order.
  std::vector<std::string> With(const std::string& prefix) const {
    std::vector<std::string> out;
    // Matching is purely textual: prefix "a" also picks up "ab.Start", while "a." keeps to tag
    // "a".
    for (auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
};

class Probe : public engine::Behaviour {
 public:
  Probe(Journal& j, std::string tag) : journal(j), tag(std::move(tag)) {}
  // Held by reference, so the journal must outlive the probe, including its OnDestroy call.
  Journal& journal;
  std::string tag;
  void Awake() override { journal.Add(tag + ".Awake"); }
  void OnEnable() override { journal.Add(tag + ".OnEnable"); }
  void Start() override { journal.Add(tag + ".Start"); }
  void FixedUpdate() override { journal.Add(tag + ".FixedUpdate"); }
  void Update() override { journal.Add(tag + ".Update"); }
  void LateUpdate() override { journal.Add(tag + ".LateUpdate"); }
  void OnDisable() override { journal.Add(tag + ".OnDisable"); }
  void OnDestroy() override { journal.Add(tag + ".OnDestroy"); }
  // The flag picks the event name: true logs ".Pause", false ".Resume".
  void OnApplicationPause(bool p) override { journal.Add(tag + (p ? ".Pause" : ".Resume")); }
  void OnApplicationQuit() override { journal.Add(tag + ".Quit"); }
};

}  // namespace test
