#pragma once
// The maintenance notice the login shows with the resource server's text. app_main installs the
// one on the current controller's alert layer; before that the notice is only logged.
#include <memory>
#include <string_view>

namespace app {

class LoginNotice {
 public:
  virtual ~LoginNotice() = default;
  virtual void showLoginBlockNotice(std::string_view content) = 0;
};

LoginNotice& loginNotice();
// app_main's object (not owned); null takes it down.
void installService(LoginNotice* notice);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<LoginNotice> notice);

}  // namespace app
