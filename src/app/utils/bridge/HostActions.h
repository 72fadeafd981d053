#pragma once
// What the host does for the game and the launcher outside the game itself: opening a web
// address with the system and ending the process. The desktop host installs its own
// (xdg-open); without it nothing is opened and the exit goes to the director, so the bridges
// never need a host to run.
#include <memory>
#include <string>
#include <string_view>

namespace app {

class HostActions {
 public:
  virtual ~HostActions() = default;
  // Hands an http or https address (checked by the caller) to the system; true when it took it.
  virtual bool openUrl(std::string_view url) = 0;
  virtual void exitProcess() = 0;
};

HostActions& hostActions();
// The host's object (not owned); null takes it down.
void installService(HostActions* actions);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<HostActions> actions);

namespace bridge {

// True for an http or https address with a host part and no control characters or spaces.
bool isOpenableUrl(std::string_view url);
// Opens the address when it is openable; false otherwise or when the host refused.
bool openUrl(std::string_view url);

}  // namespace bridge

}  // namespace app
