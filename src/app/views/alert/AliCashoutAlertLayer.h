#pragma once
// The Alipay payout form and its result dialog. The form takes the account and its holder's
// name (shown locked once the player record knows them), checks them, and sends the activity's
// or the tier's Alipay payout; Commit stays locked until the reply, so a double tap sends one
// payout. The account and the name are never written to a log.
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

inline constexpr const char* kAliCashoutLayout = "ccs/app/alert/layer_ali_cashout_alert";
inline constexpr const char* kAliCashoutRetLayout = "ccs/app/alert/layer_ali_cashout_ret_alert";

class AliCashoutAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  // {amount, act_model, opt_id}
  explicit AliCashoutAlertLayer(const json& data = nullptr);
  const char* getClassName() const override { return "AliCashoutAlertLayer"; }

  void commitOnClicked();
  bool isWaiting() const { return waiting_; }
  bool isLocked() const { return locked_; }
  engine::ui::EditBox* getAccountBox() const { return account_.get(); }
  engine::ui::EditBox* getNameBox() const { return name_.get(); }
  engine::ui::Text* getNotice() const { return labNotice_; }
  engine::ui::Button* getCommitButton() const { return btnCommit_; }

 protected:
  void registerMessages() override;

 private:
  std::shared_ptr<engine::ui::EditBox> makeBox(engine::Node* label, int maxLength);
  void setWaiting(bool on);
  void onReply(const json& msg);

  json data_;
  bool actModel_ = false;
  bool locked_ = false;
  bool waiting_ = false;
  std::shared_ptr<engine::Node> layout_;
  std::shared_ptr<engine::ui::EditBox> account_;
  std::shared_ptr<engine::ui::EditBox> name_;
  engine::ui::Text* labNotice_ = nullptr;
  engine::ui::Button* btnCommit_ = nullptr;
  engine::Node* imgInputBg_ = nullptr;
};

class AliCashoutRetAlertLayer : public AlertLayerBase {
 public:
  explicit AliCashoutRetAlertLayer(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "AliCashoutRetAlertLayer"; }
};

}  // namespace app::views
