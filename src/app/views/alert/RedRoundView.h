#pragma once
// The red-packet box and the lucky wheel run the same timed round: an end of the activity, a
// count that a recovery time gives back one use at a time, and a cool-down between two uses.
// This decides the state a round is in, writes its three labels and starts their count-downs;
// each dialog shows the rest of the state its own way.
#include <cstdint>
#include <functional>

namespace engine {
class Node;
}

namespace app::views {

enum class RedRoundState { Ended, Spent, Cooling, Ready };

struct RedRoundLabels {
  engine::Node* remCount = nullptr;  // the uses left, or the count-down to the next one
  engine::Node* coolTime = nullptr;
  engine::Node* remTime = nullptr;   // the count-down to the activity's end
};

struct RedRoundTimes {
  std::int64_t count = 0;
  std::int64_t endTp = 0;  // -1: no end
  std::int64_t rcEndTp = 0;
  std::int64_t recoverTime = 0;
  std::int64_t now = 0;
};

// Stops the labels' earlier count-downs, writes them, calls `show` with the state and only then
// starts the new count-downs: a recovery already due calls `recover` at once, and the view it
// redraws is the last word. `refresh` runs when the activity's end or the cool-down is reached.
void showRedRound(const RedRoundLabels& labels, const RedRoundTimes& times,
                  const std::function<void(RedRoundState)>& show, const std::function<void()>& refresh,
                  const std::function<void()>& recover);
void stopRedRound(const RedRoundLabels& labels);

}  // namespace app::views
