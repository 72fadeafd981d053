#pragma once
// The pixel size of a PNG from its header alone, so sprites of image files get their content
// size without decoding anything (headless runs have no renderer to ask).
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Types.h"

namespace engine {

// Width and height from the signature and the IHDR chunk at the start of `bytes`; nothing
// when they are not a PNG header or the size is zero.
std::optional<Size> readPngSize(std::string_view bytes);

// The size of a PNG file found through the FileUtils search order; nothing when it is missing,
// refused or not a PNG.
std::optional<Size> pngFileSize(const std::string& file);

// Installs pngFileSize as Sprite's image sizer.
void installPngImageSizer();

}  // namespace engine
