#pragma once
// Where the ad manager reports its videos: the statistics funnel (key, status, text, source id)
// and the debug panel's notes (stage, statistics key, event). The class's own answers, the
// running program's, go to the statistics manager; a test puts its own in front.
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

class AdReports {
 public:
  using Value = nlohmann::ordered_json;

  virtual ~AdReports() = default;
  // `key` is empty when no award data is held for the position.
  virtual void funnel(const std::string& key, int status, const std::string& text, const Value& sdkId);
  virtual void note(std::string_view stage, const std::string& key, const Value& event);
};

AdReports& adReports();
// An object of a test's own in front of the statistics manager's; null drops it.
void replaceService(std::unique_ptr<AdReports> reports);

}  // namespace app
