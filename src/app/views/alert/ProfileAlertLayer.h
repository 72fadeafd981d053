#pragma once
// The player's card: head, id, name, level title, points and match totals with the win rate;
// the ways to the rank ladder and to renaming (greyed once the three changes are used).
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace app::views {

inline constexpr const char* kProfileLayout = "ccs/app/alert/layer_profile_alert";

class ProfileAlertLayer : public AlertLayerBase {
 public:
  static constexpr int kChangeLimit = 3;
  static constexpr engine::Color3B kUsedUpTint{160, 160, 160};
  static constexpr float kInfoGap = 20;
  static constexpr const char* kToastUsedUp = "昵称修改次数已用完";
  static constexpr const char* kToastRenamed = "昵称修改成功";

  explicit ProfileAlertLayer(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "ProfileAlertLayer"; }

  void changeOnClicked();
  void infoOnClicked();
  engine::Node* getLayout() const { return layout_.get(); }
  int getChangeCount() const { return count_; }
  // "0%" without a match; else 100 x wins / total with two decimals and "%".
  static std::string winRateText(long long wins, long long total);

 protected:
  void registerMessages() override;

 private:
  void onChangeName(const nlohmann::ordered_json& msg);
  void tintChange();

  std::shared_ptr<engine::Node> layout_;
  int count_ = 0;
};

}  // namespace app::views
