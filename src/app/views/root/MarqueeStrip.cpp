/*
 * Turns a loosely typed JSON configuration into strip options; a missing or unusable value leaves
 * its option at the default.
 */
#include "src/app/views/root/MarqueeStrip.h"

#include <cmath>

namespace app::views {
namespace {

std::optional<float> positiveNumber(const nlohmann::ordered_json& v) {
  if (!v.is_number()) return std::nullopt;
  const double d = v.get<double>();
  // The upper bound also keeps the narrowing to float finite.
  if (!std::isfinite(d) || d <= 0 || d > 1e5) return std::nullopt;
  return static_cast<float>(d);
}

}  // namespace

uikit::MarqueeBoxOptions marqueeOptions(const nlohmann::ordered_json& config) {
  uikit::MarqueeBoxOptions options;
  if (!config.is_object()) return options;
  if (auto it = config.find("speed"); it != config.end()) options.speed = positiveNumber(*it);
  if (auto it = config.find("size"); it != config.end() && it->is_array() && it->size() == 2) {
    auto w = positiveNumber((*it)[0]);
    auto h = positiveNumber((*it)[1]);
    // A size is taken whole or not at all: [300, 0] sets neither side.
    if (w && h) options.size = engine::Size{*w, *h};
  }
  return options;
}

}  // namespace app::views
