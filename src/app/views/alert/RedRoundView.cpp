/*
 * Decides which of four states a timed round is in and drives its three labels accordingly.
 * Earlier count-downs are stopped first, because a change of state may leave a label without a new
 * one to replace the old. An ended round returns early and starts nothing.
 */
#include "src/app/views/alert/RedRoundView.h"

#include <string>

#include "src/app/ex/FunctionsEx.h"
#include "src/app/uikit/reward/CountdownLabel.h"

namespace app::views {

using uikit::CountdownLabel;

void stopRedRound(const RedRoundLabels& labels) {
  for (engine::Node* label : {labels.remCount, labels.coolTime, labels.remTime})
    if (label) CountdownLabel::stop(*label);
}

void showRedRound(const RedRoundLabels& labels, const RedRoundTimes& t,
                  const std::function<void(RedRoundState)>& show, const std::function<void()>& refresh,
                  const std::function<void()>& recover) {
  stopRedRound(labels);
  // The end second itself counts as ended: with endTp 100, now 99 still runs and now 100 does not.
  if (t.endTp != -1 && t.endTp <= t.now) {
    CountdownLabel::setText(labels.remTime, "活动结束");
    CountdownLabel::setText(labels.coolTime, "");
    CountdownLabel::setText(labels.remCount, "");
    show(RedRoundState::Ended);
    return;
  }
  // No uses left outranks the cool-down, so a count of 0 is Spent even before rcEndTp. With uses
  // left and rcEndTp 50, now 49 is Cooling and now 50 is Ready.
  const RedRoundState state = t.count == 0       ? RedRoundState::Spent
                              : t.now < t.rcEndTp ? RedRoundState::Cooling
                                                  : RedRoundState::Ready;
  if (state != RedRoundState::Cooling) CountdownLabel::setText(labels.coolTime, "");
  show(state);
  if (t.endTp != -1 && labels.remTime) {
    CountdownLabel::start(*labels.remTime, t.endTp,
                          [](std::int64_t end) { return "该活动在" + ex::getRemainTime(end) + "后结束"; }, refresh);
  }
  if (state == RedRoundState::Spent && labels.remCount) {
    CountdownLabel::start(*labels.remCount, t.recoverTime,
                          [](std::int64_t end) { return ex::getRemainTime(end) + "后恢复1次"; }, recover);
  } else if (state == RedRoundState::Cooling && labels.coolTime) {
    CountdownLabel::start(*labels.coolTime, t.rcEndTp, [](std::int64_t end) { return ex::getRemainTime(end); },
                          refresh);
  }
}

}  // namespace app::views
