#pragma once
// What the application frame asks of the player's session with the game server: the login
// flag, closing the connection, the heartbeat, and forgetting when the lobby was entered (a new
// login starts from there again). app_main installs the game's; before that (and in a test that
// installs none) nobody is logged in and each step does nothing.
#include <memory>

namespace app {

class LoginSession {
 public:
  virtual ~LoginSession() = default;
  virtual void setIsLogin(bool on) = 0;
  // Whether the account switch succeeded: someone is logged in.
  virtual bool isSwitchSuccess() = 0;
  virtual void closeConnect() = 0;
  virtual void stopSendHeadbeat() = 0;
  virtual void startSendHeadbeat() = 0;
  // The game manager's setEnterHomeTime with none.
  virtual void clearEnterHomeTime() = 0;
};

LoginSession& loginSession();
// app_main's object (not owned); null takes it down.
void installService(LoginSession* session);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<LoginSession> session);

}  // namespace app
