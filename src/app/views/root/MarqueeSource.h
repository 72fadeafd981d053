#pragma once
// What the scene root layer asks of the marquee manager and its strip: fetch the notices, how
// many wait, a strip for a box configuration, and whether one may show. Nothing installs one in
// the game's screens (no screen adds a strip): the stand-in makes no strip.
#include <memory>

#include <nlohmann/json.hpp>

namespace engine {
class Node;
}

namespace app::views {

// The operations of the marquee strip; the node createMarqueeBox makes implements them.
class MarqueeBoxProtocol {
 public:
  virtual ~MarqueeBoxProtocol() = default;
  virtual void showMessage() = 0;
  virtual bool isShowing() const = 0;
  virtual void clearShowContent() = 0;
  virtual void stopScroll() = 0;
};

class MarqueeSource {
 public:
  using Value = nlohmann::ordered_json;
  virtual ~MarqueeSource() = default;
  virtual void getMarqueeInfo() = 0;
  virtual int getMessageCount() = 0;
  // The strip for a box configuration; the node implements MarqueeBoxProtocol. Null: none.
  virtual std::shared_ptr<engine::Node> createMarqueeBox(const Value& config) = 0;
  // The marquee shows only with its own switch on, outside review mode and with red packets on.
  virtual bool canShowMarquee();
};

MarqueeSource& marqueeSource();
// An object of the program's (not owned); null takes it down.
void installService(MarqueeSource* source);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<MarqueeSource> source);

}  // namespace app::views
