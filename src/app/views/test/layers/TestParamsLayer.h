#pragma once
// The switch-override editor: while "是否开启调试" is on, the online switches answer with the
// values stored here (or their built-in defaults) instead of the host's configuration.
#include "src/app/views/test/TestGameStateLayerBase.h"

namespace app::uikit {
class KVButton;
}

namespace app::views {

class TestParamsLayer : public TestGameStateLayerBase {
 public:
  explicit TestParamsLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestParamsLayer"; }

  void initConfigKeys() override;
  std::optional<TestValue> getConfigValue(std::string_view key, const TestValue& defaultValue) override;
  void setConfigValue(std::string_view key, std::optional<TestValue> value) override;

  uikit::KVButton* getOpenSwitch() const { return openSwitch_.get(); }
  // Turns the overrides off first, so it prints what applies without them.
  std::string printOnlineParams();

 protected:
  void initLayout() override;
  float printFontSize_ = 40;

 private:
  std::shared_ptr<uikit::KVButton> openSwitch_;
};

}  // namespace app::views
