#pragma once
// Finds and reads files packaged under res/ until the engine's search paths take over: first
// relative to the working folder, then in the source checkout the build was made from.
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The path of res/<relative>, or none when neither place has it.
std::optional<std::string> findPackagedFile(std::string_view relative);
// The whole file as bytes, or none when it cannot be read.
std::optional<std::string> readWholeFile(const std::string& path);

}  // namespace app
