// Opening a web page in the user's browser. Only http and https addresses are opened;
// the address reaches the opener as one argument of its own, never through a shell.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// True for an http:// or https:// address with a host and no white space or control characters.
bool IsWebUrl(std::string_view url);

// Opens `url` with the current opener (xdg-open by default). A refused address or a
// failed start is logged; returns whether the opener was started.
bool OpenUrl(std::string_view url);

// Replaces the opener of accepted addresses (tests record instead); null restores xdg-open.
void SetUrlOpener(std::function<bool(const std::string& url)> opener);

// Starts `program`, looked up on PATH, with `args` as its arguments; does not wait for it.
// Children that have ended are reaped on later calls.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args);

}  // namespace engine
