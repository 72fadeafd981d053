/*
 * Keeps the process-wide object that opens web addresses and ends the process, and checks
 * addresses before they reach it. bridge::openUrl runs isOpenableUrl first, then asks the current
 * object; the default one opens nothing.
 */
#include "src/app/utils/bridge/HostActions.h"

#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/Utils.h"
#include "src/app/utils/bridge/BridgeOutput.h"

namespace app {
namespace {

class NoHostActions final : public HostActions {
 public:
  bool openUrl(std::string_view) override { return false; }
  void exitProcess() override { utils::exit(); }
};

ServiceSlot<HostActions, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<HostActions, WhenMissing::FirstUse> s("host actions", []() -> std::unique_ptr<HostActions> {
    return std::make_unique<NoHostActions>();
  });
  return s;
}

}  // namespace

HostActions& hostActions() { return slot().get(); }
void installService(HostActions* actions) { slot().install(actions); }
void replaceService(std::unique_ptr<HostActions> actions) { slot().replace(std::move(actions)); }

namespace bridge {

bool isOpenableUrl(std::string_view url) {
  std::string_view rest;
  if (url.substr(0, 8) == "https://") {
    rest = url.substr(8);
  } else if (url.substr(0, 7) == "http://") {
    rest = url.substr(7);
  } else {
    return false;
  }
  if (rest.empty() || rest.front() == '/' || rest.size() > 4096) return false;
  // The bytes must be unsigned: as negative signed chars, UTF-8 bytes would fail the `c <= 0x20`
  // test.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

bool openUrl(std::string_view url) {
  if (!isOpenableUrl(url)) {
    logLine("APP", "refused to open an address that is not http or https");
    return false;
  }
  return hostActions().openUrl(url);
}

}  // namespace bridge

}  // namespace app
