#pragma once
// What the lobby keeps of the player's progress between its entries: whether the new-player red
// packet is still unclaimed, whether the registration packet was offered in this run, and when
// the lobby was first entered. app_main installs the one of the process; without it a stand-in
// of the same kind answers.
#include <memory>
#include <optional>

namespace app {

class LobbyProgress {
 public:
  virtual ~LobbyProgress() = default;
  // 0 while the new-player red packet is unclaimed.
  virtual int newRecvRdFlag() = 0;
  // Whether the registration packet was offered in this run.
  virtual bool registerRwFlag() = 0;
  virtual void setRegisterRwFlag(bool on) = 0;
  // The lobby-entry time; none until the lobby is entered (or after it was cleared).
  virtual std::optional<long long> enterHomeTime() = 0;
  virtual void setEnterHomeTime(std::optional<long long> t) = 0;
};

// The flags of the process: nothing to offer (the packet counts as claimed), nothing offered yet,
// no entry time.
class RunLobbyProgress : public LobbyProgress {
 public:
  int newRecvRdFlag() override { return 1; }
  bool registerRwFlag() override { return registerRwFlag_; }
  void setRegisterRwFlag(bool on) override { registerRwFlag_ = on; }
  std::optional<long long> enterHomeTime() override { return enterHomeTime_; }
  void setEnterHomeTime(std::optional<long long> t) override { enterHomeTime_ = t; }

 private:
  bool registerRwFlag_ = false;
  std::optional<long long> enterHomeTime_;
};

LobbyProgress& lobbyProgress();
// app_main's object (not owned); null takes it down.
void installService(LobbyProgress* progress);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<LobbyProgress> progress);

}  // namespace app
