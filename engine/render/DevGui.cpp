/*
 * Keeps the panel's callbacks, font strings and availability flag in one process-wide state,
 * created on first use. There is no locking, so calls belong on one thread.
 */
#include "engine/render/DevGui.h"

#include <utility>

namespace engine {
namespace {

struct State {
  std::vector<std::pair<int, DevGui::DrawFn>> callbacks;
  int nextId = 1;
  std::vector<std::string> glyphStrings;
  int glyphVersion = 0;
  bool available = false;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

// Ids count up from 1 and are not handed out again after a removal.
int DevGui::AddDrawCallback(DrawFn fn) {
  S().callbacks.emplace_back(S().nextId, std::move(fn));
  return S().nextId++;
}

void DevGui::RemoveDrawCallback(int id) {
  std::erase_if(S().callbacks, [id](const auto& c) { return c.first == id; });
}

bool DevGui::HasDrawCallbacks() { return !S().callbacks.empty(); }

void DevGui::DrawAll() {
  // Iterating a copy lets a callback add or remove entries without invalidating this loop.
  auto snapshot = S().callbacks;
  for (auto& [id, fn] : snapshot) {
    if (fn) fn();
  }
}

// The version rises on every call, even for identical strings.
void DevGui::SetGlyphStrings(std::vector<std::string> strings) {
  S().glyphStrings = std::move(strings);
  ++S().glyphVersion;
}

const std::vector<std::string>& DevGui::GlyphStrings() { return S().glyphStrings; }
int DevGui::GlyphStringsVersion() { return S().glyphVersion; }
bool DevGui::Available() { return S().available; }
void DevGui::SetAvailable(bool available) { S().available = available; }

void SetImGuiGlyphStrings(std::vector<std::string> strings) { DevGui::SetGlyphStrings(std::move(strings)); }

}  // namespace engine
