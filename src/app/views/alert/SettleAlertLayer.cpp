/*
 * Presents the outcome of a match and animates the rank points from their old value to the new
 * one. The constructor normalises the reply in data_, and build() loads the layout for the result,
 * wires the buttons and calls updateView(), which draws the starting state and starts a repeating
 * tick(). The ticks move prepData.exp by one point until it passes the final exp, then drawFinal()
 * draws the stored end state. A rewarded video changes data_ in onReward() and runs updateView()
 * again, so drawing and counting start over from the new figures.
 */
#include "src/app/views/alert/SettleAlertLayer.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/actions/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"
#include "src/app/GameApp.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/match/MatchScreenServices.h"
#include "src/app/views/root/AlertRootLayer.h"

namespace app::views {
namespace {

using json = SettleAlertLayer::json;
using engine::ui::TextureResType;

constexpr const char* kLayoutFolder = "ccs/app/alert/";
constexpr const char* kCloseText = "查看棋局";
constexpr const char* kExitText = "返回";
constexpr const char* kStartText = "再来一局";
constexpr const char* kVideoText = "领奖&免扣积分";
constexpr const char* kTipsBoth = "看广告免扣积分，还能领红包哟！";
constexpr const char* kTipsPoints = "看广告可免扣积分！";
constexpr const char* kTipsAmount = "看广告可领红包";
// Timing of stamp(): hidden for 0.5 s, then 0.4 s of shrinking from five times the size, 0.9 s in
// total.
constexpr float kStampDelay = 0.5f;
constexpr float kStampScaleTime = 0.4f;
constexpr float kStampStartScale = 5;

// Whole numbers of a record, whether the server wrote them as integers or reals.
long long num(const json& record, const char* key, long long fallback = 0) {
  if (!record.is_object()) return fallback;
  auto it = record.find(key);
  if (it == record.end() || !it->is_number()) return fallback;
  // A real is cut towards zero, so 12.9 becomes 12.
  return it->is_number_integer() ? it->get<long long>() : static_cast<long long>(it->get<double>());
}

// A value that is not a string is given as its JSON text, so the number 7 becomes "7"; a missing
// or null one gives an empty string.
std::string text(const json& record, const char* key) {
  if (!record.is_object()) return {};
  auto it = record.find(key);
  if (it == record.end() || it->is_null()) return {};
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// No row for a level means there is nothing higher to reach; the drawing code then shows the
// top-level text and a full bar.
std::optional<json> levelRow(long long level) { return matchUser().getLevelData(static_cast<int>(level)); }

std::string tierSuffix(const json& tier) { return matchUser().getLevelBg(tier); }

// A zero or missing target counts as reached: the bar is full rather than divided by zero.
float percentOf(long long points, long long of) {
  if (of <= 0) return 100;
  // Integer division rounds down: 150 of 400 gives 37. Points past the target stay at 100 and
  // negative points at 0.
  return static_cast<float>(std::clamp(points * 100 / of, 0LL, 100LL));
}

// A row with exp 500 and 420 points leaves 80 to go.
std::string distanceText(long long points, const json& row) {
  const std::string title = text(row, "title");
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "还差%lld积分，升级到%s", num(row, "exp") - points, title.c_str());
  return buffer;
}

void setText(engine::ui::Text* label, const std::string& value) {
  if (label) label->setString(value);
}

void setFrame(engine::ui::ImageView* image, const std::string& frame) {
  if (image) image->loadTexture(frame, TextureResType::Plist);
}

}  // namespace

// Data that is not an object becomes an empty one, and its missing result reads as 0, a draw.
// result_ and adPos_ must be set before build(), which picks the layout, the sound and the
// statistics label from them.
SettleAlertLayer::SettleAlertLayer(const json& data) : data_(data.is_object() ? data : json::object()) {
  result_ = static_cast<int>(num(data_, "result"));
  adPos_ = adPositionFor(result_);
  if (!data_.contains("prepData") || !data_["prepData"].is_object()) data_["prepData"] = json::object();
  build();
}

SettleAlertLayer::~SettleAlertLayer() = default;

std::string SettleAlertLayer::layoutName(int result) {
  const char* name = result == 1 ? "layer_settle_win" : result == 0 ? "layer_settle_draw" : "layer_settle_lose";
  return std::string(kLayoutFolder) + name;
}

int SettleAlertLayer::adPositionFor(int result) {
  if (result == 1) return kAdPosSettleWin;
  if (result == -1) return kAdPosSettleLose;
  return kAdPosSettleDraw;
}

long long SettleAlertLayer::addAmount() const { return num(data_, "add_amount"); }
long long SettleAlertLayer::addExp() const { return num(data_, "add_exp"); }

void SettleAlertLayer::build() {
  setName("SettleAlertLayer");
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(layoutName(result_));

  const char* sound = result_ == 1 ? "shengli" : result_ == 0 ? "heqi" : "shibai";
  gAudioMgr().playEffect(gAudioMgr().effectPath(sound));

  // The reward offer is shown for a win and a draw, and for a loss that costs points.
  if (result_ != -1 || addExp() < 0) {
    matchStatistics().stLERmbFuncActived(std::to_string(adPos_) + "_0", 1, "", "");
  }

  // The widget pointers are borrowed from the tree that layout_ holds. One that is not found stays
  // null, so later uses test it first.
  if (layout_) {
    engine::Node& root = *layout_;
    btnClose_ = ex::findViewByName<engine::ui::Button>(root, "btn_close");
    btnExit_ = ex::findViewByName<engine::ui::Button>(root, "btn_exit");
    btnStart_ = ex::findViewByName<engine::ui::Button>(root, "btn_start");
    btnVideo_ = ex::findViewByName<engine::ui::Button>(root, "btn_video");
    labAmount_ = ex::findViewByName<engine::ui::Text>(root, "lab_amount");
    labValue_ = ex::findViewByName<engine::ui::Text>(root, "lab_value");
    imgUpdown_ = ex::findViewByName<engine::ui::ImageView>(root, "img_updown");
    labTips_ = ex::findViewByName<engine::ui::Text>(root, "lab_tips");
    labInfo_ = ex::findViewByName<engine::ui::Text>(root, "lab_info");
    labJifen_ = ex::findViewByName<engine::ui::Text>(root, "lab_jifen");
    barProgress_ = ex::findViewByName<engine::ui::LoadingBar>(root, "bar_progress");
    labLv_ = ex::findViewByName<engine::ui::Text>(root, "lab_lv");
    imgLv_ = ex::findViewByName<engine::ui::ImageView>(root, "img_lv");
    imgLvBg_ = ex::findViewByName<engine::ui::ImageView>(root, "img_lv_bg");
    imgGot_ = ex::findViewByName<engine::ui::ImageView>(root, "img_got");
    // Only the win and lose layouts carry the points stamp.
    if (result_ != 0) imgGot2_ = ex::findViewByName<engine::ui::ImageView>(root, "img_got_2");
  }
  auto wire = [](engine::ui::Button* button, auto fn) {
    if (button) ex::setClickHandler(*button, {{}, [fn](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
  };
  wire(btnClose_, [this] { closeOnClicked(); });
  wire(btnExit_, [this] { exitOnClicked(); });
  wire(btnStart_, [this] { startOnClicked(); });
  wire(btnVideo_, [this] { videoOnClicked(); });

  // Both stamps stay hidden until onReward() shows them.
  if (imgGot_) imgGot_->setVisible(false);
  if (imgGot2_) imgGot2_->setVisible(false);
  updateView();
}

// The three events follow one video: shown or failed, closed, and the reward reply. The handlers
// drop messages whose positionId is not this dialog's adPos_.
void SettleAlertLayer::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) { onAdClosed(e.msg()); }, "event_mgr_ad_closed");
  regMsg(*this, [this](const MsgEvent& e) { onAdShowed(e.msg()); }, "event_mgr_ad_showed");
  regMsg(*this, [this](const MsgEvent& e) { onReward(e.msg()); }, "responseRcCompleteMatchReward");
}

void SettleAlertLayer::onExit() {
  // The repeating action calls tick() through a plain pointer to this dialog, so it is ended
  // before the dialog leaves the screen.
  stopCounting();
  AlertLayerBase::onExit();
}

// ---- drawing ----

namespace {
// Appended rather than "+" + text: GCC 12 at -O3 reports a false -Wrestrict on the latter.
std::string signed_text(const std::string& text) {
  std::string out = "+";
  out += text;
  return out;
}
}  // namespace

// Runs at opening and again after a reward, so it has to reset whatever the previous run left
// behind.
void SettleAlertLayer::updateView() {
  const long long amount = addAmount();
  const long long exp = addExp();
  setText(labAmount_, signed_text(ex::getCurrencyStr(amount)));
  if (exp > 0) {
    award_ = json{{"id", 202}, {"count", amount}, {"exp", exp}};
    setText(labValue_, signed_text(std::to_string(exp)));
  } else {
    // The points go into the award without their minus sign: a loss of 20 is sent as exp 20, while
    // the label shows -20.
    award_ = json{{"id", 301}, {"count", amount}, {"exp", -exp}};
    setText(labValue_, std::to_string(exp));
    // With neither points lost nor cash won there is nothing to offer, so the video button goes. A
    // gain in points leaves the layout's own tip in place.
    if (exp == 0 && amount == 0) {
      setText(labTips_, "");
      if (btnVideo_) btnVideo_->setVisible(false);
    } else if (exp < 0) {
      setText(labTips_, amount > 0 ? kTipsBoth : kTipsPoints);
    } else {
      setText(labTips_, kTipsAmount);
    }
  }
  if (labValue_) ex::scaleAndReverse(*labValue_);
  if (imgUpdown_) ex::scaleAndReverse(*imgUpdown_);

  json& start = data_["prepData"];
  const long long startLevel = num(start, "level");
  const long long startExp = num(start, "exp");
  // next_ is the row above the starting level and after_ the row above the final one. Going from
  // level 3 to 4, next_ is row 4 and after_ is row 5; without a level change both are the same
  // row.
  next_ = levelRow(startLevel + 1);
  after_ = levelRow(num(data_, "level") + 1);
  levelChanged_ = false;
  drawLevel(static_cast<int>(startLevel), start.value("dw", json()));
  if (!next_) {
    setText(labInfo_, kTopLevelText);
    setText(labJifen_, std::to_string(startExp));
    if (barProgress_) barProgress_->setPercent(100);
  } else {
    // The distance is worked out from the final exp at once, while the points beside it still
    // start from the old value.
    setText(labInfo_, after_ ? distanceText(num(data_, "exp"), *after_) : std::string(kTopLevelText));
    drawPoints(startExp, next_);
  }

  // A count may still be running when a reward redraws the dialog; left alone, two actions would
  // move the points at double speed.
  stopCounting();
  // The action sits on the points label, or on the dialog when there is no label. isCounting() and
  // stopCounting() make the same choice and must keep matching it.
  engine::Node* counter = labJifen_ ? static_cast<engine::Node*>(labJifen_) : this;
  auto ticking = engine::RepeatForever::create(engine::Sequence::create(
      engine::DelayTime::create(kTickSeconds), engine::CallFunc::create([this] { tick(); })));
  ticking->setTag(kTickActionTag);
  counter->runAction(ticking);
}

void SettleAlertLayer::drawLevel(int level, const json& tier) {
  // Without a row the title keeps its old text, but the two pictures are still changed.
  if (auto row = levelRow(level)) setText(labLv_, text(*row, "title"));
  setFrame(imgLv_, "icon_dw_" + std::to_string(level) + ".png");
  setFrame(imgLvBg_, "icon_dwbg_" + tierSuffix(tier) + ".png");
}

void SettleAlertLayer::drawPoints(long long points, const std::optional<json>& towards) {
  if (!towards) {
    setText(labJifen_, std::to_string(points));
    if (barProgress_) barProgress_->setPercent(100);
    return;
  }
  const long long target = num(*towards, "exp");
  setText(labJifen_, std::to_string(points) + "/" + std::to_string(target));
  if (barProgress_) barProgress_->setPercent(percentOf(points, target));
}

// Draws from the final exp and level rather than from prepData, whose exp has by now gone one step
// past the end.
void SettleAlertLayer::drawFinal() {
  const long long exp = num(data_, "exp");
  const long long level = num(data_, "level");
  if (!after_) {
    setText(labJifen_, std::to_string(exp));
    if (barProgress_) barProgress_->setPercent(100);
    setText(labInfo_, kTopLevelText);
  } else {
    drawPoints(exp, after_);
    setText(labInfo_, distanceText(exp, *after_));
  }
  if (auto row = levelRow(level)) {
    setText(labLv_, text(*row, "title"));
    setFrame(imgLvBg_, "icon_dwbg_" + tierSuffix(row->value("dw", json())) + ".png");
  }
  setFrame(imgLv_, "icon_dw_" + std::to_string(level) + ".png");
}

bool SettleAlertLayer::isCounting() const {
  const engine::Node* counter = labJifen_ ? static_cast<const engine::Node*>(labJifen_) : this;
  return counter->getActionByTag(kTickActionTag) != nullptr;
}

void SettleAlertLayer::stopCounting() {
  engine::Node* counter = labJifen_ ? static_cast<engine::Node*>(labJifen_) : this;
  counter->stopActionByTag(kTickActionTag);
}

void SettleAlertLayer::tick() {
  json& start = data_["prepData"];
  const long long finalExp = num(data_, "exp");
  // A win counts upwards. From 98 to 100 the ticks show 99 and 100; the third reaches 101, stops
  // the count and leaves drawFinal() to show 100.
  if (result_ == 1) {
    const long long points = num(start, "exp") + 1;
    start["exp"] = points;
    if (points > finalExp) {
      stopCounting();
      drawFinal();
      return;
    }
    if (!next_) {
      drawPoints(points, std::nullopt);
    } else if (points >= num(*next_, "exp")) {
      // next_ is not replaced during the count, so this branch is taken on later ticks as well;
      // the flag makes the level change once. From here the points are measured against after_.
      if (!levelChanged_) {
        levelChanged_ = true;
        setText(labLv_, text(*next_, "title"));
        // The picture number must be read before prepData.level is raised below: from level 3 this
        // gives 4, and after the raise it would give 5.
        setFrame(imgLv_, "icon_dw_" + std::to_string(num(start, "level") + 1) + ".png");
        setFrame(imgLvBg_, "icon_dwbg_" + tierSuffix(next_->value("dw", json())) + ".png");
        start["level"] = next_->value("level", json(num(start, "level") + 1));
      }
      drawPoints(points, after_);
    } else {
      drawPoints(points, next_);
    }
    return;
  }
  // A loss or a draw counts downwards. From 100 to 98 the ticks show 99 and 98, and 97 ends the
  // count. A draw that starts at its final value ends on the first tick. The level picture and
  // title change in drawFinal(), not on the way.
  const long long points = num(start, "exp") - 1;
  start["exp"] = points;
  if (points < finalExp) {
    stopCounting();
    drawFinal();
    return;
  }
  drawPoints(points, after_);
}

// ---- buttons ----

void SettleAlertLayer::statButton(const char* label) const {
  matchStatistics().stLESettleButtonClicked(result_, label);
}

void SettleAlertLayer::closeOnClicked() {
  statButton(kCloseText);
  hide(true);
}

void SettleAlertLayer::exitOnClicked() {
  statButton(kExitText);
  hide(true);
  // Without a running app the dialog still closes and no scene is entered.
  if (GameApp* game = currentApp()) game->enterScene("LobbyScene", nullptr, std::string(), 0.0f);
}

void SettleAlertLayer::startOnClicked() {
  statButton(kStartText);
  // The target may go with the dialog's closing; ask it first for what it is.
  auto* target = getTargetAs<SettleAlertTarget>();
  // The weak reference tells after hide() whether the target is still alive; the plain pointer is
  // used only then. A target that does not implement SettleAlertTarget gives null and is not
  // called.
  const engine::WeakRef<engine::Node> keep(getTarget());
  hide(true);
  if (target && keep.get()) target->didStartNewMatch();
}

void SettleAlertLayer::videoOnClicked() {
  statButton(kVideoText);
  // Disabled before the request so a second click cannot ask for another video. onAdShowed() and
  // onAdClosed() enable it again when the video fails or is broken off.
  if (btnVideo_) btnVideo_->setEnabled(false);
  // updateView() builds award_ anew without the result, so it is added at the click.
  award_["result"] = result_;
  matchAds().showVideoAd(adPos_, award_);
}

// ---- ad events ----

void SettleAlertLayer::onAdClosed(const json& msg) {
  // A message without a position reads as -1, which matches none of the ad positions. This check
  // also turns away a message that is not an object before find() is used on it.
  if (num(msg, "positionId", -1) != adPos_) return;
  const auto end = msg.find("adPlayEnd");
  const bool finished = end != msg.end() && end->is_boolean() && end->get<bool>();
  // After a video played to its end the button stays disabled while the reward reply is on its
  // way.
  if (!finished && btnVideo_ && !rewarded_) btnVideo_->setEnabled(true);
}

void SettleAlertLayer::onAdShowed(const json& msg) {
  if (num(msg, "positionId", -1) != adPos_) return;
  // A missing code counts as 200, a video that was shown.
  if (num(msg, "code", 200) != 200 && btnVideo_ && !rewarded_) btnVideo_->setEnabled(true);
}

void SettleAlertLayer::onReward(const json& msg) {
  // A reply without a code reads as 0 and is dropped, and rewarded_ keeps a repeated reply from
  // doubling the points twice.
  if (num(msg, "code") != 200 || rewarded_) return;
  const json data = msg.value("data", json::object());
  if (num(data, "positionId", -1) != adPos_) return;
  rewarded_ = true;
  if (labAmount_) ex::scaleAndReverse(*labAmount_);
  if (btnVideo_) btnVideo_->setVisible(false);
  if (adPos_ == kAdPosSettleLose) {
    // The stamps depend on the amounts as they were before the reward, so they are chosen before
    // add_exp is cleared below.
    if (addAmount() > 0) stamp(imgGot_);
    if (addExp() != 0) stamp(imgGot2_);
    if (imgUpdown_) imgUpdown_->setVisible(false);
    if (labTips_) labTips_->setVisible(false);
    takeReply(data);
    // The cancelled deduction makes updateView() show 0 points.
    data_["add_exp"] = 0;
  } else {
    stamp(imgGot_);
    if (adPos_ == kAdPosSettleWin) {
      // Doubled here because takeReply() does not copy add_exp: a win of 15 becomes 30.
      data_["add_exp"] = addExp() * 2;
      stamp(imgGot2_);
    }
    if (labTips_) labTips_->setVisible(false);
    takeReply(data);
    gAudioMgr().playEffect(gAudioMgr().effectPath("gaizhang"));
  }
  // Starts the count again from prepData, which the earlier ticks have moved; a reply that brings
  // its own prepData sets the starting value back.
  updateView();
}

void SettleAlertLayer::takeReply(const json& data) {
  // A key absent from the reply keeps its present value.
  for (const char* key : {"exp", "level", "prepData"})
    if (data.contains(key)) data_[key] = data[key];
  // updateView() calls value() on prepData, which throws for anything but an object.
  if (!data_["prepData"].is_object()) data_["prepData"] = json::object();
}

void SettleAlertLayer::stamp(engine::Node* node) {
  if (!node) return;
  // Ends an earlier run of the animation so that two do not change the scale at once.
  node->stopAllActions();
  node->setVisible(true);
  node->setOpacity(0);
  node->setScale(kStampStartScale);
  node->runAction(engine::Sequence::create(engine::DelayTime::create(kStampDelay),
                                           engine::CallFunc::create([node] { node->setOpacity(255); }),
                                           engine::ScaleTo::create(kStampScaleTime, 1)));
}

SettleAlertLayer* showSettleAlert(AlertRootLayer& alerts, const json& data, engine::Node* target) {
  auto* alert = dynamic_cast<SettleAlertLayer*>(alerts.showSettleAlert(data));
  // build() has already run in the constructor by now, so nothing in it may rely on the target.
  if (alert) alert->setTarget(target);
  return alert;
}

}  // namespace app::views
