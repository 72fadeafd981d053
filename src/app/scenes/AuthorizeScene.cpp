/*
 * Runs a login attempt as a chain of bus events. Entering the scene or tapping retry asks the host
 * to authorise, and the answer comes back to handleSdkAuthFinished. That handler either goes
 * straight on to the login scene or passes the data to the login manager and leaves the result to
 * handleResponseSdkAuthLogin. Failures on both paths meet in showButtons, from where the player
 * can try again, and successes meet in showLoginScene.
 */
#include "src/app/scenes/AuthorizeScene.h"

#include "engine/layout/LayoutPass.h"
#include "engine/scene/Director.h"
#include "engine/scene/actions/CompositeActions.h"
#include "engine/scene/actions/InstantActions.h"
#include "engine/ui/Widget.h"
#include "src/app/GameApp.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/login/LoginManager.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/public/LoadingBackgroundMediator.h"

namespace app {

namespace {

constexpr std::string_view kSdkAuthFinished = "e_middle_auth_finished";
constexpr std::string_view kResponseSdkAuthLogin = "responseSdkAuthLogin";
constexpr int kCodeOk = 200;

// A missing or non-numeric code counts as 0, so the string "200" is no success, although codeText
// would print it as 200.
int codeOf(const nlohmann::ordered_json& event) {
  const auto it = event.find("code");
  return it != event.end() && it->is_number() ? it->get<int>() : 0;
}

// dump would put quotes around a string, so strings are taken as they are: 403 gives 403, and a
// missing or null code gives nil.
std::string codeText(const nlohmann::ordered_json& event) {
  const auto it = event.find("code");
  if (it == event.end() || it->is_null()) return "nil";
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

AuthorizeScene::AuthorizeScene(const json& params) : SceneBase(params) {}

AuthorizeScene::~AuthorizeScene() = default;

AuthorizeScene* AuthorizeScene::setMode(json mode) {
  mode_ = std::move(mode);
  return this;
}

void AuthorizeScene::init(const json& params) {
  SceneBase::init(params);
  // Has to follow SceneBase::init, which fills in the lobby music; onEnter plays whatever name is
  // stored by then.
  setMusicName({});
  if (params.is_object()) {
    if (auto it = params.find("mode"); it != params.end()) mode_ = *it;
  }
  // Nothing on this screen may report or repair a connection: there is none yet.
  if (auto* controller = getController()) {
    controller->setNeedShowNetworkError(false);
    controller->setEnableAutoLogin(false);
  }

  if (auto* controller = getController()) controller->addPlist(kLayoutSheet);
  auto layout = ex::getCcsViewByName(kLayout);
  // Without a layout bg_ and both button handles stay empty. The methods below test them before
  // use, and the authorisation request is still sent.
  if (!layout.root) return;
  engine::fitToSize(*layout.root, engine::Director::getInstance().getWinSize());
  addChild(layout.root, -1);
  engine::Node& root = *layout.root;

  if (auto* bg = ex::findViewByName(root, "layer_loading_bg")) {
    bg_ = std::make_unique<views::LoadingBackgroundMediator>(bg);
    bg_->setTips(std::string(kTipAuthorizing));
  }
  // The slots are weak because the layout tree owns the buttons. The stored click handler copies
  // onClick only; root is borrowed just while init runs.
  auto bind = [&root](std::string_view name, engine::WeakRef<engine::Node>& slot, auto onClick) {
    auto* button = ex::findViewByName<engine::ui::Widget>(root, name);
    if (!button) return;
    slot = engine::WeakRef<engine::Node>(button);
    ex::setClickHandler(*button, {.touchBegan = {}, .touchEnded = [onClick](engine::ui::Widget*, engine::ui::TouchEventType) { onClick(); }});
    button->setVisible(false);
  };
  bind("btn_relogin", btnRelogin_, [this] { reLoginOnClicked(); });
  bind("btn_call", btnCall_, [this] { callOnClicked(); });
}

engine::ui::Widget* AuthorizeScene::getReloginButton() const {
  return dynamic_cast<engine::ui::Widget*>(btnRelogin_.get());
}

engine::ui::Widget* AuthorizeScene::getCallButton() const { return dynamic_cast<engine::ui::Widget*>(btnCall_.get()); }

void AuthorizeScene::onEnterTransitionDidFinish() {
  // The base call runs registerMessages, so the listeners are in place before the first attempt,
  // even if the host answers at once.
  SceneBase::onEnterTransitionDidFinish();
  reLoginOnClicked();
}

void AuthorizeScene::registerMessages() {
  SceneBase::registerMessages();
  regMsg(*this, [this](const MsgEvent& e) { handleSdkAuthFinished(e.msg()); }, kSdkAuthFinished);
  regMsg(*this, [this](const MsgEvent& e) { handleResponseSdkAuthLogin(e.msg()); }, kResponseSdkAuthLogin);
}

void AuthorizeScene::setTips(std::string_view text) {
  if (bg_) bg_->setTips(std::string(text));
}

void AuthorizeScene::showButtons() {
  if (auto* retry = btnRelogin_.get()) {
    // Cancels the countdown begun by reLoginOnClicked, since the buttons are shown now.
    retry->stopAllActions();
    retry->setVisible(true);
  }
  if (auto* call = btnCall_.get()) call->setVisible(true);
}

// Each attempt restarts the countdown. An attempt at 0 s shows both buttons at 3 s; a tap at 5 s
// hides retry until 8 s, while the service button, which is not hidden here, stays visible.
void AuthorizeScene::reLoginOnClicked() {
  if (auto* retry = btnRelogin_.get()) {
    retry->stopAllActions();
    retry->setVisible(false);
    // An action of the button, so the wait ends with the screen.
    engine::WeakRef<engine::Node> call = btnCall_;
    retry->runAction(engine::Sequence::create(engine::DelayTime::create(kButtonDelay), engine::Show::create(),
                                              engine::CallFunc::create([call] {
                                                if (auto* c = call.get()) c->setVisible(true);
                                              })));
  }
  setTips(kTipAuthorizing);
  gAppMiddleMgr().app_authorizeLoginWithType(kAuthorizeType);
}

void AuthorizeScene::callOnClicked() { gAppMiddleMgr().device_callService(0, ""); }

void AuthorizeScene::handleSdkAuthFinished(const json& event) {
  const auto data = event.find("data");
  const bool hasData = data != event.end() && data->is_object();
  // Success needs both the code and an object under data: a bare code 200 falls through to the
  // failure branch and shows 200 in the tip.
  if (codeOf(event) == kCodeOk && hasData) {
    const auto type = data->find("loginType");
    if (type != data->end() && type->is_number() && type->get<int>() == kSdkLoginType) {
      setTips(kTipVerifying);
      // The button countdown is left running during this check, so retry still appears if no reply
      // comes.
      getLoginManager().requestSdkAuthLogin(*data);
      return;
    }
    // Without the partner platform: a device login, which keeps no partner ticket.
    getLoginManager().useDeviceLogin();
    showLoginScene();
    return;
  }
  const std::string code = codeText(event);
  showButtons();
  if (bg_) bg_->onLoginFailed();
  setTips("登录授权失败(" + code + ")");
  addToast("授权失败(code=" + code + ")");
}

void AuthorizeScene::handleResponseSdkAuthLogin(const json& event) {
  if (codeOf(event) == kCodeOk) {
    setTips(kTipSuccess);
    showLoginScene();
    return;
  }
  showButtons();
  setTips("授权验签失败(" + codeText(event) + ")");
}

void AuthorizeScene::showLoginScene() {
  // Attempts can overlap, so a second success may arrive; the flag is not cleared again and lets
  // only the first one through.
  if (loginSuccess_) return;
  loginSuccess_ = true;
  if (auto* app = currentApp()) app->enterScene("LoginScene", nullptr, std::nullopt, 0.0f);
}

void AuthorizeScene::showAuthorizeLoading() {
  showLoading(json{{"delayShowTime", 0.2},
                   {"delayTime", 3},
                   {"needBlock", true},
                   {"showTime", 3},
                   {"text", "授权登录中......"}});
}

}  // namespace app
