#pragma once
// A simulated ad drawn by the game itself, for builds without the host's ad networks: a
// coloured panel that behaves like a host ad and sends the host's ad messages. The desktop
// bridge shows one for each native ad and banner it is asked to show.
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/packages/mvc/NodeBase.h"

namespace engine {
class Label;
}
namespace app::uikit {
class KVButton;
}

namespace app::views {

class ADTestNode : public mvc::NodeBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr float kPanelWidth = 478;
  static constexpr float kPanelHeight = 460;
  static constexpr std::uint8_t kPanelOpacity = 133;  // 52 % of 255
  static constexpr float kCloseCorner = 50;
  static constexpr int kVideoType = 5;
  static constexpr int kCountDown = 2;

  // {positionId, adType}.
  explicit ADTestNode(const json& params);
  ~ADTestNode() override;
  const char* getClassName() const override { return "ADTestNode"; }

  // "展位" + position + " " + the kind's words.
  static std::string titleFor(int positionId, int adType);
  // Whether a clear message {adType, positionId} removes a node of this position and type.
  static bool clearedBy(const json& clear, int positionId, int adType);

  int getPositionId() const { return positionId_; }
  int getAdType() const { return adType_; }
  // {code 200, msg " ## ## ##" + position, adType, positionId}.
  const json& getMessage() const { return message_; }
  uikit::KVButton* getPanelButton() const { return panelBtn_; }
  uikit::KVButton* getCloseButton() const { return closeBtn_; }
  engine::Label* getTimeLabel() const { return timeLabel_; }

  void updateRemainTime();
  void closeOnClicked();
  void testAdOnClicked();
  void handleTestAdClear(const json& msg);
  void handleTestAdVisible(const json& msg);
  void close();

  void onEnter() override;
  void onExit() override;

 private:
  int positionId_ = 0;
  int adType_ = 0;
  int remaining_ = kCountDown;
  json message_;
  uikit::KVButton* panelBtn_ = nullptr;
  uikit::KVButton* closeBtn_ = nullptr;
  engine::Label* timeLabel_ = nullptr;
};

// A native ad or banner of the desktop bridge {positionId, adType}, as a test ad node on the
// running scene (once its view is registered).
void showTestAdNode(const nlohmann::ordered_json& request);

}  // namespace app::views
