#pragma once
// The amount pop-up that most cash rewards end in, always above every other dialog. An open
// packet shows an amount the server has credited already, with a pop and the got-item sound. A
// covered packet (the registration packet, the match compensation packet and the red-packet
// piece) hides its amount until the player has watched a rewarded video and the reward reply
// has come; the two match packets can be given up, by the player or by a count-down from 9
// that gives up by itself 10 s after the start, each give-up counting one rejection today.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/uikit/reward/VideoGate.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
class Widget;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kGotAmountLayout = "ccs/app/alert/layer_got_amount";

class GotAmountAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr int kGiveUpSeconds = 9;
  static constexpr std::uint8_t kFaintOpacity = 51;
  static constexpr const char* kGiveUpKey = "gotamount.giveup";
  static constexpr const char* kRdChessPauseText = "成功吃掉对方一个棋\n奖励红包一个";

  // {adPosId, items, rwTimes}; 92, 104 and 108 make a covered packet.
  explicit GotAmountAlertLayer(const json& data);
  ~GotAmountAlertLayer() override;
  const char* getClassName() const override { return "GotAmountAlertLayer"; }

  static bool isCoveredPosition(std::optional<int> position);
  // The amount text of a reward list: the cash entry (id 202) in yuan, else the first entry in
  // its own unit; empty for a missing or empty list.
  static std::string amountText(const json& items);

  std::optional<int> getPosition() const { return position_; }
  bool isCovered() const { return covered_; }
  bool isOpened() const { return opened_; }
  int getGiveUpSeconds() const { return giveUpSeconds_; }
  bool isCountingDown() const;
  engine::Node* getLayout() const { return layout_.get(); }

  void closeOnClicked();
  void giveUpOnClicked();
  void videoOnClicked(engine::ui::Button* pressed);

  // Goes to the controller's alert-close handling; without one the pop-up hides itself.
  void close() override;
  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

 protected:
  void registerMessages() override;

 private:
  void build();
  void present();
  void showAmount(const json& items);
  void startGiveUpCountdown();
  void stopGiveUpCountdown();
  void giveUpStep();
  void giveBackButton(bool resumeCountdown);
  void onAdShowed(const json& msg);
  void onAdClosed(const json& msg);
  void onReward(const json& msg);
  bool isMatchPacket() const;

  json data_;
  std::optional<int> position_;
  bool covered_ = false;
  bool opened_ = false;
  bool shownCounted_ = false;
  bool awaitingReply_ = false;
  int giveUpSeconds_ = kGiveUpSeconds;
  engine::ui::Button* pressed_ = nullptr;
  uikit::VideoGate gate_;

  std::shared_ptr<engine::Node> layout_;
  engine::ui::ImageView* imgTitle_ = nullptr;
  engine::ui::Text* labAmount_ = nullptr;
  engine::ui::ImageView* imgRate_ = nullptr;
  engine::ui::Button* btnClose_ = nullptr;
  engine::ui::Button* btnGiveUp_ = nullptr;
  engine::ui::Text* labGiveup_ = nullptr;
  engine::Node* panelGiveUp_ = nullptr;
  engine::ui::Button* btnVideo_ = nullptr;
  engine::ui::Button* btnOpen_ = nullptr;
  engine::Node* nodeCover_ = nullptr;
  engine::Node* nodeBchb_ = nullptr;
  engine::Node* nodeReg_ = nullptr;
  engine::Node* imgTitleBchb_ = nullptr;
  engine::Node* imgTitleRdchess_ = nullptr;
  engine::ui::Text* textPause_ = nullptr;
};

}  // namespace app::views
