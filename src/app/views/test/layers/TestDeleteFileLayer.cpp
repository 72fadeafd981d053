/*
 * Offers two clean-ups and an address opener, each a button that calls a method of the layer. Both
 * clean-ups go through removeGameFiles(), which gets the folder together with the writable path
 * and the home folder and reports a refusal as text. Clearing the saves ends the process, while
 * clearing the hot-update folder lets it run on. The address goes to the host only after
 * isOpenableUrl() accepts it.
 */
#include "src/app/views/test/layers/TestDeleteFileLayer.h"

#include <cstdlib>

#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "src/app/AppToLaunch.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/GameState.h"
#include "src/app/utils/bridge/HostActions.h"
#include "src/app/views/root/RootLayerControllerLink.h"
#include "src/app/utils/Toasts.h"

namespace app::views {

namespace {

void toast(const std::string& text) {
  toasts().showToast(text);
}

std::string home() {
  const char* h = std::getenv("HOME");
  // getenv gives null for an unset variable, and a std::string must not be built from null.
  return h ? h : "";
}

std::shared_ptr<engine::Label> pathLabel(const std::string& text) {
  ex::TTFLabelParams p;
  p.text = text;
  p.size = 20;
  p.color = ex::rgb(0, 255, 0);
  p.align = engine::TextHAlign::Center;
  auto label = ex::newKVLable(p);
  label->setAnchorPoint({0.5f, 0.5f});
  return label;
}

}  // namespace

TestDeleteFileLayer::TestDeleteFileLayer(const mvc::ViewArgs& args) : TestLayerBase(args) {
  addBackdrop();
  engine::Size win = engine::Director::getInstance().getWinSize();
  const float cx = win.width / 2, cy = win.height / 2;

  auto saves = newButton("清理隐藏文件夹并退出", 40);
  saves->setName("btnClearSaves");
  saves->setAnchorPoint({0.5f, 0.5f});
  saves->setPosition(cx, cy);
  saves->setClickedListener([](uikit::KVButton& b, bool) {
    // The layer is looked up from the button at click time, so the listener stores no pointer to
    // it.
    if (auto* p = ancestorOf<TestDeleteFileLayer>(&b)) p->clearSaveFolder();
  });
  addChild(saves, 5);
  auto savePath = pathLabel(saveFolder());
  savePath->setPosition(cx, cy + 50);
  addChild(savePath, 5);

  auto regeng = newButton("清理热更新文件夹", 40);
  regeng->setName("btnClearRegeng");
  regeng->setAnchorPoint({0.5f, 0.5f});
  regeng->setPosition(cx, cy - 150);
  regeng->setClickedListener([](uikit::KVButton& b, bool) {
    if (auto* p = ancestorOf<TestDeleteFileLayer>(&b)) p->clearRegengFolder();
  });
  addChild(regeng, 5);
  auto regengPath = pathLabel(regengFolder());
  regengPath->setPosition(cx, cy - 100);
  addChild(regengPath, 5);

  url_ = newInput("网址", win.width - 220, std::string(kDefaultUrl), nullptr);
  url_->setPosition(10, win.height - 180);
  addChild(url_, 5);
  auto open = newButton("打开", 32);
  open->setName("btnOpenUrl");
  open->setAnchorPoint({0, 0.5f});
  // Starts 10 past the input's right edge; the button is anchored at the middle of its left side,
  // so it sits 29 above the input's own y position.
  open->setPosition(10 + url_->getContentSize().width + 10, win.height - 180 + 29);
  open->setClickedListener([](uikit::KVButton& b, bool) {
    if (auto* p = ancestorOf<TestDeleteFileLayer>(&b)) p->openUrl();
  });
  addChild(open, 5);
}

std::string TestDeleteFileLayer::saveFolder() { return gAppMiddleMgr().device_getUserDataSavePath(); }
std::string TestDeleteFileLayer::regengFolder() { return engine::FileUtils::getInstance().getWritablePath() + std::string(kRegengFolder); }

TestCleanResult TestDeleteFileLayer::clearSaveFolder() {
  TestCleanResult result =
      removeGameFiles(TestCleanKind::Saves, saveFolder(), engine::FileUtils::getInstance().getWritablePath(), home());
  // A non-empty text is the reason for the refusal. Returning here keeps the pending saves, the
  // log and the process as they were.
  if (!result.refused.empty()) {
    toast("没有删除：" + result.refused);
    return result;
  }
  // Nothing may write the files again: no pending save, no new log file.
  discardAllPendingSaves();
  AppLog::shared().reset();
  AppLog::shared().setFolderProvider([] { return std::string(); });
  // Has to come last: the pending saves are dropped and the log has lost its folder before the
  // process is asked to end.
  hostActions().exitProcess();
  return result;
}

TestCleanResult TestDeleteFileLayer::clearRegengFolder() {
  TestCleanResult result =
      removeGameFiles(TestCleanKind::Regeng, regengFolder(), engine::FileUtils::getInstance().getWritablePath(), home());
  if (!result.refused.empty()) toast("没有删除：" + result.refused);
  return result;
}

bool TestDeleteFileLayer::isOpenableUrl(std::string_view url) {
  if (bridge::isOpenableUrl(url)) return true;
  constexpr std::string_view kMarket = "market://";
  if (!url.starts_with(kMarket) || url.size() == kMarket.size() || url.size() > 4096) return false;
  // The bytes are read as unsigned so that those of non-ASCII text, 0x80 and above, do not turn
  // negative and fall under the control character test.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f || c == '"' || c == '\\') return false;
  }
  return true;
}

bool TestDeleteFileLayer::openUrl() {
  const std::string url = getUrlInput() ? getUrlInput()->getText() : std::string();
  if (!isOpenableUrl(url)) {
    toast("只能打开 http、https 或 market 网址");
    return false;
  }
  // The opener gets the address as one argument, never through a shell.
  const bool opened = hostActions().openUrl(url);
  // A separate message, because here the address was accepted but the host did not open it.
  if (!opened) toast("网址没有打开");
  return opened;
}

}  // namespace app::views
