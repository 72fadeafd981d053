#pragma once
// The pixel size of an image file without decoding it (PNG and JPEG headers; other formats are
// decoded once). Layouts need sizes also where nothing is drawn, so this works headless.
#include <optional>
#include <string>

#include "engine/base/Types.h"

namespace engine {

std::optional<Size> readImageSize(const std::string& path);

}  // namespace engine
