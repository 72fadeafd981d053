#pragma once
// The online-parameter editor: the switch-override editor over the table of the game's online
// switches and parameters.
#include "src/app/views/test/layers/TestParamsLayer.h"

namespace app::views {

class TestOnlineParamsLayer : public TestParamsLayer {
 public:
  explicit TestOnlineParamsLayer(const mvc::ViewArgs& args = nullptr) : TestParamsLayer(args) { printFontSize_ = 60; }
  const char* getClassName() const override { return "TestOnlineParamsLayer"; }
  void initConfigKeys() override;
};

}  // namespace app::views
