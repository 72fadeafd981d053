/*
 * Turns an error message into one text, logs it, then passes it to the statistics, the bus and, in
 * development builds, an alert. Two process-wide flags steer this: one opens the bus and alert
 * stage after installation, the other stops an error raised during reporting from being reported
 * again. Installing routes both the bus's error hook and the engine's callback guard into the same
 * function.
 */
#include "src/app/DebugTrace.h"

#include <execinfo.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/base/CallbackGuard.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/ErrorAlert.h"
#include "src/app/utils/FrameStatistics.h"
#include "src/app/utils/MsgManager.h"

namespace app {
namespace {

bool& busInstalled() {
  static bool installed = false;
  return installed;
}

// A listener of "on.debug" that fails would call us again through the bus.
bool& handling() {
  static bool inside = false;
  return inside;
}

// Clears the flag on every way out, exceptions included; otherwise one throwing listener would
// silence all later reports. Nested calls return before making a scope, so a plain false is
// enough.
struct HandlingScope {
  HandlingScope() { handling() = true; }
  ~HandlingScope() { handling() = false; }
};

}  // namespace

std::string runningSceneName() {
  auto* scene = engine::Director::getInstance().getRunningScene();
  return scene ? scene->getClassName() : std::string();
}

// Frame 0 is this function, so with skipFrames 1 the loop starts at 2 and leaves out the direct
// caller too. At most 64 frames are captured.
std::string captureStackTrace(int skipFrames) {
  void* frames[64];
  const int count = ::backtrace(frames, 64);
  // The symbols come as one malloc block, so a single free releases them all. A null result still
  // gives one "?" per frame.
  std::unique_ptr<char*, decltype(&std::free)> symbols(::backtrace_symbols(frames, count), &std::free);
  std::string trace = "stack traceback:";
  for (int i = skipFrames + 1; i < count; ++i) {  // +1: this function
    trace += "\n\t";
    trace += symbols ? symbols.get()[i] : "?";
  }
  return trace;
}

std::string debugTrace(std::string_view message, std::string_view trace) {
  const std::string stack = trace.empty() ? captureStackTrace(1) : std::string(trace);
  std::string text;
  text.reserve(kDebugTracePrefix.size() + message.size() + stack.size() + 1);
  text.append(kDebugTracePrefix).append(message).append("\n").append(stack);

  printInfo(text);
  std::fprintf(stderr, "%s\n", text.c_str());
  // A nested error has been logged by now, but goes no further than this.
  if (handling()) return text;
  HandlingScope scope;

  ClientErrorReport report;
  report.sceneName = runningSceneName();
  // The statistic gets the message without the prefix that the log and the bus text carry.
  report.text = std::string(message) + "\n" + stack;
  frameStatistics().stLEClientError(report);
  if (busInstalled()) {
    sendMsg(kDebugMsgName, Payload{{"msg", text}});
    if constexpr (!kIsRelease) {
      errorAlert().showErrorAlert(kDebugAlertTitle, text);
    }
  }
  return text;
}

void installDebugTrace() {
  MsgManager::shared().setErrorHook([](std::string_view message) { debugTrace(message); });
  // Timers, updates, input, actions and network callbacks report through the engine's guard.
  engine::setCallbackErrorHandler([](std::string_view where, std::string_view what) {
    // For example, "timer" and "bad index" become "timer: bad index".
    debugTrace(std::string(where) + ": " + std::string(what));
  });
  busInstalled() = true;
}

void uninstallDebugTrace() {
  MsgManager::shared().setErrorHook({});
  engine::setCallbackErrorHandler({});
  busInstalled() = false;
}

}  // namespace app
