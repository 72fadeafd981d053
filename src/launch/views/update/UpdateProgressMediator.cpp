/*
 * Connects the shared download bar to the app-update manager. Messages serve only as a signal to
 * look again: status and percent are both read from the manager each time. A progress message with
 * an unchanged status therefore moves the bar and leaves the pictures alone.
 */
#include "src/launch/views/update/UpdateProgressMediator.h"

#include "src/launch/LaunchOperations.h"
#include "src/launch/configs/LaunchStatusConfig.h"

namespace launch {

namespace {
const ProgressKind& updateKind() {
  static const ProgressKind kind{{"e_did_download_start", "e_did_download_update_progress", "e_did_download_pause",
                                  "e_did_download_finished", "e_did_download_fail"},
                                 "e_update_top_bar_clicked",
                                 "e_update_auto_show_alert",
                                 false};
  return kind;
}
}  // namespace

UpdateProgressMediator::UpdateProgressMediator(const std::shared_ptr<engine::Node>& component, bool top)
    : DownloadProgressMediator(component, updateKind(), top) {}

// Changes only what is shown, not the manager. The next followed message puts the manager's own
// status back on the bar.
void UpdateProgressMediator::resumeOnClicked() { setStatus(DownloadStatus::START); }

// The message's own status is not used: the manager has stored it already.
int UpdateProgressMediator::managerStatus(const MsgEvent*) const { return updateOperations().getDownloadStatus(); }

// Passed on without scaling, unlike the hot-update fraction, so the manager's value must already
// be a percent.
double UpdateProgressMediator::managerPercent() const { return updateOperations().getProgress(); }

ProgressStyle UpdateProgressMediator::styleFor(int status) const {
  using namespace DownloadStatus;
  switch (status) {
    // Has the same arrow as a running download but is not marked as downloading, so the arrow
    // rests at the low position instead of bobbing.
    case NONE: return {true, false, "launch_update_icon_down_jt.png", false, false};
    case START:
    // START and DOWNLOADING share one style, so going from one to the other leaves the bob
    // running.
    case DOWNLOADING: return {true, false, "launch_update_icon_down_jt.png", true, false};
    case FINISH: return {true, false, "launch_update_icon_finish.png", false, true};
    case FAIL: return {true, true, "launch_update_icon_error.png", false, true};
    case PAUSE: return {true, true, "launch_update_icon_stop.png", false, true};
    default: return {false, false, "", false, false};
  }
}

}  // namespace launch
