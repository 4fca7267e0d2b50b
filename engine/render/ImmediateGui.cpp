/*
 * Holds the process-wide pointer to the current GUI, without owning it.
 */
#include "engine/render/ImmediateGui.h"

namespace engine {
namespace {
ImmediateGui* g_current = nullptr;
}

ImmediateGui* ImmediateGui::Current() { return g_current; }
void ImmediateGui::SetCurrent(ImmediateGui* gui) { g_current = gui; }

}  // namespace engine
