#pragma once
// The invitation and share dialog: three tabs. The first shows the player's own invite code with
// the share button and, while the 48 h / 20-match window is open and no inviter is known, the
// entry of the inviter's code with its count-down; the second the invite-task rewards; the
// third the invited friends, page by page. Data and requests are the invitation manager's.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class EditBox;
class Text;
}  // namespace engine::ui

namespace app::views {

class RedPointNode;
class ShareAwardNode;
class ShareFriendNode;

inline constexpr const char* kShareAlertLayout = "ccs/app/alert/layer_share_alert";
inline constexpr const char* kInviteBoxPlaceholder = "填写邀请您的人的邀请码";

class ShareAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;
  static constexpr int kTabCount = 3;
  // Inactive tab titles: 70 % of 255 as a byte, as the dimmer's.
  static constexpr std::uint8_t kTabOffOpacity = 178;

  explicit ShareAlertLayer(const json& args = nullptr);
  ~ShareAlertLayer() override;
  const char* getClassName() const override { return "ShareAlertLayer"; }

  // Builds the dialog from the manager's invite info, the window and the claimable count.
  void reloadView();
  // 1 to 3; the current tab again does nothing.
  void chooseTab(int tab);
  void shareOnClicked();
  void okOnClicked();
  void closeOnClicked();

  void onEnterTransitionDidFinish() override;
  void onExitTransitionDidStart() override;

  // ---- for tests and pages ----
  int getCurrentTab() const { return currentTab_; }
  engine::Node* getLayout() const { return layout_.get(); }
  engine::ui::EditBox* getInviteBox() const { return box_.get(); }
  RedPointNode* getAwardBadge() const { return badge_.get(); }
  ShareAwardNode* getAwardNode() const { return award_.get(); }
  ShareFriendNode* getFriendNode() const { return friends_.get(); }
  bool isOkWaiting() const { return okWaiting_; }

 protected:
  void registerMessages() override;

 private:
  struct Tab {
    engine::ui::Button* button = nullptr;
    engine::Node* imgOn = nullptr;
    engine::Node* labTab = nullptr;
    engine::Node* panel = nullptr;
  };
  void refreshRedPoint();
  void setOkWaiting(bool on);
  void stopCountdown();

  int currentTab_ = 0;
  std::string myCode_;
  std::int64_t parentPid_ = 0;
  bool okWaiting_ = false;
  std::shared_ptr<engine::Node> layout_;
  std::array<Tab, kTabCount> tabs_{};
  engine::ui::Text* labMyCode_ = nullptr;
  engine::ui::Button* btnShare_ = nullptr;
  engine::ui::Button* btnOk_ = nullptr;
  engine::ui::Text* labInviter_ = nullptr;
  engine::ui::Text* labRemTime_ = nullptr;
  engine::Node* redPoint_ = nullptr;
  std::shared_ptr<engine::ui::EditBox> box_;
  std::shared_ptr<RedPointNode> badge_;
  std::shared_ptr<ShareAwardNode> award_;
  std::shared_ptr<ShareFriendNode> friends_;
};

}  // namespace app::views
