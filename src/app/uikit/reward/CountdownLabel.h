#pragma once
// A dialog's count-down on one of its labels: the text for the time left is written at once and
// again every second against the server-corrected clock, and when the moment is reached the
// count-down stops and tells its owner. It is a timer of the label, so it ends with the label.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Node;
}

namespace app::uikit {

class CountdownLabel {
 public:
  // The label's text for the moment `end`.
  using Format = std::function<std::string(std::int64_t end)>;
  using Clock = std::function<std::int64_t()>;

  static constexpr const char* kTimerKey = "uikit.countdown";

  // Starts (or restarts) the count-down on `label` (a ui::Text or a Label). When `end` has been
  // reached already, `onEnd` runs at once and no timer is left.
  static void start(engine::Node& label, std::int64_t end, Format format, std::function<void()> onEnd,
                    Clock now = {});
  static void stop(engine::Node& label);
  static bool isRunning(const engine::Node& label);

  // Writes the text of a ui::Text or a Label; other nodes are left alone.
  static void setText(engine::Node* label, const std::string& text);
};

}  // namespace app::uikit
