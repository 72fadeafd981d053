/*
 * Turns the hot-update manager's status into the alert's text, visibility and outgoing messages.
 * onCreate takes the size and the download kind once, applies the current status and then listens
 * for changes; both routes end in setStatus. The button handlers call the hot-update operations or
 * announce the player's choice, and leave the text to the status messages.
 */
#include "src/launch/views/regeng/RegengAlertMediator.h"

#include <cmath>
#include <cstdio>

#include "engine/ui/Text.h"
#include "src/launch/LaunchManager.h"
#include "src/launch/LaunchOperations.h"
#include "src/launch/configs/LaunchStatusConfig.h"
#include "src/launch/configs/LaunchStringConfig.h"
#include "src/launch/models/st/STManager.h"
#include "src/launch/utils/LaunchAppMiddleManager.h"
#include "src/launch/views/regeng/RegengProgressMediator.h"

namespace launch {
namespace {
constexpr std::string_view kStatusMessages[] = {
    "e_regeng_status_downloading", "e_regeng_status_complete", "e_regeng_status_back_downloading",
    "e_regeng_status_back_complete", "e_regeng_status_pause", "e_regeng_status_fail",
    "e_regeng_status_flist_downloading", "e_regeng_status_flist_complete"};
constexpr double kMiB = 1024.0 * 1024.0;
}  // namespace

void RegengAlertMediator::onCreate() {
  infoLabel_ = engine::WeakRef<engine::Node>(findViewByName("Text_info"));
  if (engine::Node* bar = findViewByName("node_alert_progress_bar"))
    small_ = Mediator::create<RegengProgressMediator>(bar->shared_from_this());
  auto& regeng = regengOperations();
  // setStatus reads this and the size, so both are filled before its first call, which may already
  // hide the alert or send the cancel message.
  isSmallResDownload_ = regeng.isSmallResDownload();
  // 5242880 bytes give 5.0; an unknown size counts as one byte, about 0.000001 MiB.
  totalSize_ = regeng.getTotalDownloadSize().value_or(1) / kMiB;
  setStatus(regeng.getStatus());
  for (std::string_view name : kStatusMessages) {
    regLaunchMsg(
        *this,
        [this](const MsgEvent& e) {
          // The payload's status decides, not the message's name; a message without a numeric one
          // is ignored.
          const auto& msg = e.msg();
          if (msg.is_object() && msg.contains("status") && msg["status"].is_number()) setStatus(msg["status"].get<int>());
        },
        name);
  }
}

std::string RegengAlertMediator::infoText(int status, double totalMiB) {
  const std::string format(StrRegengInfo(status));
  // Only these two texts serve as a format; the others return as they are, so a percent sign in
  // them stays literal.
  if (status != RegengStatus::NONE && status != RegengStatus::FLIST_COMPLETE) return format;
  char text[256];
  std::snprintf(text, sizeof text, format.c_str(), totalMiB);
  return text;
}

std::string RegengAlertMediator::getProgressText(double done, double total) {
  // 2 of 3 gives 66.67 and shows 66; a total of zero shows 0 instead of dividing by it.
  const double percent = total > 0 ? done / total * 100 : 0;
  char text[32];
  std::snprintf(text, sizeof text, std::string(StrRegengProgressFormat).c_str(), static_cast<int>(std::floor(percent)));
  return text;
}

void RegengAlertMediator::setStatus(int status) {
  // A repeat would reach the statistics and send the cancel again. status_ starts empty, so the
  // first status passes whatever it is.
  if (status_ == status) return;
  status_ = status;
  const bool forced = regengOperations().getNewResForce();
  gLaunchMgr().getSTManager().stRegengAlertStatusChange(forced, status);
  if (auto* label = dynamic_cast<engine::ui::Text*>(infoLabel_.get())) label->setString(infoText(status, totalSize_));
  if (!isSmallResDownload_) return;
  if (status == RegengStatus::FAIL || status == RegengStatus::PAUSE) {
    if (forced) {
      setVisible(true);
      return;
    }
    setVisible(false);
    sendLaunchMsg("e_regeng_alert_cancel");
    return;
  }
  setVisible(false);
}

void RegengAlertMediator::downloadOnClicked() {
  auto& regeng = regengOperations();
  // The flag has to be set before the start below; network type 1 leaves it as it was.
  if (gLaunchMgr().getAppMiddleManager().app_getNetworkType() != 1) regeng.setNonWifiDownload(true);
  regeng.startDownloadFile();
}

void RegengAlertMediator::resumeOnClicked() { downloadOnClicked(); }

void RegengAlertMediator::ignoreOnClicked() { sendLaunchMsg("e_regeng_alert_cancel"); }

void RegengAlertMediator::hideOnClicked() {
  regengOperations().hideRegeng();
  sendLaunchMsg("e_regeng_alert_cancel");
}

void RegengAlertMediator::exitOnClicked() { sendLaunchMsg("e_regeng_alert_exit"); }

}  // namespace launch
