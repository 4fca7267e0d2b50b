// The player's nickname as the hall's name field keeps it: at most kNickNameLimit
// characters, no control characters. A stored name is shown through the same rule, so a
// store written by other means (or by an older version) cannot put a longer one on screen.
#pragma once

#include <string>
#include <string_view>

inline constexpr int kNickNameLimit = 12;

std::string NickName(std::string_view stored);
