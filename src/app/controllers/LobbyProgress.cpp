/*
 * Keeps one process-wide slot for the lobby's progress: lobbyProgress() reads through it, both
 * service functions change it, and its factory makes a RunLobbyProgress.
 */
#include "src/app/controllers/LobbyProgress.h"

#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

ServiceSlot<LobbyProgress, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<LobbyProgress, WhenMissing::FirstUse> s("lobby progress", []() -> std::unique_ptr<LobbyProgress> {
    return std::make_unique<RunLobbyProgress>();
  });
  return s;
}

}  // namespace

LobbyProgress& lobbyProgress() { return slot().get(); }
void installService(LobbyProgress* progress) { slot().install(progress); }
void replaceService(std::unique_ptr<LobbyProgress> progress) { slot().replace(std::move(progress)); }

}  // namespace app
