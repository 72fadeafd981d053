#pragma once
// The marquee strip: up to three notices at a time from the marquee manager, one line of rich
// text that enters at the strip's right edge and scrolls left a fixed number of pixels a frame
// until it has left at the left edge; then the strip hides for 5 to 20 s before the next batch.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/NodeBase.h"

namespace engine::ui {
class ClippingNode;
class Scale9Sprite;
}  // namespace engine::ui

namespace app::uikit {

struct MarqueeBoxOptions {
  std::optional<float> speed;  // pixels a frame; 1
  std::optional<engine::Size> size;  // the screen width - 240 by 32
};

class MarqueeBox : public mvc::NodeBase {
 public:
  static constexpr const char* kBackground = "#alert_bg_block_34.png";
  static constexpr float kFontSize = 22;
  static constexpr float kClipMargin = 10;
  static constexpr float kLabelGap = 10;
  static constexpr float kTextDrop = 22;
  static constexpr int kMinCheckSeconds = 5;
  static constexpr int kMaxCheckSeconds = 20;
  // Where the texts come from: the marquee manager unless a test sets another.
  using MessageSource = std::function<std::optional<std::string>()>;

  explicit MarqueeBox(const MarqueeBoxOptions& options = {});
  const char* getClassName() const override { return "MarqueeBox"; }

  void setMessageSource(MessageSource source) { source_ = std::move(source); }

  void showMessage();
  void startMsgCheck();
  void addMsgLabel(std::string_view text);
  void stopScroll();
  void clearShowContent();
  bool isShowing() const;
  bool isScrolling() const { return scrolling_; }
  bool isChecking() const;
  void setSpeed(float speed) { speed_ = speed; }
  float getSpeed() const { return speed_; }

  engine::Node* getContent() const { return content_.get(); }
  float getScrollWidth() const { return scrollWidth_; }
  float getNextPosX() const { return nextPosX_; }
  float getPerWidth() const { return perWidth_; }

  void onExitTransitionDidStart() override;

 private:
  void scrollFrame();
  void resetContent();

  float speed_ = 1;
  engine::Size size_;
  float scrollWidth_ = 0;
  float nextPosX_ = 0;
  float perWidth_ = 0;
  float textWidth_ = 0;
  bool scrolling_ = false;
  std::shared_ptr<engine::ui::ClippingNode> clip_;
  std::shared_ptr<engine::Node> content_;
  std::shared_ptr<engine::ui::Scale9Sprite> background_;
  MessageSource source_;
};

}  // namespace app::uikit
