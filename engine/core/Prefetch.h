// Asking for memory ahead of use: the passes over renderers, colliders and contacts touch
// thousands of objects spread over the heap, and waiting for each in turn costs more than the work.
#pragma once

namespace engine {

// Brings the `lines` cache lines from `p` on towards the core without waiting for them.
inline void Prefetch(const void* p, int lines = 1) {
  const char* c = static_cast<const char*>(p);
  for (int l = 0; l < lines; ++l) {
#if defined(__x86_64__) || defined(__i386__)
    // As an instruction of its own: the optimiser drops __builtin_prefetch here once inlined.
    asm volatile("prefetcht0 %0" : : "m"(c[64 * l]));
#else
    __builtin_prefetch(c + 64 * l);
#endif
  }
}

}  // namespace engine
