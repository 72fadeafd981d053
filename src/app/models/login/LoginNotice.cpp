/*
 * Keeps the process-wide slot behind loginNotice(); until a real notice is installed, its factory
 * supplies one that only writes a log line, so the login needs no check for a missing screen.
 */
#include "src/app/models/login/LoginNotice.h"

#include "src/app/utils/AppLog.h"
#include "src/app/utils/ServiceSlot.h"

namespace app {
namespace {

class LoggedNotice final : public LoginNotice {
 public:
  void showLoginBlockNotice(std::string_view) override { print_manager("maintenance notice without a screen"); }
};

ServiceSlot<LoginNotice, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<LoginNotice, WhenMissing::FirstUse> s("login notice", []() -> std::unique_ptr<LoginNotice> {
    return std::make_unique<LoggedNotice>();
  });
  return s;
}

}  // namespace

LoginNotice& loginNotice() { return slot().get(); }
void installService(LoginNotice* notice) { slot().install(notice); }
void replaceService(std::unique_ptr<LoginNotice> notice) { slot().replace(std::move(notice)); }

}  // namespace app
