/*
 * Places six titled buttons on a grid of four columns and passes the id of the tapped one to
 * connectTest. That method asks the login manager to close the connection or to connect to the
 * gate server, and ignores other ids.
 */
#include "src/app/views/test/layers/TestConnectLayer.h"

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/views/root/RootLayerControllerLink.h"

namespace app::views {

TestConnectLayer::TestConnectLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  engine::Size win = engine::Director::getInstance().getWinSize();
  struct Entry {
    const char* title;
    int id;
    int column;
    int row;
  };
  const Entry buttons[] = {{"授权登录", 1, 0, 0}, {"切换访问", 2, 1, 0}, {"更新数据", 3, 2, 0},
                           {"获取数据", 4, 3, 0}, {"关闭Socket", kCloseSocket, 0, 1}, {"打开Socket", kOpenSocket, 1, 1}};
  for (const Entry& e : buttons) {
    auto button = uikit::createButtonWithType(1, std::string(e.title));
    button->setAnchorPoint({0.5f, 0.5f});
    // Column centres: an 800 wide window gives 100, 300, 500 and 700.
    button->setPosition(win.width * (2 * e.column + 1) / 8, win.height / 2 - 100 * e.row);
    button->setName("btnConnect" + std::to_string(e.id));
    const int id = e.id;
    // The panel is found as the button's direct parent; with a container in between, the cast
    // would give null and taps would do nothing.
    button->setClickedListener([id](uikit::KVButton& b, bool) {
      if (auto* panel = dynamic_cast<TestConnectLayer*>(b.getParent())) panel->connectTest(id);
    });
    addChild(button, 5);
  }
}

void TestConnectLayer::connectTest(int id) {
  if (id == kCloseSocket) {
    getLoginManager().closeConnect();
  } else if (id == kOpenSocket) {
    getLoginManager().connectGateServer();
  }
  // The other buttons have no action.
}

}  // namespace app::views
