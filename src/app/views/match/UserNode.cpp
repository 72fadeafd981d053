/*
 * Shows one seat of the table and runs its turn clock. startWaiting starts the ring and a
 * countdown in which updRemTime calls itself again after each second, and at zero the seat's
 * target learns of the timeout. For a seat that plays automatically, a separate one-shot timer on
 * the director's scheduler asks the manager for the move. Both work from data_, the seat's own
 * copy of the player record, and stopWaiting ends both.
 */
#include "src/app/views/match/UserNode.h"

#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/models/chess/ChessManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AudioManager.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/views/match/CountDownNode.h"
#include "src/app/views/match/MatchScreenServices.h"

namespace app::views::match {

namespace {

class TableSeatGameManager final : public SeatGameManager {
 public:
  bool startAiDoing() override { return getChessManager().startAiDoing(); }
  // With no amount given here, startWaiting falls back to the AI think time.
  std::optional<int> checkForDelayAmount() override { return std::nullopt; }
  int getAiThinkTime() override { return ChessManager::getAiThinkTime(); }
  int getCurPlayer() override { return getChessManager().getGameData().curQi; }
};

}  // namespace

SeatGameManager& tableSeatGameManager() {
  static TableSeatGameManager manager;
  return manager;
}

UserNode::UserNode(const mvc::ViewArgs& args) : manager_(&tableSeatGameManager()) {
  // Read first, because it picks the layout; on a reconnect it is also compared with the current
  // player.
  sdValue_ = static_cast<int>(red::intOf(args, "sdValue", 0));
  if (auto root = ex::getCcsViewByName(sdValue_ == 0 ? kRightLayout : kLeftLayout).root) addChild(root);
  if (auto* cur = ex::findViewByName(*this, "img_cur")) cur->setVisible(false);
  if (auto* holder = ex::findViewByName(*this, "node_countdown")) {
    auto ring = mvc::NodeBase::create<CountDownNode>();
    ring_ = ring.get();
    holder->addChild(std::move(ring), kRingZOrder);
  }
  // Comes last, as it fills the views loaded above; without data the seat starts empty.
  resetData(args.is_object() && args.contains("data") ? args["data"] : Value());
}

UserNode::~UserNode() { stopAutoDoingHandle(); }

namespace {
// A switch of the player record: true, or a number other than 0.
bool flagOf(const nlohmann::ordered_json& record, const char* key) {
  if (!record.is_object()) return false;
  auto it = record.find(key);
  if (it == record.end()) return false;
  return it->is_boolean() ? it->get<bool>() : red::intOf(record, key, 0) != 0;
}
}  // namespace

bool UserNode::playsAutomatically() const { return flagOf(data_, "autoPlay"); }

void UserNode::setText(const char* name, const std::string& text) {
  if (auto* label = ex::findViewByName<engine::ui::Text>(*this, name)) label->setString(text);
}

void UserNode::resetData(const Value& data) {
  // Anything but an object is stored as null, so an empty seat has a single form to test for.
  data_ = data.is_object() ? data : Value();
  reloadView();
}

void UserNode::showTimes() {
  setText("lab_time2", getTimeStr(red::intOf(data_, "thinkTime", 0)));
  setText("lab_time1", getTimeStr(red::intOf(data_, "totalTime", 0)));
}

void UserNode::reloadView() {
  if (auto* holder = ex::findViewByName(*this, "node_countdown")) holder->setVisible(false);
  if (!data_.is_object()) {
    // A seat without a player must not go on counting or make a move for the one who left.
    stopWaiting();
    for (const char* name : {"lab_name", "lab_lv", "lab_time1", "lab_time2"}) setText(name, "");
    return;
  }
  setText("lab_name", red::textOf(data_, "name"));
  std::string title;
  // Asks the struct directly and not matchUser(), so without an installed user service the title
  // stays empty and the fallback's level table is not read.
  if (auto* user = matchScreenServices().user)
    if (auto row = user->getLevelData(static_cast<int>(red::intOf(data_, "level", 0)))) title = red::textOf(*row, "title");
  setText("lab_lv", title);
  const std::string dw = std::to_string(red::intOf(data_, "dw", 0));
  const std::pair<const char*, std::string> pictures[] = {
      {"img_head", "icon_head_" + std::to_string(red::intOf(data_, "headId", 0)) + ".png"},
      {"img_lv", "icon_dw_" + dw + ".png"},
      {"img_lv_bg", "icon_dwbg_" + dw + ".png"}};
  for (const auto& [name, picture] : pictures)
    if (auto* image = ex::findViewByName<engine::ui::ImageView>(*this, name))
      image->loadTexture(picture, engine::ui::TextureResType::Plist);
  showTimes();
}

void UserNode::startWaiting(int seconds) {
  // Without a clock there is no countdown and no timeout; an automatic seat moves after 10 tenths,
  // which is 1 s.
  if (seconds == kNoClock) {
    if (playsAutomatically()) startAutoDoingHandle(10);
    return;
  }
  if (ring_) ring_->start(static_cast<float>(seconds));
  updRemTime(seconds);
  if (playsAutomatically()) startAutoDoingHandle(manager_->checkForDelayAmount().value_or(manager_->getAiThinkTime()));
}

void UserNode::startAutoDoingHandle(std::optional<int> delay) {
  stopAutoDoingHandle();
  // The delay counts tenths of a second, so 15 waits 1.5 s.
  const int tenths = delay.value_or(manager_->getAiThinkTime());
  // The scheduler does not belong to the seat, so the timer holds a weak pointer and does nothing
  // once the seat is gone.
  std::weak_ptr<engine::Node> self = weak_from_this();
  autoTimer_ = engine::Director::getInstance().getScheduler().scheduleOnce([self](float) {
    if (auto seat = std::dynamic_pointer_cast<UserNode>(self.lock())) {
      // The timer has fired, so its handle is dropped first and autoDoing does not cancel a spent
      // one.
      seat->autoTimer_.reset();
      seat->autoDoing();
    }
  }, static_cast<float>(tenths) / 10.0f);
}

void UserNode::stopAutoDoingHandle() {
  if (!autoTimer_) return;
  // The destructor also comes through here, possibly at shutdown when the director no longer
  // exists.
  if (engine::Director::isAlive()) engine::Director::getInstance().getScheduler().cancel(*autoTimer_);
  autoTimer_.reset();
}

void UserNode::autoDoing() {
  stopAutoDoingHandle();
  manager_->startAiDoing();
}

// One step of the countdown: startWaiting(3) leads to calls with 3, 2, 1 and 0, a second apart,
// and the last one reports the timeout. The remaining seconds are stored as thinkTime, from which
// continueWaiting later goes on.
void UserNode::updRemTime(int remaining) {
  if (data_.is_object()) {
    data_["totalTime"] = red::intOf(data_, "totalTime", 0) + 1;
    data_["thinkTime"] = remaining;
  }
  showTimes();
  auto* think = ex::findViewByName(*this, "lab_time2");
  // Drops the step still pending, so a new start replaces the running countdown and does not count
  // beside it.
  if (think) think->stopAllActions();
  auto* holder = ex::findViewByName(*this, "node_countdown");
  if (remaining > 0) {
    if (holder) holder->setVisible(true);
    if (ring_) ring_->updRemTime(static_cast<float>(remaining));
    // The next step hangs on the label, so stopping the label's actions stops the count; without
    // the label no further step follows.
    if (think) ex::performWithDelay(*think, [this, remaining] { updRemTime(remaining - 1); }, 1.0f);
    if (remaining == kWarnSecond) gAudioMgr().playEffect("sound/timeout." + gAudioMgr().audioFileSuffix());
    return;
  }
  if (holder) holder->setVisible(false);
  if (ring_) ring_->stop(false);
  // The cast gives null for an absent target or one of another kind, and the timeout then goes
  // unreported.
  if (auto* target = dynamic_cast<SeatTarget*>(getTarget())) target->onUserTimeOut(red::intOf(data_, "userId", 0));
}

// Takes up the countdown after a gap: a thinkTime of 20 with 5 seconds elapsed goes on at 15, and
// a result of 0 or less takes the timeout path at once.
void UserNode::continueWaiting(int elapsed, int delay) {
  if (!playsAutomatically()) return;
  data_["totalTime"] = red::intOf(data_, "totalTime", 0) + elapsed;
  const auto think = red::intOf(data_, "thinkTime", 0) - elapsed;
  updRemTime(static_cast<int>(think));
  startAutoDoingHandle(delay);
}

void UserNode::stopWaiting() {
  stopAllActions();
  stopAutoDoingHandle();
  if (auto* think = ex::findViewByName(*this, "lab_time2")) think->stopAllActions();
  if (ring_) ring_->stop(false);
  if (auto* holder = ex::findViewByName(*this, "node_countdown")) holder->setVisible(false);
}

void UserNode::registerMessages() {
  regMsg(*this, [this](const MsgEvent& e) {
    // A pending timer will make the move itself, so only an automatic seat without one acts here,
    // and only when it has not timed out and the turn is its own.
    if (red::intOf(e.msg(), "code", 0) != 200 || autoTimer_ || !playsAutomatically()) return;
    if (flagOf(data_, "timeout")) return;
    if (manager_->getCurPlayer() == sdValue_) autoDoing();
  }, "responseReconnect");
}

void UserNode::onExit() {
  // The move timer lives in the scheduler and not among the node's actions, so it has to be
  // cancelled explicitly on leaving.
  stopWaiting();
  mvc::NodeBase::onExit();
}

// Shows the two largest units: 90061 gives "1天:1时", 3725 gives "1时:2分", 65 gives "01:05", and a
// negative value counts as 0 and gives "00:00".
std::string UserNode::getTimeStr(std::int64_t seconds) {
  if (seconds < 0) seconds = 0;
  const long long d = seconds / 86400, h = seconds % 86400 / 3600, m = seconds % 3600 / 60, s = seconds % 60;
  char text[48];
  if (d > 0) std::snprintf(text, sizeof text, "%lld天:%lld时", d, h);
  else if (h > 0) std::snprintf(text, sizeof text, "%lld时:%lld分", h, m);
  else std::snprintf(text, sizeof text, "%02lld:%02lld", m, s);
  return text;
}

}  // namespace app::views::match
