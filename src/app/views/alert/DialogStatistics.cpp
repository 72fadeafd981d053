/*
 * Gives the dialogs one shared sink for statistics events, held in a slot whose fallback writes
 * them to the log.
 */
#include "src/app/views/alert/DialogStatistics.h"

#include <string>

#include "engine/base/Log.h"
#include "src/app/utils/ServiceSlot.h"

namespace app::views {
namespace {

// The using declaration keeps the two-argument recordStat visible on this type; the override would
// otherwise hide it.
class LoggedStatistics final : public DialogStatistics {
 public:
  using DialogStatistics::recordStat;
  // Label and amount are written as JSON text, so an event recorded without an amount ends in
  // ";null".
  void recordStat(std::string_view event, const nlohmann::ordered_json& label,
                  const nlohmann::ordered_json& amount) override {
    engine::log(engine::LogLevel::Info, "APP",
                "statistics without a manager: " + std::string(event) + ";" + label.dump() + ";" + amount.dump());
  }
};

ServiceSlot<DialogStatistics, WhenMissing::FirstUse>& slot() {
  static ServiceSlot<DialogStatistics, WhenMissing::FirstUse> s(
      "dialog statistics", []() -> std::unique_ptr<DialogStatistics> { return std::make_unique<LoggedStatistics>(); });
  return s;
}

}  // namespace

DialogStatistics& dialogStatistics() { return slot().get(); }
void installService(DialogStatistics* statistics) { slot().install(statistics); }
void replaceService(std::unique_ptr<DialogStatistics> statistics) { slot().replace(std::move(statistics)); }

}  // namespace app::views
