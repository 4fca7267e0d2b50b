// What the browser build's C library and C++ library (Emscripten 3.1.6) lack that the
// desktop's have, given to every file of the browser build ahead of its own includes.
#pragma once

#ifdef __cplusplus
#include <cerrno>
#include <cstdio>

// No renameat2 here: callers fall back as on a file system that cannot refuse to replace.
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
inline int renameat2(int, const char*, int, const char*, unsigned int) {
  errno = ENOSYS;
  return -1;
}
#endif
#endif
