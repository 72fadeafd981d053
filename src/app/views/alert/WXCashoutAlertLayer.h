#pragma once
// The WeChat payout form, which asks the server for a red-packet code, shows it and copies it
// (the player redeems it at the game's public account, whose name it copies too), and the
// WeChat help dialog.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kWxCashoutLayout = "ccs/app/alert/layer_wx_cashout_alert";
inline constexpr const char* kWxCashoutHelpLayout = "ccs/app/alert/layer_wx_cashout_help_alert";
// The public account at which the codes are redeemed.
inline constexpr const char* kWxPublicAccountName = "军棋红包";

class WXCashoutAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  // {amount, act_model, opt_id}
  explicit WXCashoutAlertLayer(const json& data = nullptr);
  const char* getClassName() const override { return "WXCashoutAlertLayer"; }

  void getOnClicked();
  void copyOnClicked();
  void gzhOnClicked();
  const std::optional<std::string>& getCode() const { return code_; }
  engine::ui::Button* getGetButton() const { return btnGet_; }
  engine::ui::Button* getCopyButton() const { return btnCopy_; }
  engine::ui::Text* getCodeLabel() const { return labCode_; }

 protected:
  void registerMessages() override;

 private:
  void onReply(const json& msg);

  json data_;
  bool actModel_ = false;
  bool waiting_ = false;
  std::optional<std::string> code_;
  engine::ui::Button* btnGet_ = nullptr;
  engine::ui::Button* btnCopy_ = nullptr;
  engine::ui::Text* labCode_ = nullptr;
};

class WXCashoutHelpAlertLayer : public AlertLayerBase {
 public:
  explicit WXCashoutHelpAlertLayer(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "WXCashoutHelpAlertLayer"; }
};

}  // namespace app::views
