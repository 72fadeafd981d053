#pragma once
// The checks the client makes on a nickname and on a real-name verification, made again by the
// server: a request that skips the client's checks is refused just the same.
#include <optional>
#include <string_view>

namespace devserver {

// The nickname's width on whole UTF-8 characters (ASCII 1, any other character 2); nothing for a
// text that is not valid UTF-8.
std::optional<int> nicknameWidth(std::string_view name);
// A nickname the renaming dialog lets through: valid UTF-8, not empty, within the width, no
// ASCII punctuation, space or control character.
bool isAcceptedNickname(std::string_view name, int maxWidth);
// A real name: valid UTF-8, not empty, and no ASCII character at all.
bool isAcceptedRealName(std::string_view name);
// An 18-character resident identity number by the rules of GB 11643: digits with an upper-case
// X as the only other check character, a province part from 11 to 65, a real birth date from
// 1900 to 2100, and the right check character.
bool isValidIdNumber(std::string_view id);

}  // namespace devserver
