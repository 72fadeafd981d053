// What the invitation and mail dialogs read of the game server: mail bodies (markup of any
// bytes), titles, mail records, invite-task groups and friend records of every shape, and typed
// invite codes. The mail markup that comes out must parse back to text runs and pictures only.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "src/app/uikit/richlabel/LabelParser.h"
#include "src/app/views/alert/SocialRules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Malformed markup is logged as a warning each time; a fuzz run would print little else.
  static bool quiet = (engine::setLogSink([](engine::LogLevel, std::string_view, std::string_view) {}), true);
  (void)quiet;
  using app::views::social::json;
  namespace s = app::views::social;
  const std::string text(reinterpret_cast<const char*>(data), size);

  (void)s::checkInviteCode(text, "OWNCODE1");
  (void)s::cutToWidth(text, s::kMailTitleWidth);
  (void)s::mailPlainText(text);
  const auto frames = [](std::string_view name) -> std::optional<engine::Size> {
    if (name.size() % 2) return std::nullopt;
    return engine::Size{static_cast<float>(name.size() * 40 + 1), 30};
  };
  const std::string safe = s::mailBodyMarkup(text, frames, 520);
  for (const auto& seg : app::uikit::labelparser::parse(safe)) {
    if (seg.labelname != "div" && seg.labelname != "img") std::abort();
    if (auto size = app::uikit::attrNumber(seg, "fontsize"); size && (*size < s::kMailMinFontSize || *size > s::kMailMaxFontSize))
      std::abort();
  }

  const json reply = json::parse(text, nullptr, false);
  if (reply.is_discarded()) return 0;
  (void)s::mailRow(reply);
  (void)s::awardRow(reply);
  (void)s::friendRow(reply);
  (void)s::shownCode(reply);
  if (reply.is_array())
    for (const json& item : reply) {
      (void)s::mailRow(item);
      (void)s::itemCountText(item);
    }
  return 0;
}
