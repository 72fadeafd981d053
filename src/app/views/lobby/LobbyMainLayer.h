#pragma once
// The lobby: the player's head, name, level and balance, the two mode buttons, the menu with its
// red points and the more panel, and a right-hand column of timed red-packet buttons (lucky
// wheel, red-packet box, the match-count packet). It keeps no data of its own: every redraw
// reads the managers (LobbyScreenServices.h) and their replies on the bus redraw it.
//
// It has no back-key operation: with no dialog open the back key does nothing here.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/packages/mvc/LayerBase.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
namespace engine::ui {
class Button;
class Widget;
}  // namespace engine::ui

namespace app::views {

class RedPointNode;

class LobbyMainLayer : public mvc::LayerBase {
 public:
  static constexpr std::string_view kLayout = "ccs/app/lobby/layer_lobby";
  // The right column: the n-th shown button sits at y = kColumnTop - kColumnStep (n - 1).
  static constexpr float kColumnTop = -78;
  static constexpr float kColumnStep = 128;
  static constexpr float kTickSeconds = 1;
  static constexpr float kPulseSeconds = 0.4f;
  static constexpr float kFadeSeconds = 0.3f;
  static constexpr float kTipBob = 3;
  // A video that never answers gives its button back after this long.
  static constexpr float kVideoGateSeconds = 15;
  static constexpr int kAdPosDailyTask = 90;
  static constexpr int kTaskCompMatch = 3;

  static constexpr const char* kToastIdDone = "您已经进行过实名认证";
  static constexpr const char* kToastRoundTooFew = "对局数不足，无法领取。";
  static constexpr const char* kToastRoundUsedUp = "红包奖励已领完，请明天再来。";
  static constexpr const char* kToastWumkFinished = "无门槛红包活动已经结束。";

  // The menu entries; the index is the entry's number.
  enum Menu {
    kMenuProfile = 1,
    kMenuSign = 2,
    kMenuInvite = 3,
    kMenuShiming = 4,
    kMenuMail = 5,
    kMenuSetting = 6,
    kMenuRdRound = 7,
    kMenuCashout = 8,
    kMenuTask = 9,
    kMenuRdBox = 10,
    kMenuDraw = 11,
    kMenuCall = 12,
  };

  explicit LobbyMainLayer(const mvc::ViewArgs& args = nullptr);
  ~LobbyMainLayer() override;
  const char* getClassName() const override { return "LobbyMainLayer"; }

  void reloadView();
  void reloadRedPoints();
  void refreshRdRoundButton();
  void refreshRightBtns();
  void showRdBoxAndDraw();
  void menuOnClicked(int index);
  void duizhanOnClicked(const std::string& mode);
  void wumkOnClicked();
  void moreOnClicked();
  void nodeUiOnClicked();

  engine::Node* getLayout() const { return layout_.get(); }
  bool getShowMore() const { return showMore_; }
  // The claim state each timed button was last drawn with (1: open, the picture pulses).
  int getBoxAdStatus() const { return timed_[kBox].adStatus; }
  int getDrawAdStatus() const { return timed_[kDraw].adStatus; }
  RedPointNode* getSignBadge() const { return signBadge_.get(); }
  engine::Label* getRmbLabel() const { return rmbLabel_; }

  void onEnterTransitionDidFinish() override;

 protected:
  void registerMessages() override;

 private:
  enum Timed { kBox = 0, kDraw = 1 };
  struct TimedButton {
    engine::ui::Button* button = nullptr;
    int adStatus = 0;
    bool ticking = false;
  };

  void initLayout();
  void wire(std::string_view name, std::function<void()> handler, bool pressScale = true, bool sound = true);
  void setRedPoint(std::string_view button, bool shown);
  bool redPointShown(std::string_view button) const;
  void updateRemainTime(Timed which);
  std::optional<nlohmann::ordered_json> timedState(Timed which) const;
  void pulse(engine::Node& node);
  void rdRoundOnClicked();
  void giveRdRoundBack();
  void onAdMessage(const nlohmann::ordered_json& msg, bool closed);
  void onFetchTaskData();
  void fadeIn(engine::Node& node);

  std::shared_ptr<engine::Node> layout_;
  bool showMore_ = false;
  engine::Label* rmbLabel_ = nullptr;
  std::shared_ptr<RedPointNode> signBadge_;
  std::array<TimedButton, 2> timed_{};
  engine::ui::Button* rdRound_ = nullptr;
  engine::Vec2 tipsPos_{};
  bool rdRoundStatSent_ = false;
  bool rdRoundWaiting_ = false;
};

}  // namespace app::views
