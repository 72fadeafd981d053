/*
 * Switches the app between the servers in kServers and shows the one in use. The constructor loads
 * a screen layout and connects its buttons by name; showServerInfo fills the labels from the
 * launch globals, the login manager and the stored uuid. Switching or registering clears the
 * stored identity together with the HTTP session, so the old account is not carried over. A switch
 * asks the user to restart, whereas registering goes to the login scene and requests authorisation
 * at once.
 */
#include "src/app/views/test/layers/TestChangeServerLayer.h"

#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "src/app/AppToLaunch.h"
#include "src/app/GameApp.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/network/HttpClient.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app::views {

namespace {

using json = nlohmann::ordered_json;

// Strings are returned without the quotes that dump() would add; other values appear as JSON.
std::string textOf(const json& v) {
  if (v.is_null()) return "";
  return v.is_string() ? v.get<std::string>() : v.dump();
}

void clearHostSession() { gHttpClient().setSession(json::object()); }

}  // namespace

TestChangeServerLayer::TestChangeServerLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  layout_ = addScreenLayout(kLayout);
  // Without the layout nothing is wired, and the methods that look up widgets test layout_ again
  // because messages can still arrive.
  if (!layout_) return;
  // A name that the layout lacks is skipped. The handler finds the panel from the tapped widget,
  // and fn is copied into it because wire ends with the constructor.
  auto wire = [&](const std::string& name, std::function<void(TestChangeServerLayer&)> fn) {
    if (auto* b = ex::findViewByName<engine::ui::Widget>(*layout_, name)) {
      ex::setClickHandler(*b, {{}, [fn](engine::ui::Widget* w, engine::ui::TouchEventType) {
                                 if (auto* layer = ancestorOf<TestChangeServerLayer>(w)) fn(*layer);
                               }});
    }
  };
  for (const Server& s : kServers) {
    // The id is copied to an int so that the handler owns its value; it also forms the widget
    // name, so id 2 belongs to btnSrv2.
    const int index = s.id;
    wire("btnSrv" + std::to_string(index), [index](TestChangeServerLayer& l) { l.onClickChangeSrv(index); });
  }
  wire("btnReg", [](TestChangeServerLayer& l) { l.onClickReg(); });
  wire("btnExit", [](TestChangeServerLayer& l) { l.onClickExit(); });
  showServerInfo();
}

void TestChangeServerLayer::onEnter() {
  TestLayerBase::onEnter();
  regMsg(*this, [this](const MsgEvent& e) { handleAuth(e.msg()); }, "responseAuth");
}

void TestChangeServerLayer::onExit() {
  unregAllMsg(*this);
  TestLayerBase::onExit();
}

void TestChangeServerLayer::setText(const char* widget, const std::string& text) {
  if (!layout_) return;
  if (auto* label = ex::findViewByName<engine::ui::Text>(*layout_, widget)) label->setString(text);
}

void TestChangeServerLayer::moveIndicator(int index) {
  if (!layout_) return;
  auto* marker = ex::findViewByName(*layout_, "imgIndicate");
  auto* button = ex::findViewByName(*layout_, "btnSrv" + std::to_string(index));
  // Only the x position moves, so the marker keeps the height the layout gave it.
  if (marker && button) marker->setPositionX(button->getPositionX());
}

void TestChangeServerLayer::showServerInfo() {
  const LaunchGlobals& g = launchGlobals();
  const Server* current = nullptr;
  for (const Server& s : kServers) {
    // The server in use is recognised by its path alone. If none matches, the marker stays where
    // it is and the path is shown instead of a name.
    if (g.srvPath == s.path) current = &s;
  }
  setText("labUrlInfo", "参数服：" + g.paramHttpUrl + "\r\n登录服：" + getLoginManager().getLoginServerUrl() +
                            "\r\n游戏服：" + PlayerUrl.value_or(""));
  if (current) moveIndicator(current->id);
  setText("labUuid", textOf(UserDefaultManager::shared().getValueForKey("uuid")));
  setText("labSrvInfo", std::string("当前服务器：") + (current ? current->name : g.srvPath.c_str()));
}

void TestChangeServerLayer::onClickChangeSrv(int index) {
  if (index < 1 || index > static_cast<int>(kServers.size())) return;
  // This relies on the ids in kServers running from 1 in array order: index 2 must be the element
  // at position 1. Reordering the table without renumbering would switch to a different server
  // than the button names.
  const Server& s = kServers[static_cast<std::size_t>(index - 1)];
  moveIndicator(index);
  LaunchGlobals& g = launchGlobals();
  g.srvPath = s.path;
  // The parameter URL is derived from the path, so the two must change together.
  g.paramHttpUrl = g.srvHeader + s.path;
  appToLaunch().setValueForKey("kLaunchSrvPath", s.path);
  appToLaunch().setValueForKey("uuid", "");
  appToLaunch().setValueForKey("uid", 0);  // the launcher's uid is a number
  // The stored values are written out by this request, and the user is about to be told to
  // restart.
  UserDefaultManager::shared().delaySave();
  // The session belongs to the previous server and is replaced by an empty object.
  clearHostSession();
  setText("labSrvInfo", std::string("成功切入") + s.name);
  setText("labUrlInfo", "服务器已切换，请立即重启游戏！\r\n模拟器-刷新即重启，手机-退出游戏重启");
  setText("labUuid", textOf(UserDefaultManager::shared().getValueForKey("uuid")));
}

void TestChangeServerLayer::onClickReg() {
  auto& user = UserDefaultManager::shared();
  // Both stores hold identity values, so both are cleared before authorisation is requested.
  user.setValueForKey("uuid", nullptr);
  user.setValueForKey("pid", nullptr);
  appToLaunch().setValueForKey("uuid", nullptr);
  appToLaunch().setValueForKey("uid", nullptr);
  clearHostSession();
  user.delaySave();
  if (auto* app = currentApp()) app->enterScene("LoginScene", nullptr, std::nullopt, 0.0f);
  // Comes after the ids and the session are cleared, so the request starts without the old
  // identity. It uses no member of the panel, which may have gone with the scene just left.
  getLoginManager().requestAuth();
}

void TestChangeServerLayer::onClickExit() {
  if (auto* app = currentApp()) app->exit();
}

void TestChangeServerLayer::handleAuth(const json& event) {
  // A missing or non-integer code becomes 0 and is therefore reported as a failure below.
  const int code = event.is_object() && event.contains("code") && event["code"].is_number_integer()
                       ? event["code"].get<int>()
                       : 0;
  // On success the labels are read afresh, since authorisation can change the uuid and the game
  // server's URL.
  if (code == 200) showServerInfo();
  else setText("labSrvInfo", "切换服务器失败, code = " + std::to_string(code));
}

}  // namespace app::views
