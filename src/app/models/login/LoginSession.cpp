/*
 * Keeps the slot behind loginSession() and the fallback it makes when nothing is installed: its
 * steps do nothing and isSwitchSuccess answers false, so the application frame can call it
 * unconditionally and is told that nobody is logged in.
 */
#include "src/app/models/login/LoginSession.h"

#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

class NoSession final : public LoginSession {
 public:
  void setIsLogin(bool) override {}
  bool isSwitchSuccess() override { return false; }
  void closeConnect() override {}
  void stopSendHeadbeat() override {}
  void startSendHeadbeat() override {}
  void clearEnterHomeTime() override {}
};

ServiceSlot<LoginSession, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<LoginSession, WhenMissing::FirstUse> s("login session", []() -> std::unique_ptr<LoginSession> {
    return std::make_unique<NoSession>();
  });
  return s;
}

}  // namespace

LoginSession& loginSession() { return slot().get(); }
void installService(LoginSession* session) { slot().install(session); }
void replaceService(std::unique_ptr<LoginSession> session) { slot().replace(std::move(session)); }

}  // namespace app
