/*
 * Keeps one process-wide host pointer; while it is null, callers get a built-in desktop host that
 * saves in the engine's writable folder.
 */
#include "src/app/utils/StoreHost.h"

#include "engine/platform/FileUtils.h"

namespace app {
namespace {

StoreHost*& installed() {
  static StoreHost* host = nullptr;
  return host;
}

}  // namespace

std::string DesktopStoreHost::userDataSavePath() {
  return engine::FileUtils::getInstance().getWritablePath();
}

StoreHost& storeHost() {
  static DesktopStoreHost desktop;
  StoreHost* host = installed();
  return host ? *host : desktop;
}

// Passing null brings the desktop host back.
void setStoreHost(StoreHost* host) { installed() = host; }

}  // namespace app
