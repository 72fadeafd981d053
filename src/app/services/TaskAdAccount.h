#pragma once
// The ad manager's account with the task manager's daily counter: a finished video steps the
// daily task of its group.
#include "src/app/models/advertisement/AdAccount.h"

namespace app {

class TaskAdAccount final : public AdAccount {
 public:
  void increaseDailyTaskData(int taskId, int count) override;
};

}  // namespace app
