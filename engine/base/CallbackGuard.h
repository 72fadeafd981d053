#pragma once
// Callbacks of timers, updates, input listeners, actions and the network run through one guard:
// an exception is reported to the process's error handler (the game installs its own, which
// logs the trace and reports it) and stops that callback only; the loop goes on.
#include <exception>
#include <functional>
#include <string_view>
#include <utility>

namespace engine {

using CallbackErrorHandler = std::function<void(std::string_view where, std::string_view what)>;

// An empty handler restores the default, which logs the error.
void setCallbackErrorHandler(CallbackErrorHandler handler);
void reportCallbackError(std::string_view where, std::string_view what);

// Runs fn(args...); false when it threw (already reported).
template <class F, class... Args>
bool guardCallback(std::string_view where, F&& fn, Args&&... args) {
  try {
    std::forward<F>(fn)(std::forward<Args>(args)...);
    return true;
  } catch (const std::exception& e) {
    reportCallbackError(where, e.what());
  } catch (...) {
    reportCallbackError(where, "unknown exception");
  }
  return false;
}

}  // namespace engine
