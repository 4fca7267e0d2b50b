#include "engine/web/BrowserStorage.h"

#include <emscripten.h>

namespace engine {

void SyncBrowserStorage() {
  // The state lives on Module so the shell's mount and this share it; a refused storage
  // (private mode, quota) is reported once on the page and play goes on in memory.
  // The block is JavaScript, which the C++ formatter would break ("= >").
  // clang-format off
  EM_ASM({
    const s = Module.skiffsStorage;
    if (!s || !s.mounted) return;
    if (s.busy) {
      s.again = true;
      return;
    }
    const run = () => {
      s.busy = true;
      s.again = false;
      FS.syncfs(false, (err) => {
        s.busy = false;
        if (err) {
          if (!s.failed) {
            s.failed = true;
            Module.skiffsStorageRefused('could not be saved');
          }
          return;
        }
        if (s.again) run();
      });
    };
    run();
  });
  // clang-format on
}

}  // namespace engine
