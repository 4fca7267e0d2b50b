// Gives memory the program has freed back to the system. The C library keeps freed
// pages of its heap resident for reuse; after a large teardown (a whole match world) that
// keeps the footprint of the largest match ever played, so a long session's resident size
// creeps up with its busiest round. No-op where the C library offers no way.
#pragma once

namespace engine {

void GiveBackFreedMemory();

}  // namespace engine
