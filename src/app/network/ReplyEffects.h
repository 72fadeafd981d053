#pragma once
// What a server reply does beyond its request: it corrects the clock, code 52 ends the session,
// and a failing code may show the debug toast. app_main installs the game's; before that (and in
// a test that installs none) the clock is still corrected, the session end is only logged and no
// debug toast shows.
#include <memory>

namespace app {

class ReplyEffects {
 public:
  virtual ~ReplyEffects() = default;
  // Server time in seconds.
  virtual void syncTime(double serverTime) = 0;
  // Code 52: close the login connection silently, forget "loginType", back to authorisation.
  virtual void endSession() = 0;
  // Whether the debug toast of failing codes may show (the store switch is on and a controller
  // exists). Never asked in a release build.
  virtual bool debugToastEnabled() = 0;
};

ReplyEffects& replyEffects();
// app_main's object (not owned); null takes it down.
void installService(ReplyEffects* effects);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<ReplyEffects> effects);

}  // namespace app
