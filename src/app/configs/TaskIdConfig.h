#pragma once
// Task ids: 1 to 4 are daily-task groups; 30 to 36 are capture tasks of a match, formed as
// kMatchTaskStartId + the captured piece's kind.
#include <array>

#include "src/app/configs/NamedTable.h"

namespace app {

#define JUNQI_TASK_IDS(X) \
  X(kRecAmountRw, 1) \
  X(kAdPlayEnd, 2) \
  X(kCompMatch, 3) \
  X(kWinMatch, 4) \
  X(kMatchTaskStartId, 29) \
  X(kEatGongbing, 30) \
  X(kEatPaizhang, 31) \
  X(kEatLianzhang, 32) \
  X(kEatYingzhang, 33) \
  X(kEatLvzhang, 34) \
  X(kEatShizhang, 35) \
  X(kEatDilei, 36)

namespace TaskId {
#define JUNQI_DEFINE(key, value) inline constexpr int key = value;
JUNQI_TASK_IDS(JUNQI_DEFINE)
#undef JUNQI_DEFINE
}  // namespace TaskId

#define JUNQI_ROW(key, value) NamedInt{#key, value},
inline constexpr auto kTaskIdTable = std::to_array<NamedInt>({JUNQI_TASK_IDS(JUNQI_ROW)});
#undef JUNQI_ROW

}  // namespace app
