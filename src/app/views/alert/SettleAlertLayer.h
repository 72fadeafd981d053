#pragma once
// The dialog that closes a match: the result with its sound, the cash and rank points the match
// brought and the player's rank, the points counted from the old value to the new one, and one
// rewarded video whose ad position follows the result (a win doubles the points, a loss has its
// deduction cancelled). Its buttons leave the board on view, return to the lobby or start the
// next match.
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class Button;
class ImageView;
class LoadingBar;
class Text;
}  // namespace engine::ui

namespace app::views {

class AlertRootLayer;

// What the dialog asks of its target (the match screen).
class SettleAlertTarget {
 public:
  virtual ~SettleAlertTarget() = default;
  // "再来一局": request the next opening.
  virtual void didStartNewMatch() = 0;
};

// What the endgame level's result dialog asks of the match screen; it calls each only when its
// target has it.
struct FinalPhaseTarget {
  virtual ~FinalPhaseTarget() = default;
  virtual void didRestartFinalPhase(bool byVideo) = 0;
  virtual void didNextFinalPhase() = 0;
};

// Ad positions of the settlement video.
inline constexpr int kAdPosSettleWin = 102;
inline constexpr int kAdPosSettleDraw = 79;
inline constexpr int kAdPosSettleLose = 112;

class SettleAlertLayer : public AlertLayerBase {
 public:
  using json = nlohmann::ordered_json;

  static constexpr float kTickSeconds = 0.06f;
  static constexpr int kTickActionTag = 0x5E77;
  static constexpr const char* kTopLevelText = "您已经达到最高段位^_^";

  // `data` is the settlement reply's data: result, add_amount, add_exp, exp, level and prepData
  // {level, dw, exp}.
  explicit SettleAlertLayer(const json& data);
  ~SettleAlertLayer() override;
  const char* getClassName() const override { return "SettleAlertLayer"; }

  // The layout's name for a result: win for 1, draw for 0, lose otherwise.
  static std::string layoutName(int result);
  static int adPositionFor(int result);

  int getResult() const { return result_; }
  int getAdPosition() const { return adPos_; }
  // The settlement as it stands (points doubled or restored after a reward, prepData counting).
  const json& getData() const { return data_; }
  // The video button's award data as the last redraw made it.
  const json& getAwardData() const { return award_; }
  bool isRewarded() const { return rewarded_; }
  bool isCounting() const;
  engine::Node* getLayout() const { return layout_.get(); }

  void closeOnClicked();
  void exitOnClicked();
  void startOnClicked();
  void videoOnClicked();

  void onExit() override;

 protected:
  void registerMessages() override;

 private:
  void build();
  void updateView();
  void drawLevel(int level, const json& tier);
  void drawPoints(long long points, const std::optional<json>& towards);
  void drawFinal();
  void tick();
  void stopCounting();
  void onAdClosed(const json& msg);
  void onAdShowed(const json& msg);
  void onReward(const json& msg);
  void takeReply(const json& data);
  void stamp(engine::Node* node);
  void statButton(const char* text) const;

  long long addAmount() const;
  long long addExp() const;

  json data_;
  json award_ = json::object();
  int result_ = 0;
  int adPos_ = kAdPosSettleDraw;
  bool rewarded_ = false;
  bool levelChanged_ = false;
  std::optional<json> next_;
  std::optional<json> after_;

  std::shared_ptr<engine::Node> layout_;
  engine::ui::Button* btnClose_ = nullptr;
  engine::ui::Button* btnExit_ = nullptr;
  engine::ui::Button* btnStart_ = nullptr;
  engine::ui::Button* btnVideo_ = nullptr;
  engine::ui::Text* labAmount_ = nullptr;
  engine::ui::Text* labValue_ = nullptr;
  engine::ui::ImageView* imgUpdown_ = nullptr;
  engine::ui::Text* labTips_ = nullptr;
  engine::ui::Text* labInfo_ = nullptr;
  engine::ui::Text* labJifen_ = nullptr;
  engine::ui::LoadingBar* barProgress_ = nullptr;
  engine::ui::Text* labLv_ = nullptr;
  engine::ui::ImageView* imgLv_ = nullptr;
  engine::ui::ImageView* imgLvBg_ = nullptr;
  engine::ui::ImageView* imgGot_ = nullptr;
  engine::ui::ImageView* imgGot2_ = nullptr;
};

// The match screen's one call, 1 s after a settlement reply with code 200: opens the dialog on
// the alert root with `data` and makes `target` its target. The dialog, or null when the alert
// root refused it.
SettleAlertLayer* showSettleAlert(AlertRootLayer& alerts, const nlohmann::ordered_json& data, engine::Node* target);

}  // namespace app::views
