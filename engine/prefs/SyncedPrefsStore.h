// A store whose every change is followed by a call that makes it last: in the browser the
// SQLite file lives in memory until the page's file system is synced to IndexedDB, so a
// closed tab keeps everything that was set before it closed.
#pragma once

#include <functional>
#include <memory>

#include "engine/prefs/Prefs.h"

namespace engine {

// Reads pass through to `inner`; each set, delete and save is followed by `sync`.
std::unique_ptr<PrefsStore> SyncAfterEachChange(std::unique_ptr<PrefsStore> inner,
                                                std::function<void()> sync);

}  // namespace engine
