#pragma once
// The application-data panel: the device's values, the channel's ad configuration with its
// cool-downs and plays, and the ad SDK's message log, read once when the panel opens.
#include <string>
#include <utility>
#include <vector>

#include "src/app/views/test/TestLayerBase.h"

namespace app::views {

class TestDataLayer : public TestLayerBase {
 public:
  using Row = std::pair<std::string, std::string>;  // title, value

  explicit TestDataLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestDataLayer"; }

  // The rows as the list shows them, each "(title) value".
  static std::vector<Row> collectRows();
  static std::string rowText(const Row& row);
};

}  // namespace app::views
