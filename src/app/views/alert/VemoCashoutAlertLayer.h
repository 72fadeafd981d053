#pragma once
// The partner cash-out dialog: one withdraw tier paid out through the partner platform to the
// player's bound WeChat or Alipay account. An unbound way is bound through the host first; a
// bound one sends the payout. Commit stays locked while either waits for its answer, so one
// tap is one request; a successful payout turns the dialog into its result panel.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/alert/CashoutRules.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kVemoCashoutLayout = "ccs/app/alert/layer_vemo_cashout_alert";

class VemoCashoutAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;
  enum class CommitKind { Bind, Submit };

  // The tier record {amount, opt_id, opt_model}; "wc" is WeChat, anything else Alipay.
  explicit VemoCashoutAlertLayer(const json& data = nullptr);
  const char* getClassName() const override { return "VemoCashoutAlertLayer"; }

  int getWay() const { return way_; }
  CommitKind getCommitKind() const { return kind_; }
  bool isWaiting() const { return waiting_; }
  bool isResultShown() const;
  const cashout::VemoTexts& getTexts() const { return texts_; }
  engine::ui::Button* getCommitButton() const { return btnCommit_; }
  engine::Node* getLayout() const { return layout_.get(); }

  void commitOnClicked();
  void buildTexts();

 protected:
  void registerMessages() override;

 private:
  void setWaiting(bool on);
  void onPayoutReply(const json& msg);
  void onBindReply(const json& msg);

  json data_;
  int way_ = 20001;
  CommitKind kind_ = CommitKind::Bind;
  bool waiting_ = false;
  cashout::VemoTexts texts_;

  std::shared_ptr<engine::Node> layout_;
  engine::Node* pnlMain_ = nullptr;
  engine::Node* pnlRet_ = nullptr;
  engine::ui::Button* btnCommit_ = nullptr;
};

}  // namespace app::views
