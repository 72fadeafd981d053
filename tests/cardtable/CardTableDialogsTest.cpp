// The card table's phone and cash dialogs on a fake login manager and a fake account: input
// refused with its toast and nothing sent, the code's count-down to the second, and every reply
// path of a login and of an order (success, failure, no reply within 3 s). An order that is not
// confirmed is never taken for paid.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/AlertIdConfig.h"
#include "src/app/controllers/ControllerBase.h"
#include "src/app/controllers/protocals/AlertLayerProtocal.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/login/LoginSession.h"
#include "src/app/models/user/CardTableAccount.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/OnlineParamManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "src/app/views/alert/CardCashAlertLayers.h"
#include "src/app/views/alert/CardPhoneAlertLayers.h"
#include "src/app/views/alert/CardTableDialogs.h"
#include "src/app/views/alert/CardTableRules.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "tests/app/FakeDialogServices.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/FakeRouting.h"
#include "tests/app/utils/StoreTestSupport.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using json = nlohmann::ordered_json;
using engine::ui::Text;
using Strings = std::vector<std::string>;

// Launch parameters with a single alert entry, the phone login prompt. The order tests look for it
// by the same id, kLoginByPhone, when an account has no number.
class Tables : public AppToLaunch {
 public:
  std::optional<LaunchValue> getGameParam() override {
    return json{{"alert_config", json::array({{{"id", AlertId::kLoginByPhone},
                                               {"msg", "Please log in with your mobile number first."},
                                               {"leftBtnIcon", "Cancel"},
                                               {"rightBtnIcon", "Login"},
                                               {"needCloseBtn", 1}}})}};
  }
};

// Stands in for the login manager and only writes down what it is asked for. It sends no reply of
// its own, so each test plays the server's part with reply() at the moment it chooses. The number
// is logged as the dialog passed it, so the expected texts also check the 91 put in front.
class FakeLogin : public CardPhoneLogin {
 public:
  void requestPhoneCode(std::string_view phone) override { calls.push_back("code " + std::string(phone)); }
  void requestLoginByPhone(std::string_view phone, std::string_view code) override {
    calls.push_back("login " + std::string(phone) + " " + std::string(code));
  }
  Strings calls;
};

// The loading cover's calls in the test's log of events.
class LoggedCover : public LoadingCover {
 public:
  explicit LoggedCover(Strings& events) : events_(events) {}
  void showLoading(std::string_view t, float delay, float timeout) override {
    // to_string gives six decimals and the first three characters are kept: 0.2 becomes "0.200000"
    // and then "0.2", 3 becomes "3.0". The timeout is logged but not acted on, so a cover that
    // would expire leaves no "hide loading" entry.
    events_.push_back("loading " + std::string(t) + " " + std::to_string(delay).substr(0, 3) + " " +
                      std::to_string(timeout).substr(0, 3));
  }
  void hideLoading() override { events_.emplace_back("hide loading"); }

 private:
  Strings& events_;
};

// Records the orders; the test answers them on the bus.
class FakeAccount : public CardTableAccount {
 public:
  // The references lead to the fixture's own members, so a test can change the winnings after the
  // account is installed and read the orders without reaching into it. The account must therefore
  // be removed before the fixture's members go, which TearDown does.
  FakeAccount(Strings& orders, std::int64_t& winnings, std::string& phone)
      : orders_(orders), winnings_(winnings), phone_(phone) {}
  // Account amounts are in hundredths: the bank dialog shows 123456 as 1,234.56. Order amounts are
  // whole units, so a withdrawal of 500 needs winnings of 50000.
  std::int64_t getCash() const override { return 123456; }
  std::int64_t getDeposited() const override { return 5000; }
  std::int64_t getWinnings() const override { return winnings_; }
  std::string getPhone() const override { return phone_; }
  void requestCdpOrderData(std::int64_t id, std::int64_t amount) override {
    orders_.push_back("deposit " + std::to_string(id) + " " + std::to_string(amount));
  }
  void requestCwdOrderData(std::int64_t id, std::int64_t amount) override {
    orders_.push_back("withdraw " + std::to_string(id) + " " + std::to_string(amount));
  }

 private:
  Strings& orders_;
  std::int64_t& winnings_;
  std::string& phone_;
};

// Builds an option list with ids from 1 and evenly spaced amounts: options(7, 100, 200) gives 100,
// 300, 500 and so on up to 1300, with id 3 for the 500.
json options(int count, int first, int step) {
  json list = json::array();
  for (int i = 0; i < count; ++i) list.push_back({{"id", i + 1}, {"amount", first + i * step}});
  return list;
}

class CardTableDialogsTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    engine::FileUtils::getInstance().setWritablePath(writable.path());
    services.build();
    ex::setClickSoundPlayer([](const std::string&) {});
    setAppToLaunch(std::make_unique<Tables>());
    gMgr().reset();
    // Twelve deposit and seven withdrawal options are more than the ten and five buttons of the
    // dialogs, so every test that opens them with these lists also runs with options left over.
    gMgr().getOnlineParamManager().setOnlineParams(json{{"pay_opt", options(12, 100, 100)}, {"withdraw_opt", options(7, 100, 200)}});
    clock.emplace(now);
    routing->onEnter = [this](const app::testing::EnteredScene& entry) {
      // Arguments are added only when there are some, so an expected "enter LoginScene" also
      // states that the scene was entered without any.
      events.push_back("enter " + entry.scene + (entry.args.is_null() ? "" : " " + entry.args.dump()));
    };
    // open() creates the dialogs by name, which works only once they are registered; TearDown
    // takes the registrations back.
    registerCardTableDialogViews();
    alerts = mvc::LayerBase::create<AlertRootLayer>();
    scene->addChild(alerts);
    step(0.05);
  }
  void TearDown() override {
    // The alert layer and its dialogs go first, while the account, the manager and the launch
    // parameters are still in place for anything they do on the way out.
    alerts.reset();
    scene->removeAllChildren();
    step(0.05);
    // Drops a fake account while the strings and numbers it refers to still exist.
    setCardTableAccount(nullptr);
    mvc::unregisterAllViews();
    gMgr().reset();
    setAppToLaunch(nullptr);
    ex::setClickSoundPlayer({});
    clock.reset();
    ViewsTest::TearDown();
  }

  void useFakeAccount() { setCardTableAccount(std::make_unique<FakeAccount>(orders, winnings, phone)); }
  // The server clock and the stepped clock move together.
  void advance(int seconds) {
    // One step per second, with the time moved before the step, so whatever runs in the step
    // already sees the new second. One long step would skip the values in between.
    for (int i = 0; i < seconds; ++i) {
      now += 1;
      step(1.0);
    }
  }
  // Creates a dialog by its registered name and pushes it onto the alert layer. The result is null
  // when the push is refused or the dialog is of another type. The pointer is a plain one that
  // owns nothing: it must not be used once the dialog has been closed or popped.
  template <class T>
  T* open(const char* view) {
    static const mvc::AppBase factory;
    auto node = factory.createView(view, nullptr);
    if (!alerts->pushAlertLayer(node)) return nullptr;
    step(0.05);  // entered: listeners registered
    return dynamic_cast<T*>(node.get());
  }
  // Taps the middle of the node through the input path, so a disabled button is tested as a player
  // would meet it. It returns void because ASSERT_NE needs that; on a null node only this helper
  // is left, and the calling test runs on. Each call uses up 0.25 s, which the timing tests
  // subtract.
  static void tapNode(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const auto size = node->getContentSize();
    tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    step(0.25);  // past the button's tap guard
  }
  // The alert pushed last, or null when there is none or it is of another type.
  template <class T>
  T* top() const {
    auto list = alerts->getAlertArr();
    return list.empty() ? nullptr : dynamic_cast<T*>(list.back());
  }
  // Puts a server reply on the message bus with an empty data object, so only the code decides
  // what the dialogs do. Several tests check the result without a step in between and so rely on
  // the listeners having run when this returns.
  static void reply(std::string_view event, int code) { sendMsg(event, json{{"data", json::object()}, {"code", code}}); }

  app::testing::TempWritableDir writable;
  std::shared_ptr<AlertRootLayer> alerts;
  // Declared before the fakes that write into them, so they are constructed earlier and destroyed
  // later than those.
  Strings toasts, events, orders;
  // Counted in seconds; advance() adds one for each stepped second.
  std::int64_t now = 1'700'000'000;
  std::optional<app::testing::GameClockAt> clock;
  app::testing::InFront<CardPhoneLogin, FakeLogin> login;
  app::testing::FakeRouting routing;
  app::testing::InFront<Toasts, app::testing::ToastsInto> shownToasts{toasts};
  app::testing::InFront<LoadingCover, LoggedCover> cover{events};
  // Shown as 500.00, and exactly enough for the third withdrawal option.
  std::int64_t winnings = 50000;
  std::string phone = "9876543210";
};

// The dialogs find their widgets by name, so a widget renamed in a layout would be missing only at
// run time. This test names every one of them per layout.
TEST_F(CardTableDialogsTest, EveryLayoutHoldsTheWidgetsItsCodeFinds) {
  const std::vector<std::pair<const char*, Strings>> layouts = {
      {kPhoneLoginLayout, {"btn_get_code", "btn_login", "btn_close", "img_phone", "img_code", "lab_remtime"}},
      {kBindPhoneLayout, {"btn_close", "btn_get_code", "btn_bind", "lab_phone", "lab_code"}},
      {kBankLayout, {"btn_close", "btn_addcash", "btn_withdraw", "lab_balance", "lab_deposited", "lab_winnings"}},
      {kAddCashLayout, {"btn_close", "btn_addcash", "img_selected"}},
      {kWithdrawLayout, {"btn_close", "btn_withdraw", "lab_winnings", "img_selected"}},
  };
  for (const auto& [name, widgets] : layouts) {
    SCOPED_TRACE(name);
    auto loaded = engine::LayoutLoader::getInstance().load(name);
    ASSERT_TRUE(loaded.root);
    for (const std::string& w : widgets) EXPECT_NE(ex::findViewByName(*loaded.root, w), nullptr) << w;
    // Only the two option dialogs have numbered buttons; with 0 the loop below is skipped. The
    // names are compared as std::string so that the text counts and not the pointer.
    const int slots = std::string(name) == kAddCashLayout ? 10 : std::string(name) == kWithdrawLayout ? 5 : 0;
    for (int i = 1; i <= slots; ++i) {
      auto* button = ex::findViewByName<engine::ui::Button>(*loaded.root, "btn_cash" + std::to_string(i));
      ASSERT_NE(button, nullptr) << i;
      // Every button has a label of this same name, so the search has to start at the button and
      // not at the root.
      EXPECT_NE(ex::findViewByName<engine::ui::Text>(*button, "lab_cash"), nullptr) << i;
    }
  }
}

// ---- phone login ----

TEST_F(CardTableDialogsTest, LoginBoxShowsTheStoredNumberWithoutItsCountryCode) {
  // A stored 919876543210 loses its leading 91, a number already in ten digits stays whole, and an
  // empty one leaves the box empty.
  for (const auto& [stored, shown] : std::vector<std::pair<std::string, std::string>>{
           {"919876543210", "9876543210"}, {"9876543210", "9876543210"}, {"", ""}}) {
    gMgr().getUserDefaultManager().setValueForKey(kPhone, stored);
    auto* dialog = open<PhoneLoginAlertLayer>("alert.PhoneLoginAlertLayer");
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(dialog->getPhoneBox(), nullptr);
    EXPECT_EQ(dialog->getPhoneBox()->getText(), shown) << stored;
    EXPECT_EQ(dialog->getPhoneBox()->getMaxLength(), 10);
    EXPECT_EQ(dialog->getCodeBox()->getMaxLength(), 4);
    EXPECT_EQ(dialog->getPhoneBox()->getPlaceHolder(), "Fill phone number");
    // Login stays locked until a code request has been answered; the tests that skip that step
    // unlock the button themselves.
    EXPECT_FALSE(dialog->getLoginButton()->isEnabled());
    EXPECT_TRUE(dialog->getCodeButton()->isEnabled());
    EXPECT_EQ(dialog->getRemTimeLabel()->getString(), "");
    dialog->close();
    step(0.05);
  }
}

TEST_F(CardTableDialogsTest, LoginInputIsRefusedWithOneToastAndNothingSent) {
  struct Case {
    const char* phone;
    const char* code;
    Strings toasts;
    Strings calls;
  };
  // The rows fix the order of the checks: with both boxes empty only the phone is reported.
  // "98765-4321" and "1.34" have the right length but hold a character that is no digit. The last
  // row is the counter-check, in which valid input goes out with 91 in front and without a toast.
  const std::vector<Case> cases = {
      {"", "1234", {std::string(cardtable::kPhoneEmpty)}, {}},
      {"", "", {std::string(cardtable::kPhoneEmpty)}, {}},
      {"5876543210", "1234", {std::string(cardtable::kPhoneFirstError)}, {}},
      {"98765-4321", "1234", {std::string(cardtable::kPhoneError)}, {}},
      {"9876543210", "", {std::string(cardtable::kCodeEmpty)}, {}},
      {"9876543210", "1.34", {std::string(cardtable::kCodeError)}, {}},
      {"9876543210", "1234", {}, {"login 919876543210 1234"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + " / " + c.code);
    toasts.clear();
    login->calls.clear();
    auto* dialog = open<PhoneLoginAlertLayer>("alert.PhoneLoginAlertLayer");
    ASSERT_NE(dialog, nullptr);
    // Replaces whatever the dialog filled in from the stored number, so each row starts from its
    // own input.
    dialog->getPhoneBox()->setText(c.phone);
    dialog->getCodeBox()->setText(c.code);
    dialog->getLoginButton()->setEnabled(true);  // as after a code was sent
    tapNode(dialog->getLoginButton());
    EXPECT_EQ(toasts, c.toasts);
    EXPECT_EQ(login->calls, c.calls);
    dialog->close();
    step(0.05);
  }
}

TEST_F(CardTableDialogsTest, CodeCountsDownFromItsReplyToTheSecondAndGivesTheButtonBack) {
  auto* dialog = open<PhoneLoginAlertLayer>("alert.PhoneLoginAlertLayer");
  ASSERT_NE(dialog, nullptr);
  dialog->getPhoneBox()->setText("9876543210");
  tapNode(dialog->getCodeButton());
  EXPECT_EQ(login->calls, Strings{"code 919876543210"});
  // Locked by the tap itself, before any reply, so a second request cannot be tapped while the
  // first is under way.
  EXPECT_FALSE(dialog->getCodeButton()->isEnabled());

  reply("responsePhoneCode", 200);
  step(0.5);  // the steps fall inside each second below
  EXPECT_EQ(toasts, Strings{std::string(cardtable::kCodeSent)});
  EXPECT_TRUE(dialog->getLoginButton()->isEnabled());
  Text* label = dialog->getRemTimeLabel();
  EXPECT_EQ(label->getString(), "Reget OTP in 180 secs");
  advance(1);
  EXPECT_EQ(label->getString(), "Reget OTP in 179 secs");
  // 179 seconds have now passed since the reply, which leaves 180 - 179 = 1. The next second ends
  // the count and unlocks the button.
  advance(178);
  EXPECT_EQ(label->getString(), "Reget OTP in 1 secs");
  EXPECT_FALSE(dialog->getCodeButton()->isEnabled());
  advance(1);
  EXPECT_EQ(label->getString(), "Get OTP");
  EXPECT_TRUE(dialog->getCodeButton()->isEnabled());
  // Once ended it stays ended.
  advance(5);
  EXPECT_EQ(label->getString(), "Get OTP");
}

TEST_F(CardTableDialogsTest, FailedCodeRequestKeepsTheCodeButtonLockedAndStartsNoCountDown) {
  auto* dialog = open<PhoneLoginAlertLayer>("alert.PhoneLoginAlertLayer");
  dialog->getPhoneBox()->setText("9876543210");
  tapNode(dialog->getCodeButton());
  reply("responsePhoneCode", 300);
  // The login button is unlocked by a failed reply just as by a successful one; the toast and the
  // count-down are what only success brings.
  EXPECT_TRUE(dialog->getLoginButton()->isEnabled());
  EXPECT_FALSE(dialog->getCodeButton()->isEnabled());
  EXPECT_EQ(dialog->getRemTimeLabel()->getString(), "");
  EXPECT_TRUE(toasts.empty());  // the login manager has said why
}

TEST_F(CardTableDialogsTest, LoginReplyPaths) {
  struct Case {
    const char* label;
    std::optional<int> code;  // none: no reply
    // Seconds from the tap to the reply, including the 0.25 s that tapNode() uses up.
    double replyAfter;
    Strings eventsAtOnce;      // right after the reply (or the wait)
    bool enabledAtOnce;
    Strings eventsLater;       // 0.25 s later
  };
  // On success the button stays locked and the cover stays up at first; hiding it and entering the
  // scene follow within the next 0.25 s. On failure both are undone at once. Without a reply the
  // fake cover logs nothing more, since it does not play out its own timeout.
  const std::vector<Case> cases = {
      {"success", 200, 0.5, {"loading Login...... 0.2 3.0"}, false,
       {"loading Login...... 0.2 3.0", "hide loading", "enter LoginScene"}},
      {"failure", 401, 0.5, {"loading Login...... 0.2 3.0", "hide loading"}, true,
       {"loading Login...... 0.2 3.0", "hide loading"}},
      // The cover goes by itself at 3 s; the button comes back with it.
      {"no reply", std::nullopt, 2.9, {"loading Login...... 0.2 3.0"}, true, {"loading Login...... 0.2 3.0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    events.clear();
    login->calls.clear();
    auto* dialog = open<PhoneLoginAlertLayer>("alert.PhoneLoginAlertLayer");
    dialog->getPhoneBox()->setText("9876543210");
    dialog->getCodeBox()->setText("1234");
    dialog->getLoginButton()->setEnabled(true);
    tapNode(dialog->getLoginButton());  // 0.25 s pass
    EXPECT_EQ(login->calls, Strings{"login 919876543210 1234"});
    EXPECT_FALSE(dialog->getLoginButton()->isEnabled());
    // For the silent case this ends at 2.9 s, just inside the wait, and the 0.3 s step below then
    // reaches 3.2 s, just beyond it. Only stepped time moves here and `now` stands still, so the
    // wait does not depend on the server clock.
    step(c.replyAfter - 0.25);
    if (c.code) {
      reply("responseLoginByPhone", *c.code);
    } else {
      EXPECT_FALSE(dialog->getLoginButton()->isEnabled()) << "still waiting just before 3 s";
      step(0.3);
    }
    EXPECT_EQ(events, c.eventsAtOnce);
    EXPECT_EQ(dialog->getLoginButton()->isEnabled(), c.enabledAtOnce);
    step(0.25);
    EXPECT_EQ(events, c.eventsLater);
    dialog->close();
    step(0.05);
  }
}

TEST_F(CardTableDialogsTest, LateLoginSuccessAfterTheWaitStillEntersTheLoginScene) {
  auto* dialog = open<PhoneLoginAlertLayer>("alert.PhoneLoginAlertLayer");
  dialog->getPhoneBox()->setText("9876543210");
  dialog->getCodeBox()->setText("1234");
  dialog->getLoginButton()->setEnabled(true);
  tapNode(dialog->getLoginButton());
  // With the tap's 0.25 s this is well past the 3 s wait: the button is back, yet the dialog still
  // listens for the reply.
  step(4);
  EXPECT_TRUE(dialog->getLoginButton()->isEnabled());
  reply("responseLoginByPhone", 200);
  // Longer than the short delay between a successful reply and the scene change.
  step(0.3);
  EXPECT_EQ(events.back(), "enter LoginScene");
}

TEST_F(CardTableDialogsTest, ClosedLoginDialogHearsNoMoreReplies) {
  auto* dialog = open<PhoneLoginAlertLayer>("alert.PhoneLoginAlertLayer");
  dialog->getPhoneBox()->setText("9876543210");
  tapNode(dialog->getCodeButton());
  reply("responsePhoneCode", 200);
  // Closed while the count-down is running, so a timer left behind would show up as well as a
  // listener left behind.
  dialog->close();
  step(1);
  // Removes the toast of the first reply, which came while the dialog was open; whatever is logged
  // from here on would come from a closed dialog.
  toasts.clear();
  reply("responsePhoneCode", 200);
  reply("responseLoginByPhone", 200);
  // Goes past the full 180 seconds, so the end of a surviving count-down would fall inside the
  // test.
  advance(200);
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(events.empty());
}

// ---- binding ----

TEST_F(CardTableDialogsTest, BindingChecksAndSendsNothing) {
  auto* dialog = open<BindPhoneAlertLayer>("alert.BindPhoneAlertLayer");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->getId(), AlertId::kroot);
  EXPECT_EQ(dialog->getPhoneBox()->getText(), "+91");
  // Room for the "+91" already in the box and ten digits: 3 + 10 = 13.
  EXPECT_EQ(dialog->getPhoneBox()->getMaxLength(), 13);
  // The handlers are called directly here, without a tap. The box holds only the prefix, which
  // counts as a wrong number and not as an empty one.
  dialog->getCodeOnClicked();
  EXPECT_EQ(toasts, Strings{std::string(cardtable::kPhoneError)});
  toasts.clear();
  dialog->getPhoneBox()->setText("+919876543210");
  dialog->bindOnClicked();
  EXPECT_EQ(toasts, Strings{std::string(cardtable::kCodeEmpty)});
  toasts.clear();
  dialog->getCodeBox()->setText("1234");
  // Number and code are both valid now, and still neither a toast nor a call to the login manager
  // follows.
  dialog->bindOnClicked();
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(login->calls.empty());
}

// ---- cash dialogs ----

TEST_F(CardTableDialogsTest, BankShowsTheAmountsAndLeadsToAddCash) {
  useFakeAccount();
  auto* bank = open<BankAlertLayer>("alert.BankAlertLayer");
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(ex::findViewByName<Text>(*bank, "lab_balance")->getString(), "1,234.56元");
  EXPECT_EQ(ex::findViewByName<Text>(*bank, "lab_deposited")->getString(), "50.00元");
  EXPECT_EQ(ex::findViewByName<Text>(*bank, "lab_winnings")->getString(), "500.00元");
  tapNode(ex::findViewByName(*bank, "btn_addcash"));
  EXPECT_NE(top<AddCashAlertLayer>(), nullptr);
  // One alert and not two: the add-cash dialog has taken the bank dialog's place instead of lying
  // on top of it.
  EXPECT_EQ(alerts->getAlertCount(), 1);
}

TEST_F(CardTableDialogsTest, OptionsFillTheFirstSlotsAndTheSelectionFollowsTheTap) {
  useFakeAccount();
  auto* add = open<AddCashAlertLayer>("alert.AddCashAlertLayer");
  ASSERT_NE(add, nullptr);
  // Ten of the twelve options are shown, in list order: button i carries 100 * i, and the last two
  // options have no button.
  for (std::size_t i = 1; i <= 10; ++i) {
    ASSERT_NE(add->getCashButton(i), nullptr);
    EXPECT_TRUE(add->getCashButton(i)->isVisible()) << i;
    EXPECT_EQ(add->getCashLabel(i)->getString(), cardtable::rupeeText(static_cast<std::int64_t>(100 * i)));
  }
  ASSERT_TRUE(add->getSelCashData());
  // The first option is selected on opening, before any tap.
  EXPECT_EQ(add->getSelCashData()->id, 1);

  tapNode(add->getCashButton(4));
  EXPECT_EQ(add->getSelCashData()->amount, 400);
  const engine::Color4B yellow(CashOptionAlertLayer::kSelectedColor, 255), white(255, 255, 255, 255);
  // Checks all ten labels, so a label that kept its colour from the earlier selection would be
  // found too.
  for (std::size_t i = 1; i <= 10; ++i)
    EXPECT_EQ(add->getCashLabel(i)->getTextColor(), i == 4 ? yellow : white) << i;
  engine::Node* marker = add->getSelectedMarker();
  engine::Node* button = add->getCashButton(4);
  // Compared in world coordinates because the marker and the button may have different parents,
  // where equal local positions would mean nothing.
  EXPECT_EQ(marker->getParent()->convertToWorldSpace(marker->getPosition()),
            button->getParent()->convertToWorldSpace(button->getPosition()));

  auto* withdraw = open<WithdrawAlertLayer>("alert.WithdrawAlertLayer");
  for (std::size_t i = 1; i <= 5; ++i) EXPECT_TRUE(withdraw->getCashButton(i)->isVisible()) << i;
  // The list has seven options but the dialog five slots; a slot number beyond them gives null.
  EXPECT_EQ(withdraw->getCashButton(6), nullptr);
  EXPECT_EQ(ex::findViewByName<Text>(*withdraw, "lab_winnings")->getString(), "500.00元");
}

TEST_F(CardTableDialogsTest, WithoutOptionsNothingIsSelectedAndTheOrderDoesNothing) {
  useFakeAccount();
  // Set before the dialog is opened, so that it is built from the empty parameters.
  gMgr().getOnlineParamManager().setOnlineParams(json::object());
  auto* add = open<AddCashAlertLayer>("alert.AddCashAlertLayer");
  for (std::size_t i = 1; i <= 10; ++i) EXPECT_FALSE(add->getCashButton(i)->isVisible()) << i;
  EXPECT_FALSE(add->getSelCashData());
  EXPECT_FALSE(add->getSelectedMarker()->isVisible());
  // Called directly, so the handler itself has to cope with there being no selection. It places no
  // order and leaves the button usable.
  add->addCashOnClicked();
  EXPECT_TRUE(orders.empty());
  EXPECT_TRUE(add->getOrderButton()->isEnabled());
}

// No fake account is installed here, because it would supply a number of its own.
TEST_F(CardTableDialogsTest, OrdersNeedAPhoneNumberAndAnEmptyOneIsNone) {
  // The built-in account reads the number the server sent: absent, then an empty text.
  for (const json& stored : {json(nullptr), json("")}) {
    SCOPED_TRACE(stored.dump());
    gMgr().getUserDefaultManager().setValueForKey(kPhone, stored);
    toasts.clear();
    for (const char* view : {"alert.AddCashAlertLayer", "alert.WithdrawAlertLayer"}) {
      auto* dialog = open<CashOptionAlertLayer>(view);
      ASSERT_NE(dialog, nullptr) << view;
      tapNode(dialog->getOrderButton());
      // The missing number leads to the login prompt and leaves the order button free for another
      // try.
      EXPECT_NE(alerts->getAlertLayerWithId(AlertId::kLoginByPhone), nullptr) << view;
      EXPECT_TRUE(dialog->getOrderButton()->isEnabled()) << view;
      alerts->popAllAlertLayer(true);
      step(0.05);
    }
    // The built-in account answers a deposit order with a toast, so an empty log shows that none
    // was placed. For the withdrawal it also shows that the number is checked before the winnings,
    // since winnings of 0 would have brought the toast for too little.
    EXPECT_TRUE(toasts.empty()) << "no order went out";
  }
}

TEST_F(CardTableDialogsTest, WithdrawalBeyondTheWinningsIsRefusedWithAToast) {
  useFakeAccount();
  // The third option is 500 units, or 50000 hundredths. 49999 is one short and is refused; exactly
  // 50000 is enough.
  for (const auto& [have, sent] : std::vector<std::pair<std::int64_t, bool>>{{49999, false}, {50000, true}}) {
    SCOPED_TRACE(have);
    winnings = have;
    orders.clear();
    toasts.clear();
    auto* withdraw = open<WithdrawAlertLayer>("alert.WithdrawAlertLayer");
    withdraw->cashOnClicked(3);  // 500 rupees
    tapNode(withdraw->getOrderButton());
    EXPECT_EQ(orders, sent ? Strings{"withdraw 3 500"} : Strings{});
    EXPECT_EQ(toasts, sent ? Strings{} : Strings{std::string(cardtable::kWinningsShort)});
    // A refused withdrawal leaves the button usable, while one that was sent keeps it locked until
    // the reply or the end of the wait.
    EXPECT_EQ(withdraw->getOrderButton()->isEnabled(), !sent);
    alerts->popAllAlertLayer(true);
    step(0.05);
  }
}

TEST_F(CardTableDialogsTest, DepositReplyPaths) {
  useFakeAccount();
  struct Case {
    const char* label;
    Strings replies;  // "event code", in order
    bool enabled;
    Strings toasts;
  };
  // The reply to the order ends the 3 s wait, so the pending row shows no toast after 3.1 s and
  // keeps its button locked. After that only the payment's outcome, good or bad, unlocks it. The
  // toast about a missing reply belongs to the last row alone.
  const std::vector<Case> cases = {
      // An order that is placed waits for the payment's confirmation, however long it takes.
      {"order placed, payment pending", {"responseCdpOrderData 200"}, false, {}},
      {"order placed and paid", {"responseCdpOrderData 200", "responseConfirmOrder 200"}, true, {}},
      {"order refused", {"responseCdpOrderData 503"}, true, {}},
      {"payment failed", {"responseCdpOrderData 200", "event_sdkpay_error 0"}, true, {}},
      {"payment not confirmed", {"responseCdpOrderData 200", "responseConfirmOrder 402"}, true, {}},
      {"no reply", {}, true, {std::string(CashOptionAlertLayer::kOrderNoReply)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    orders.clear();
    toasts.clear();
    auto* add = open<AddCashAlertLayer>("alert.AddCashAlertLayer");
    tapNode(add->getCashButton(2));
    tapNode(add->getOrderButton());
    EXPECT_EQ(orders, Strings{"deposit 2 200"});
    EXPECT_FALSE(add->getOrderButton()->isEnabled());
    for (const std::string& r : c.replies) {
      // Splits "responseConfirmOrder 402" at the space into the event's name and its code, 402.
      const auto space = r.find(' ');
      reply(r.substr(0, space), std::stoi(r.substr(space + 1)));
    }
    // Past the 3 s wait in every row, so a wait that an earlier reply failed to stop would show
    // its toast here.
    step(3.1);
    EXPECT_EQ(add->getOrderButton()->isEnabled(), c.enabled);
    EXPECT_EQ(toasts, c.toasts);
    alerts->popAllAlertLayer(true);
    step(0.05);
  }
}

TEST_F(CardTableDialogsTest, WithdrawReplyPaths) {
  useFakeAccount();
  struct Case {
    const char* label;
    std::optional<int> code;
    // Whether the dialog is still on the alert layer afterwards: only a successful withdrawal
    // closes it.
    bool open;
    Strings toasts;
  };
  const std::vector<Case> cases = {
      {"paid out", 200, false, {}},
      {"refused", 503, true, {}},
      {"no reply", std::nullopt, true, {std::string(CashOptionAlertLayer::kOrderNoReply)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    toasts.clear();
    auto* withdraw = open<WithdrawAlertLayer>("alert.WithdrawAlertLayer");
    tapNode(withdraw->getOrderButton());  // 0.25 s pass
    EXPECT_FALSE(withdraw->getOrderButton()->isEnabled());
    // 0.25 s of the tap and 2.5 s make 2.75 s, so the reply comes shortly before the wait ends.
    // The 0.5 s below then lead to 3.25 s, past its end.
    step(2.5);
    EXPECT_FALSE(withdraw->getOrderButton()->isEnabled());
    if (c.code) reply(CardTableAccount::kEventCwdOrder, *c.code);
    step(0.5);
    EXPECT_EQ(alerts->getAlertCount(), c.open ? 1 : 0);
    // After a success the dialog has been closed and its pointer may no longer be used, so the
    // button is looked at only where the dialog stayed open.
    if (c.open) {
      EXPECT_TRUE(withdraw->getOrderButton()->isEnabled());
    }
    EXPECT_EQ(toasts, c.toasts);
    alerts->popAllAlertLayer(true);
    step(0.05);
  }
}

TEST_F(CardTableDialogsTest, BuiltInAccountSaysOrdersAreNotAvailableAndNeverSucceeds) {
  // With a number stored the order gets past the login prompt and reaches the account.
  gMgr().getUserDefaultManager().setValueForKey(kPhone, "919876543210");
  auto* add = open<AddCashAlertLayer>("alert.AddCashAlertLayer");
  tapNode(add->getOrderButton());
  EXPECT_EQ(toasts, Strings{std::string(CardTableAccount::kDepositUnavailable)});
  EXPECT_TRUE(add->getOrderButton()->isEnabled());
  alerts->popAllAlertLayer(true);
  step(0.05);

  toasts.clear();
  // A single option of 1 unit: even the smallest amount is more than winnings of 0.
  gMgr().getOnlineParamManager().setOnlineParams(json{{"withdraw_opt", options(1, 1, 1)}});
  auto* withdraw = open<WithdrawAlertLayer>("alert.WithdrawAlertLayer");
  EXPECT_EQ(ex::findViewByName<Text>(*withdraw, "lab_winnings")->getString(), "0.00元");
  // The built-in account has no winnings: a withdrawal never gets as far as an order.
  tapNode(withdraw->getOrderButton());
  EXPECT_EQ(toasts, Strings{std::string(cardtable::kWinningsShort)});
  EXPECT_EQ(alerts->getAlertCount(), 1);
  // Goes round the dialog and its check of the winnings, straight to the account. A success reply
  // would close the open dialog, so its still being there after the wait shows that none was sent.
  getCardTableAccount().requestCwdOrderData(1, 1);
  step(3.1);
  EXPECT_EQ(alerts->getAlertCount(), 1);
  EXPECT_TRUE(withdraw->getOrderButton()->isEnabled());
}

// ---- the phone prompt's routing ----

// A session whose closing goes into the test's log.
class ClosingSession final : public LoginSession {
 public:
  // Only the closing of the connection is recorded; the other calls do nothing, and the session
  // never reports a switch.
  explicit ClosingSession(Strings* log) : log_(log) {}
  void setIsLogin(bool) override {}
  bool isSwitchSuccess() override { return false; }
  void closeConnect() override { log_->emplace_back("close connection"); }
  void stopSendHeadbeat() override {}
  void startSendHeadbeat() override {}
  void clearEnterHomeTime() override {}

 private:
  Strings* log_;
};

TEST_F(CardTableDialogsTest, PhonePromptLogsInAfreshOnAClosedConnection) {
  Strings log;
  // A second routing in front of the fixture's own, so that scene changes land in the same log as
  // the session's closing and their order can be compared.
  app::testing::FakeRouting scenes;
  scenes->onEnter = [&log](const app::testing::EnteredScene& entry) { log.push_back("enter " + entry.scene); };
  app::testing::InFront<LoginSession, ClosingSession> session(&log);
  auto controller = ControllerBase::create();
  // A bare alert with nothing but its id set: the id alone tells the controller what a click on
  // the right button means.
  auto prompt = std::make_shared<AlertLayerBase>();
  prompt->setId(AlertId::kLoginByPhone);
  controller->getAlertLayerProtocal().alertDidClickedRight(*prompt, nullptr);
  // The order is part of the check: the old connection is closed before the scene is entered. The
  // extra parentheses keep the macro from splitting its arguments at the comma inside the braces.
  EXPECT_EQ(log, (Strings{"close connection", "enter AuthorizeScene"}));
  EXPECT_TRUE(prompt->getHiding());
}

}  // namespace
}  // namespace app::views::testing
