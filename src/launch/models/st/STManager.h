#pragma once
// The launcher's statistics: the client activation (event 100), sent once after every good
// version reply. Its other hooks send nothing.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "src/launch/models/LaunchManagerBase.h"
#include "src/launch/network/LaunchRequestBase.h"

namespace launch {

class STManager : public LaunchManagerBase {
 public:
  static constexpr int kClientActivate = 100;
  static constexpr std::int64_t kSeqModulus = 100000000;
  static constexpr std::string_view kRequestName = "launch_send_st_data";

  // Builds the activation label and sends it.
  bool stClientActivate();
  // Makes the event {id, time, label, seq} (taking the next sequence number even when nothing
  // can be sent) and sends it with the body {uid, ver, chn, uuid, events}.
  bool addEvent(int id, const std::string& label);
  // The reply changes nothing.
  static void responseEvent(LaunchRequestBase& /*request*/) {}

  // The time of the first activation report ever, set at the first call.
  std::int64_t getClientActivateTime();
  LaunchRequestBase::Value getUid();
  std::string getUUID();
  std::string getUDID();
  std::string getIDFA();
  std::string getApnTypeName();
  std::string getOperatorName();
  std::string getDeviceInfo();
  // The running scene's class name, "UNKNOWN" without one.
  std::string getSceneName();
  int getGold() const { return -1; }

  void stRegengCheck() {}
  void stRegengStatusChange() {}
  // Given the force flag and the status shown; nothing is sent.
  void stRegengAlertStatusChange(bool /*force*/, int /*status*/) {}
  void stRegengAlertOnClicked() {}
  void stUpdateCheck() {}
  void stUpdateStatusChange() {}
  void stUpdateAlertStatusChange() {}
  void stUpdateAlertOnClicked() {}

  // The device clock in seconds; tests set their own.
  void setTimeSource(std::function<std::int64_t()> now) { now_ = std::move(now); }

 private:
  std::int64_t now() const;
  std::int64_t nextSeq();
  std::function<std::int64_t()> now_;
};

}  // namespace launch
