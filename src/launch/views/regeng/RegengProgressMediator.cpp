/*
 * Connects the shared download bar to the hot-update manager by giving it the message names, the
 * status, the percent and a style for each status. The base class calls these overrides from
 * setStatus and decides what to redraw.
 */
#include "src/launch/views/regeng/RegengProgressMediator.h"

#include "src/launch/LaunchOperations.h"
#include "src/launch/configs/LaunchStatusConfig.h"

namespace launch {

namespace {
// Built on first use and then shared; each mediator gets its own copy through the base
// constructor. The values follow the field order of ProgressKind, and the final true selects the
// single bar picture.
const ProgressKind& regengKind() {
  static const ProgressKind kind{
      {"e_regeng_status_downloading", "e_regeng_status_complete", "e_regeng_status_back_downloading",
       "e_regeng_status_back_complete", "e_regeng_status_pause", "e_regeng_status_fail",
       "e_regeng_status_flist_downloading", "e_regeng_status_flist_complete"},
      "e_regeng_top_bar_clicked",
      "e_regeng_auto_show_alert",
      true};
  return kind;
}
}  // namespace

RegengProgressMediator::RegengProgressMediator(const std::shared_ptr<engine::Node>& component, bool top)
    : DownloadProgressMediator(component, regengKind(), top) {}

int RegengProgressMediator::managerStatus(const MsgEvent* event) const {
  if (event) {
    const auto& msg = event->msg();
    // The status carried by the message wins over the manager's. The manager is asked when there
    // is no event, as at creation, or when the message has no numeric status.
    if (msg.is_object() && msg.contains("status") && msg["status"].is_number()) return msg["status"].get<int>();
  }
  return regengOperations().getStatus();
}

// The manager gives a fraction and the bar wants a percent: 0.25 becomes 25, and a missing value
// counts as 0.
double RegengProgressMediator::managerPercent() const { return regengOperations().getProgress().value_or(0) * 100; }

ProgressStyle RegengProgressMediator::styleFor(int status) const {
  using namespace RegengStatus;
  switch (status) {
    case NONE:
    case FLIST_COMPLETE: return {true, false, "", false, false};
    case DOWNLOADING:
    case BACK_DOWNLOADING:
    case FLIST_DOWNLOADING: return {true, false, "launch_update_icon_down_jt.png", true, false};
    case COMPLETE:
    case BACK_COMPLETE: return {true, false, "launch_update_icon_finish.png", false, true};
    case FAIL: return {true, true, "launch_update_icon_error.png", false, true};
    // A pause counts as an end state like a failure, so the top bar glows and asks for its alert.
    case PAUSE: return {true, true, "launch_update_icon_stop.png", false, true};
    default: return {false, false, "", false, false};
  }
}

}  // namespace launch
