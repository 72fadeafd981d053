#pragma once
// The few host values the stores and the log need. The host bridge will provide them; until
// then the desktop answers serve.
#include <string>

namespace app {

class StoreHost {
 public:
  virtual ~StoreHost() = default;
  // Folder of the save and log files, ending with '/'.
  virtual std::string userDataSavePath() = 0;
  // Default nickname of a new user store.
  virtual std::string deviceName() = 0;
  // 1 muted (music and sounds off), 2 not muted (on), anything else unknown.
  virtual int muteStatus() = 0;
  // The engine's frame statistics display (debug builds only).
  virtual void setDisplayStats(bool on) {}
};

// The desktop answers: the engine's writable path, "Simulator Mac", mute status 0.
class DesktopStoreHost final : public StoreHost {
 public:
  std::string userDataSavePath() override;
  std::string deviceName() override { return "Simulator Mac"; }
  int muteStatus() override { return 0; }
};

// The installed host, else the desktop one.
StoreHost& storeHost();
// Null restores the desktop host. The host must outlive its use.
void setStoreHost(StoreHost* host);

}  // namespace app
