/*
 * Trims the heap where __GLIBC__ is defined, otherwise does nothing.
 */
#include "engine/core/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void GiveBackFreedMemory() {
#if defined(__GLIBC__)
  // Zero asks for no extra slack at the heap's top.
  malloc_trim(0);
#endif
}

}  // namespace engine
