/*
 * Turns hot-update status codes into what the player sees: the bar, the tip, the alert with its
 * two buttons, and the timed end. Everything passes through statusChange, called once by the
 * constructor for the state already reached and then by the bus listeners that onEntry sets up.
 * Button presses go the other way, through onAlertButton to the alert's mediator. Both
 * statusChange and onEntry can schedule the timed end, and ending_ lets only the first of them do
 * so.
 */
#include "src/launch/scenes/RegengScene.h"

#include <map>
#include <string>

#include "engine/layout/LayoutLookup.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "src/launch/LaunchOperations.h"
#include "src/launch/configs/LaunchStatusConfig.h"
#include "src/launch/configs/LaunchStringConfig.h"
#include "src/launch/utils/LaunchUtils.h"
#include "src/launch/views/SceneBackgroundMediator.h"
#include "src/launch/views/regeng/RegengAlertMediator.h"

namespace launch {
namespace {

constexpr std::string_view kStatusMessages[] = {
    "e_regeng_status_downloading", "e_regeng_status_complete", "e_regeng_status_back_downloading",
    "e_regeng_status_back_complete", "e_regeng_status_pause", "e_regeng_status_fail",
    "e_regeng_status_flist_downloading", "e_regeng_status_flist_complete"};
// The position in this array plus one is the button number that onAlertButton and
// StrRegengBtnTitle take: left is 1, right is 2.
constexpr const char* kButtons[] = {"Button_left", "Button_right"};

// What a button does is read from the title it shows.
using AlertAction = void (RegengAlertMediator::*)();
// The keys must match the texts of StrRegengBtnTitle character for character; a title without an
// entry makes the click do nothing. std::less<> lets a string_view be looked up without building a
// string.
const std::map<std::string, AlertAction, std::less<>>& actionsByTitle() {
  static const std::map<std::string, AlertAction, std::less<>> actions = {
      {"立即更新", &RegengAlertMediator::downloadOnClicked}, {"继续下载", &RegengAlertMediator::resumeOnClicked},
      {"暂不更新", &RegengAlertMediator::ignoreOnClicked},   {"隐藏弹窗", &RegengAlertMediator::hideOnClicked},
      {"退出游戏", &RegengAlertMediator::exitOnClicked},
  };
  return actions;
}

// The states in which the download stands still and waits for the player.
bool waitsForPlayer(int status) {
  // These are the states in which showAlertFor brings the alert up; any other status hides it
  // again.
  return status == RegengStatus::FAIL || status == RegengStatus::PAUSE || status == RegengStatus::FLIST_COMPLETE ||
         status == RegengStatus::NONE;
}

}  // namespace

void RegengScene::addTestUI() {
  addTestLayers([this] { endScene(); });
}

std::shared_ptr<RegengScene> RegengScene::create(EndCall endCall) {
  return std::shared_ptr<RegengScene>(new RegengScene(std::move(endCall)));
}

RegengScene::RegengScene(EndCall endCall) : LaunchScene(std::move(endCall)) {
  if (loadLayout(kLayout)) makeBackground();
  buildAlert();
  // Comes last because it writes to the background and the alert, which have to exist by then. It
  // also catches a status reached before the scene began to listen.
  statusChange(regengOperations().getStatus());
}

RegengScene::~RegengScene() = default;

std::shared_ptr<engine::Node> RegengScene::newAlertNode() { return LaunchUtils::getCcsViewByName(kAlertLayout); }

engine::Node* RegengScene::getAlertNode() const { return alertNode_.get(); }

void RegengScene::buildAlert() {
  auto node = newAlertNode();
  // Without the alert's layout both alertNode_ and alert_ stay empty; showAlertFor and
  // onAlertButton then return early, and the bar and tip still work.
  if (!node) return;
  const engine::Size win = engine::Director::getInstance().getWinSize();
  node->setPosition({win.width / 2, win.height / 2});
  // Hidden until a status calls for it, so the alert does not flash up over a running download.
  node->setVisible(false);
  addChild(node, 10);
  alertNode_ = engine::WeakRef<engine::Node>(node.get());
  for (int i = 0; i < 2; ++i) {
    if (engine::Node* button = engine::findChildBreadthFirst(*node, kButtons[i]))
      onClicked(button, [this, i] { onAlertButton(i + 1); });
  }
  alert_ = Mediator::create<RegengAlertMediator>(node);
}

void RegengScene::onAlertButton(int button) {
  // An alert that has no status yet has no title to go by, so the click is ignored.
  if (!alert_ || !alert_->getStatus()) return;
  // The title is worked out afresh from the alert's status and the force flag, with the function
  // that also labels the buttons, instead of being read back from the widget.
  const std::string_view title =
      StrRegengBtnTitle(regengOperations().getNewResForce(), *alert_->getStatus(), button);
  auto it = actionsByTitle().find(title);
  if (it != actionsByTitle().end()) (alert_.get()->*(it->second))();
}

void RegengScene::showAlertFor(int status) {
  engine::Node* node = alertNode_.get();
  if (!node || !alert_) return;
  const bool forced = regengOperations().getNewResForce();
  for (int i = 0; i < 2; ++i) {
    auto* button = dynamic_cast<engine::ui::Button*>(engine::findChildBreadthFirst(*node, kButtons[i]));
    if (!button) continue;
    const std::string title(StrRegengBtnTitle(forced, status, i + 1));
    button->setTitleText(title);
    // An empty title means that this status has no use for the button, so it is hidden and
    // disabled, which allows alerts with one button.
    button->setVisible(!title.empty());
    button->setEnabled(!title.empty());
  }
  // A small download's alert decides its visibility itself.
  if (!alert_->isSmallResDownload()) node->setVisible(waitsForPlayer(status));
}

void RegengScene::onEntry() {
  if (!regengOperations().isSmallResDownload() && bg_) bg_->showLoadingBar(false);
  for (std::string_view name : kStatusMessages) {
    listen(name, [this](const MsgEvent& e) {
      const auto& msg = e.msg();
      // A message {"status": 3} gives 3. Without a numeric status the current one is asked for
      // instead; the tests stand in this order because indexing a constant object needs the key to
      // be present.
      statusChange(msg.is_object() && msg.contains("status") && msg["status"].is_number() ? msg["status"].get<int>()
                                                                                          : regengOperations().getStatus());
    });
  }
  listen("e_regeng_alert_cancel", [this](const MsgEvent&) { endScene(); });
  listen("e_regeng_alert_exit", [](const MsgEvent&) { LaunchUtils::exit(); });
  // The constructor may already have armed the end if it found the update complete, hence the test
  // of ending_.
  if (!regengOperations().isNeedShowRegeng() && !ending_) {
    ending_ = true;
    callLater([this] { endScene(); }, kEndSeconds);
  }
}

void RegengScene::statusChange(int status) {
  if (bg_) {
    // Progress is a fraction and the bar wants percent: 0.25 becomes 25, and no progress yet
    // becomes 0.
    bg_->setProgress(static_cast<float>(regengOperations().getProgress().value_or(0) * 100), kBarSeconds);
    bg_->showTip(std::string(StrRegengTip(status)));
  }
  showAlertFor(status);
  // A repeated COMPLETE still refreshes bar and tip but must not end the scene a second time.
  if (status == RegengStatus::COMPLETE && !ending_) {
    ending_ = true;
    callLater([this] { endScene(); }, kEndSeconds);
  }
}

}  // namespace launch
