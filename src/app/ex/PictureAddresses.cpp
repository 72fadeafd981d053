#include "src/app/ex/PictureAddresses.h"

#include "src/app/AppToLaunch.h"
#include "src/app/ex/GlobalHelpers.h"
#include "src/app/uikit/netimage/NetImageView.h"
#include "src/app/uikit/netimage/PictureCache.h"

namespace app::ex {

std::optional<std::string> NetHeadImageUrl(std::optional<std::string_view> name, std::optional<std::string_view> fallback) {
  if (!name || name->empty()) {
    if (!fallback || fallback->empty()) return name ? std::optional<std::string>(std::string(*name)) : std::nullopt;
    name = fallback;
  }
  if (name->starts_with("http")) return std::string(*name);
  // Head pictures live under the resource server's static folder; before the launcher knows
  // that server there is no host to name, and an address without one would never load.
  const std::string& base = launchGlobals().resPath;
  if (base.empty()) return std::nullopt;
  return base + "plok/res/" + std::string(*name);
}

void checkDownloadImage(std::string_view name) {
  auto url = NetImageUrl(name);
  if (!url || url->empty()) return;
  auto& cache = uikit::pictureCache();
  if (!uikit::localFileExists(cache.getImageFullPathWithUrl(*url))) cache.downloadImage(*url);
}

}  // namespace app::ex
