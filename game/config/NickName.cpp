/*
 * Puts a stored name through the input field's own limit of kNickNameLimit.
 */
#include "game/config/NickName.h"

#include "engine/ui/InputField.h"

std::string NickName(std::string_view stored) { return engine::InputField::Limit(stored, kNickNameLimit); }
