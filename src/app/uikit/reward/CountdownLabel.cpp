/*
 * Runs a count-down as a one-second timer scheduled on the label itself under a single key. start
 * clears the old timer, does one tick at once and schedules more only if that tick finds the end
 * still ahead; the timer's closure keeps the shared Run alive.
 */
#include "src/app/uikit/reward/CountdownLabel.h"

#include <memory>
#include <utility>

#include "engine/scene/Label.h"
#include "engine/ui/Text.h"
#include "src/app/utils/KVTime.h"

namespace app::uikit {
namespace {

struct Run {
  std::int64_t end = 0;
  CountdownLabel::Format format;
  std::function<void()> onEnd;
  CountdownLabel::Clock now;
};

std::int64_t nowOf(const Run& run) { return run.now ? run.now() : KVTime::shared().GetCurrentTime(); }

// False once the moment is reached (the timer is dropped and the owner told).
bool tick(engine::Node& label, const std::shared_ptr<Run>& run) {
  // Reaching the end exactly counts as over: with an end of 100 the tick at 99 still writes text,
  // the one at 100 finishes.
  if (nowOf(*run) >= run->end) {
    // The timer goes before onEnd runs; afterwards, this would cancel a count-down that onEnd had
    // just started under the same key.
    label.unschedule(CountdownLabel::kTimerKey);
    // The owner usually rebuilds its view here, which may start this label again.
    auto onEnd = run->onEnd;
    if (onEnd) onEnd();
    return false;
  }
  CountdownLabel::setText(&label, run->format ? run->format(run->end) : std::string());
  return true;
}

}  // namespace

void CountdownLabel::start(engine::Node& label, std::int64_t end, Format format, std::function<void()> onEnd,
                           Clock now) {
  stop(label);
  auto run = std::make_shared<Run>(Run{end, std::move(format), std::move(onEnd), std::move(now)});
  if (!tick(label, run)) return;
  engine::Node* node = &label;
  label.schedule([node, run](float) { tick(*node, run); }, 1.0f, kTimerKey);
}

void CountdownLabel::stop(engine::Node& label) { label.unschedule(kTimerKey); }

bool CountdownLabel::isRunning(const engine::Node& label) { return label.isScheduled(kTimerKey); }

void CountdownLabel::setText(engine::Node* label, const std::string& text) {
  if (auto* t = dynamic_cast<engine::ui::Text*>(label)) t->setString(text);
  else if (auto* l = dynamic_cast<engine::Label*>(label)) l->setString(text);
}

}  // namespace app::uikit
