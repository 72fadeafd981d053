#pragma once
// Head-picture addresses on the resource server, and the picture prefetch.
#include <optional>
#include <string>
#include <string_view>

namespace app::ex {

// "http..." unchanged, anything else the resource server's static folder (LaunchResPath) +
// "plok/res/" + the name (nothing while no resource server is known).
// An empty name takes the fallback; with none, the name comes back as given.
std::optional<std::string> NetHeadImageUrl(std::optional<std::string_view> name,
                                           std::optional<std::string_view> fallback = std::nullopt);
// Starts the download of the resolved address unless its file is already cached.
void checkDownloadImage(std::string_view name);

}  // namespace app::ex
