#include "src/launch/LaunchMain.h"

namespace launch {
namespace {
std::function<void()>& gameEntry() {
  static std::function<void()> entry;
  return entry;
}
}  // namespace

void setGameEntry(std::function<void()> entry) { gameEntry() = std::move(entry); }

void startLaunch() {
  if (gameEntry()) gameEntry()();
}

}  // namespace launch
