#pragma once
// The statistics events of the dialogs, by name: (event, label, amount). app_main installs the
// one that hands the known events to the statistics manager and logs the others; without it they
// go to the log.
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app::views {

class DialogStatistics {
 public:
  virtual ~DialogStatistics() = default;
  virtual void recordStat(std::string_view event, const nlohmann::ordered_json& label,
                          const nlohmann::ordered_json& amount) = 0;

  void recordStat(std::string_view event, const nlohmann::ordered_json& label) { recordStat(event, label, nullptr); }
};

DialogStatistics& dialogStatistics();
// app_main's object (not owned); null takes it down.
void installService(DialogStatistics* statistics);
// An object of a test's own in front of the installed one; null drops it.
void replaceService(std::unique_ptr<DialogStatistics> statistics);

}  // namespace app::views
