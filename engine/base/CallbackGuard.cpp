#include "engine/base/CallbackGuard.h"

#include <string>

#include "engine/base/Log.h"

namespace engine {
namespace {

CallbackErrorHandler& handler() {
  static CallbackErrorHandler h;
  return h;
}

}  // namespace

void setCallbackErrorHandler(CallbackErrorHandler h) { handler() = std::move(h); }

void reportCallbackError(std::string_view where, std::string_view what) {
  if (handler()) {
    // The handler itself must not take the loop down.
    try {
      handler()(where, what);
      return;
    } catch (...) {
    }
  }
  log(LogLevel::Error, where, std::string("callback failed: ") + std::string(what));
}

}  // namespace engine
