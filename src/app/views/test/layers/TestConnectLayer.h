#pragma once
// The connection panel: closing the game server's socket and opening a fresh login connection.
#include "src/app/views/test/TestLayerBase.h"

namespace app::views {

class TestConnectLayer : public TestLayerBase {
 public:
  static constexpr int kCloseSocket = 5;
  static constexpr int kOpenSocket = 8;

  explicit TestConnectLayer(const mvc::ViewArgs& args = nullptr);
  const char* getClassName() const override { return "TestConnectLayer"; }

  // The button with that id: 5 closes the connection without a reconnection, 8 logs in on a
  // new one; 1 to 4 do nothing.
  void connectTest(int id);
};

}  // namespace app::views
