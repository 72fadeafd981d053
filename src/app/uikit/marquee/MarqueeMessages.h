#pragma once
// Where a marquee strip takes its next message from: the marquee manager's queue, which app_main
// installs. Without one there is never a message to show.
#include <memory>
#include <optional>
#include <string>

namespace app::uikit {

class MarqueeMessages {
 public:
  virtual ~MarqueeMessages() = default;
  // The next message to scroll, or none.
  virtual std::optional<std::string> getMessage() = 0;
};

MarqueeMessages& marqueeMessages();
// app_main's object (not owned); null takes it down.
void installService(MarqueeMessages* messages);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<MarqueeMessages> messages);

}  // namespace app::uikit
