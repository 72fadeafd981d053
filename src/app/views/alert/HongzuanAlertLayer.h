#pragma once
// The cash-out centre: the balance, a grid of the player's withdraw tiers with the default one
// selected, what the selected tier still requires, and the cash-out to WeChat or Alipay, which
// passes the tap checks, the real-name gate and the partner information before the partner
// dialog opens. It remembers, per tier, the code of the last cash-out reply.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/views/alert/CashoutRules.h"
#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class ImageView;
class Text;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kHongzuanAlertLayout = "ccs/app/alert/layer_hongzuan_alert";
inline constexpr const char* kCashoutCellLayout = "ccs/app/alert/node_cashout";

class HongzuanAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;
  static constexpr int kWayWechat = 1;
  static constexpr int kWayAlipay = 2;

  // The optional index is not used.
  explicit HongzuanAlertLayer(const json& args = nullptr);
  ~HongzuanAlertLayer() override;
  const char* getClassName() const override { return "HongzuanAlertLayer"; }

  // Whether every requirement of the tier is met, and the requirement text.
  cashout::CwdCheck chkForCwd(const json& tier) const;
  void reloadView();
  void selectOnClicked(int optId);
  void refreshCondition(const json& tier);
  void cashoutOnClicked(int way);
  void startOpenCashoutLayer();
  void txhisOnClicked();
  void vemoDesOnClicked();
  void closeOnClicked() { close(); }
  void close() override;

  // ---- for tests and pages ----
  const std::vector<int>& getShownIds() const { return cwdIdsData; }
  std::optional<int> getSelectedOpt() const { return selOpt_; }
  std::optional<int> getSelType() const { return selType_; }
  int getRememberedCode(int optId) const;
  engine::ui::Button* getTierButton(int optId) const;
  engine::Node* getTierCell(int optId) const;
  engine::Node* getLayout() const { return layout_.get(); }

 protected:
  void registerMessages() override;

 private:
  void buildTierButtons();
  void refreshTierButton(int optId);
  void onCashoutReply(const json& msg);
  void onVemoCashInfo(const json& msg);
  json* record(int optId) const;

  std::optional<int> selOpt_;
  std::optional<int> selType_;
  std::map<int, int> cwdRetDict_;
  std::map<int, std::shared_ptr<engine::Node>> cells_;
  std::map<int, engine::ui::Button*> btnRmbs_;
  std::vector<int> cwdIdsData;

  std::shared_ptr<engine::Node> layout_;
  engine::ui::Text* labRmbTotal_ = nullptr;
  engine::ui::Text* labYaoqiu_ = nullptr;
  engine::ui::Text* labCondition_ = nullptr;
  engine::Node* pnlMid = nullptr;
  engine::Node* imgSelected_ = nullptr;
};

}  // namespace app::views
