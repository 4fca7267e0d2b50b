// The page's persistent storage: the folder the shell mounted on IndexedDB, copied there
// after each change.
#pragma once

namespace engine {

// Copies the page's stored files to IndexedDB. Calls while a copy runs are folded into one
// more copy after it, so the last change is always the last one copied.
void SyncBrowserStorage();

}  // namespace engine
