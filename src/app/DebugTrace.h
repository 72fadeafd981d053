#pragma once
// The global error handler. Every error that escapes a callback ends here: it is logged with a
// trace, reported as the client-error statistic and announced on the bus as "on.debug"; outside
// release builds it is also shown in an alert titled "程序错误". The program then goes on.
#include <string>
#include <string_view>

namespace app {

inline constexpr std::string_view kDebugTracePrefix = "SCRIPT ERROR: ";
inline constexpr std::string_view kDebugAlertTitle = "程序错误";
inline constexpr std::string_view kDebugMsgName = "on.debug";

// The full error text: the prefix, the message and the trace (the caller's stack when `trace`
// is empty). An error raised while one is being handled is logged only.
std::string debugTrace(std::string_view message, std::string_view trace = {});

// Makes debugTrace the bus's error hook; from then on it also announces errors on the bus.
// Before this (early start-up) it logs only.
void installDebugTrace();
// Back to log-only, and the bus to its default hook (tests).
void uninstallDebugTrace();

// The class name of the running scene, empty when none runs: where an error report says it was.
std::string runningSceneName();

// The calling thread's stack, innermost frame first, one frame a line.
std::string captureStackTrace(int skipFrames = 1);

}  // namespace app
