// Entry point of content/: registers every template and data asset by resource key.
#pragma once

namespace content {
// Registers every object template, screen and data asset with the engine's asset registry.
void RegisterAll();
}  // namespace content
