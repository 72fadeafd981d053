#pragma once
// What the invitation and mail dialogs share: the few services they reach outside the
// invitation and mail managers (toasts, the server-corrected clock, the registration time, the
// matches played, the player's level, statistics, customer service, sprite frames), each
// replaceable by a test, and their entry in the view factory.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"

namespace app::views {

struct SocialServices {
  using json = nlohmann::ordered_json;
  // Empty members use the running program's.
  std::function<void(std::string_view text)> toast;
  std::function<std::int64_t()> now;
  // The user store's "registerTime"; now when unset.
  std::function<std::int64_t()> registerTime;
  // The game core's `total` of matches played.
  std::function<std::int64_t()> matchesPlayed;
  std::function<std::int64_t()> playerLevel;
  // The share button's statistics event (the player's level).
  std::function<void(const json& level)> statShare;
  // Customer service through the host.
  std::function<void()> callService;
  // The size of a sprite frame that exists.
  std::function<std::optional<engine::Size>(std::string_view frame)> frameSize;
};
SocialServices& socialServices();

namespace social {
void toast(std::string_view text);
std::int64_t now();
std::int64_t registerTime();
std::int64_t matchesPlayed();
std::int64_t playerLevel();
void statShare(const nlohmann::ordered_json& level);
void callService();
std::optional<engine::Size> frameSize(std::string_view frame);
}  // namespace social

// Enters the invitation and mail dialogs in the view factory under their view names.
void registerSocialDialogViews();

}  // namespace app::views
