/*
 * Steps the daily task once per count: 3 makes three calls, zero or less none.
 */
#include "src/app/services/TaskAdAccount.h"

#include "src/app/models/user/TaskManager.h"

namespace app {

void TaskAdAccount::increaseDailyTaskData(int taskId, int count) {
  for (int i = 0; i < count; ++i) getTaskManager().increaseDailyTaskData(taskId);
}

}  // namespace app
