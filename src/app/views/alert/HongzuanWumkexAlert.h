#pragma once
// The no-threshold activity: a count-down to the activity's end, the activity amount against
// its one fixed cash-out amount, the task rows whose rewards fill it (claimed without a video),
// the WeChat and Alipay cash-out once the amount is reached, and the history after it.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class ListView;
class LoadingBar;
class Text;
class Widget;
}  // namespace engine::ui

namespace app::views {

inline constexpr const char* kWumkexLayout = "ccs/app/alert/layer_wmkhb_new_alert";
inline constexpr int kAdPosWdAmount = 115;

class HongzuanWumkexAlert : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;
  static constexpr int kTickTag = 0x7A11;

  explicit HongzuanWumkexAlert(const json& args = nullptr);
  const char* getClassName() const override { return "HongzuanWumkexAlert"; }

  void buildView();
  void claimOnClicked(int group);
  void cashoutOnClicked(bool wechat);
  void close() override;

  bool isClaimLocked() const { return claimLock_; }
  std::int64_t getOwnAmount() const { return own_; }
  std::int64_t getCashoutAmount() const { return max_; }
  engine::ui::ListView* getList() const { return list_; }
  engine::Node* getLayout() const { return layout_.get(); }

 protected:
  void registerMessages() override;

 private:
  void tick();
  void finish();
  void onClaimReply(const json& msg);
  void onAdMessage(const json& msg, bool showed);

  std::int64_t own_ = 0;
  std::int64_t max_ = 0;
  bool claimLock_ = false;
  bool finished_ = false;
  std::set<int> claimableReported_;

  std::shared_ptr<engine::Node> layout_;
  engine::ui::Text* labRemTime_ = nullptr;
  engine::ui::Text* textValue_ = nullptr;
  engine::ui::LoadingBar* bar_ = nullptr;
  engine::ui::ListView* list_ = nullptr;
  engine::ui::Widget* template_ = nullptr;
  engine::ui::Button* btnWechat_ = nullptr;
  engine::ui::Button* btnAlipay_ = nullptr;
  engine::ui::Button* btnTXHis_ = nullptr;
};

}  // namespace app::views
