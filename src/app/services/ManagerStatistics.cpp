/*
 * Sends the frame's statistics calls to the one shared manager, keeping nothing here.
 */
#include "src/app/services/ManagerStatistics.h"

#include "src/app/models/st/STManager.h"

namespace app {

// The accessor is called for its effect alone, and the manager it returns is discarded.
void ManagerStatistics::createStatisticsManager() { gKVSTMgr(); }
void ManagerStatistics::startSendEventScheduler() { gKVSTMgr().startSendEventScheduler(); }
void ManagerStatistics::stLEActive() { gKVSTMgr().stLEActive(); }
void ManagerStatistics::stLEClientError(const ClientErrorReport& report) { gKVSTMgr().stLEClientError(report); }

}  // namespace app
