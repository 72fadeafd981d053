/*
 * Builds a scene for a named page from a static table of builders. A lookup runs the entry's
 * builder, which goes through one shared routine: sprite sheets first, then the layers, then the
 * sample services, and last the callback that opens the dialog. The services are installed in the
 * game's global slots, so they stay there after the scene is gone, and the next page built
 * replaces them. Two entries also schedule a step 0.3 seconds later that acts on the open dialog.
 */
#include "CardTablePages.h"

#include <functional>
#include <map>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EditBox.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/manager.h"
#include "src/app/models/user/CardTableAccount.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/alert/CardCashAlertLayers.h"
#include "src/app/views/alert/CardPhoneAlertLayers.h"
#include "src/app/views/alert/CardTableDialogs.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/root/ToastRootLayer.h"

namespace desktop {
namespace {

using json = nlohmann::ordered_json;
using app::mvc::LayerBase;

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

// The phone prompt's row of the server's alert table, as the development server serves it.
class SampleTables : public app::AppToLaunch {
 public:
  std::optional<app::LaunchValue> getGameParam() override {
    // json::array keeps the single row a list; the outer braces, holding one name and value,
    // become an object with the key alert_config.
    return json{{"alert_config", json::array({{{"id", app::AlertId::kLoginByPhone},
                                               {"msg", "Please log in with your mobile number first."},
                                               {"titleImg", ""},
                                               {"alignment", "居中"},
                                               {"leftBtnIcon", "Cancel"},
                                               {"rightBtnIcon", "Login"},
                                               {"rightBtnType", 2},
                                               {"needCloseBtn", 1},
                                               {"enableBack", 1},
                                               {"enableOutside", 0}}})}};
  }
};

// Sample amounts and a phone number; the orders keep the game's own "not available" answer.
class SampleAccount : public app::CardTableAccount {
 public:
  // The amounts are independent constants: deposits and winnings add up to 99999, not to the cash
  // of 123456.
  std::int64_t getCash() const override { return 123456; }
  std::int64_t getDeposited() const override { return 50000; }
  std::int64_t getWinnings() const override { return 49999; }
  std::string getPhone() const override { return "9876543210"; }
};

// The code is sent a moment later; the login check is not available here.
class SampleLogin : public app::views::CardPhoneLogin {
 public:
  void requestPhoneCode(std::string_view) override {
    // The reply is posted as a message from the scheduler, after this call has returned. The
    // lambda captures nothing, so it stays valid even if this service is replaced before it fires.
    scheduler().scheduleOnce([](float) { app::sendMsg("responsePhoneCode", json{{"data", json::object()}, {"code", 200}}); },
                             0.3f);
  }
  void requestLoginByPhone(std::string_view, std::string_view) override {
    // Every number and code gets the same refusal. The toast service is looked up when the timer
    // fires, so the text goes to the service installed at that moment.
    scheduler().scheduleOnce(
        [](float) {
          app::toasts().showToast("Check mobile verify code error! (300)");
          app::sendMsg("responseLoginByPhone", json{{"data", json::object()}, {"code", 300}});
        },
        0.5f);
  }
};

// Ids count from 1 and amounts rise evenly: (7, 100, 200) gives ids 1 to 7 with amounts 100, 300,
// up to 1300. A count of zero gives an empty array, not null.
json sampleOptions(int count, int first, int step) {
  json list = json::array();
  for (int i = 0; i < count; ++i) list.push_back({{"id", i + 1}, {"amount", first + i * step}});
  return list;
}

// The page's toasts go to its own toast layer: no controller runs here.
class PageToasts final : public app::Toasts {
 public:
  // The layer is held weakly because this service sits in a global slot and can outlive the scene;
  // a toast that arrives after that is dropped. The using lines keep the base's other overloads
  // visible, which the overrides below would otherwise hide.
  explicit PageToasts(std::weak_ptr<app::views::ToastRootLayer> layer) : layer_(std::move(layer)) {}
  using app::Toasts::showToast;
  using app::Toasts::showToastById;
  void showToast(std::string_view text, float seconds) override {
    if (auto layer = layer_.lock()) layer->addToast(text, seconds);
  }
  void showToastById(int toastId, const nlohmann::ordered_json& params) override {
    if (auto layer = layer_.lock()) layer->addToastByConfigId(toastId, params);
  }

 private:
  std::weak_ptr<app::views::ToastRootLayer> layer_;
};

void installPageServices(const std::shared_ptr<app::views::ToastRootLayer>& toasts) {
  app::setAppToLaunch(std::make_unique<SampleTables>());
  app::setCardTableAccount(std::make_unique<SampleAccount>());
  app::gMgr().getOnlineParamManager().setOnlineParams(
      json{{"pay_opt", sampleOptions(12, 100, 100)}, {"withdraw_opt", sampleOptions(7, 100, 200)}});
  // The conversion to a pointer to the base makes the argument's type the interface, not the
  // sample class.
  app::views::replaceService(std::unique_ptr<app::views::CardPhoneLogin>(std::make_unique<SampleLogin>()));
  std::weak_ptr<app::views::ToastRootLayer> weak = toasts;
  app::replaceService(std::unique_ptr<app::Toasts>(std::make_unique<PageToasts>(weak)));
}

// A page with the alert stack and toasts of a scene; `make` opens the dialog on the stack.
std::shared_ptr<engine::Scene> page(const std::function<void(app::views::AlertRootLayer&)>& make) {
  for (const char* sheet : {"texture/public.plist", "texture/lobby.plist"})
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
  auto scene = engine::Scene::create();
  // The card table's felt under the dialog.
  scene->addChild(engine::LayerColor::create({22, 84, 60, 255}, 640, 1138));
  auto alerts = LayerBase::create<app::views::AlertRootLayer>();
  auto toasts = LayerBase::create<app::views::ToastRootLayer>();
  scene->addChild(alerts, 200);
  scene->addChild(toasts, 400);
  // The services go in before the dialog is made, so whatever it asks for while being built or
  // shown already comes from the samples. The toast layer must exist by now, and its order of 400
  // draws it above the alerts at 200.
  installPageServices(toasts);
  make(*alerts);
  return scene;
}

// The dialog joins the stack before it is shown. Callers that act on it later keep only a weak
// pointer.
template <class T>
std::shared_ptr<T> open(app::views::AlertRootLayer& alerts) {
  auto dialog = LayerBase::create<T>();
  alerts.pushAlertLayer(dialog);
  dialog->show();
  return dialog;
}

// The transparent comparator std::less<> lets a string_view be looked up without building a
// string. Each entry makes a new scene when called, so nothing is built until a page is asked for.
const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>>& pages() {
  using namespace app::views;
  static const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>> all = {
      {"phone-login",
       [] {
         return page([](AlertRootLayer& alerts) {
           // The timer must not keep the dialog alive: if it is gone within 0.3 seconds, the lock
           // fails and the step does nothing. The sample reply takes another 0.3 seconds after the
           // request, so a picture of the count-down needs more than 0.6 seconds of run time.
           std::weak_ptr<PhoneLoginAlertLayer> weak = open<PhoneLoginAlertLayer>(alerts);
           // A number typed and a code asked for, as a player would.
           scheduler().scheduleOnce(
               [weak](float) {
                 auto dialog = weak.lock();
                 if (!dialog || !dialog->getPhoneBox()) return;
                 dialog->getPhoneBox()->setText("9876543210");
                 dialog->getCodeOnClicked();
               },
               0.3f);
         });
       }},
      {"bind-phone", [] { return page([](AlertRootLayer& alerts) { open<BindPhoneAlertLayer>(alerts); }); }},
      {"bank", [] { return page([](AlertRootLayer& alerts) { open<BankAlertLayer>(alerts); }); }},
      {"add-cash", [] { return page([](AlertRootLayer& alerts) { open<AddCashAlertLayer>(alerts); }); }},
      {"withdraw",
       [] {
         return page([](AlertRootLayer& alerts) {
           std::weak_ptr<WithdrawAlertLayer> weak = open<WithdrawAlertLayer>(alerts);
           scheduler().scheduleOnce(
               [weak](float) {
                 if (auto dialog = weak.lock()) dialog->cashOnClicked(3);
               },
               0.3f);
         });
       }},
  };
  return all;
}

}  // namespace

const std::vector<std::string>& cardTablePageNames() {
  // These names are kept by hand beside the keys of pages(), in their own order, since the map
  // sorts its keys. A new page needs an entry in both; a name listed only here would give a null
  // scene.
  static const std::vector<std::string> names = {"phone-login", "bind-phone", "bank", "add-cash", "withdraw"};
  return names;
}

std::shared_ptr<engine::Scene> makeCardTablePage(std::string_view name) {
  auto it = pages().find(name);
  if (it == pages().end()) return nullptr;
  // Calling this again for the same name builds a second scene and installs the services afresh,
  // so toasts then go to the newer scene's layer.
  return it->second();
}

}  // namespace desktop
