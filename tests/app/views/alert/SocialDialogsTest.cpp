// The invitation and mail dialogs on recording fakes of the game socket: the layouts hold what
// the code finds; the first tab's code, window and entry; the award and friend tabs; the mail
// list's states and reading; the detail's claim, one request a tap; and names kept out of logs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/art/SpriteFrameCache.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "src/app/AppToLaunch.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/ex/TableViewEx.h"
#include "src/app/manager.h"
#include "src/app/models/user/MailManager.h"
#include "src/app/models/user/ShareManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/TodayManager.h"
#include "src/app/views/alert/CashoutDialogs.h"
#include "src/app/views/alert/MailAlertLayer.h"
#include "src/app/views/alert/MailDetailAlertLayer.h"
#include "src/app/views/alert/ShareAlertLayer.h"
#include "src/app/views/alert/ShareAwardNode.h"
#include "src/app/views/alert/ShareFriendNode.h"
#include "src/app/views/alert/SocialDialogs.h"
#include "src/app/views/alert/SocialRules.h"
#include "src/app/views/public/RedPointNode.h"
#include "src/app/views/root/AlertRootLayer.h"
#include "src/app/views/standins/PlaceholderAlertLayer.h"
#include "tests/app/FakeDialogServices.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/utils/StoreTestSupport.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using json = nlohmann::ordered_json;
using engine::ui::Button;
using engine::ui::Text;

// Drives the invitation and mail dialogs through the real share and mail managers, with the game
// socket, the clock and the user data replaced by lambdas that read and write the fixture's
// fields. A tap reaches a dialog, the dialog asks its manager, and the manager's request lands in
// a list together with its callback. Nothing replies by itself: a test calls the answer helper,
// which runs the newest matching callback and steps the scene before the widgets are checked.
// Times are built around kNow, which is 06:13:20 on 15 November 2023 at UTC+8. Tests set the
// player facts before they open a dialog, since the dialog is laid out from them.
constexpr std::int64_t kNow = 1700000000;

// Serves whatever JSON a test puts in tables as the game parameters. It is handed to the app in
// SetUp before any manager is used.
class Tables : public AppToLaunch {
 public:
  std::optional<LaunchValue> getGameParam() override { return tables; }
  LaunchValue tables = LaunchValue::object();
};

// The group_tag "a" equals the groupTag that the fixture's userData reports. Amounts are in fen,
// so 100 is shown as 1.00元.
json inviteRow(int id, int children, int matches, int amount) {
  return {{"id", id}, {"group_tag", "a"}, {"child_total", children}, {"match_total", matches}, {"amount", amount}};
}

// The index also serves as the match total, so a row's level label tells which record it shows:
// record 1 reads 总局数：1. The invitation lies one day (86400 s) before the login.
json friendRecord(int idx, const std::string& name) {
  return {{"idx", idx}, {"name", name}, {"invite_tp", kNow - 86400}, {"login_tp", kNow}, {"match_total", idx}};
}

// As the tests below use them, kind 1 is a customer-service mail and 2 a system notice; status 0
// is unread, 1 read and 2 already claimed. Without an attachment argument the mail has nothing to
// claim.
json mailRecord(int id, int kind, int status, std::int64_t tp, json attachment = json::array(),
                std::string content = "<div>正文</div>") {
  return {{"id", id}, {"t", kind}, {"status", status}, {"tp", tp}, {"title", "邮件" + std::to_string(id)},
          {"content", std::move(content)}, {"attachment", std::move(attachment)}};
}

// One recorded request. The callback is kept because the reply comes later, when the test chooses,
// and possibly more than once.
struct Sent {
  std::string name;
  json data;
  RequestBase::Callback callback;
};

// Keeps the recorded traffic, the fake player state and the alert stack for one test. The
// managers' lambdas hold a pointer to this fixture, so the managers have to be dropped in
// TearDown, while the fields still exist.
class SocialDialogsTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    engine::FileUtils::getInstance().setWritablePath(writable.path());
    services.build();
    ex::setClickSoundPlayer([](const std::string&) {});
    auto tables = std::make_unique<Tables>();
    // Two groups by number of friends: the group of 1 has a 3-match row and then a 10-match row,
    // the group of 3 has only a 3-match row. The award tab therefore shows two cells, and claiming
    // the first row of group 1 uncovers its second.
    tables->tables = {{"invite_task", json::array({inviteRow(1, 1, 3, 100), inviteRow(2, 3, 3, 300),
                                                   inviteRow(3, 1, 10, 500)})}};
    setAppToLaunch(std::move(tables));
    gMgr().reset();
    replies.emplace();
    // The services both managers share. The lambdas read now and amount when called, not when
    // built, so a test can move the time or check the balance after the dialog is open.
    auto fill = [this](PlayerServices& s) {
      s.send = [this](const json& data, RequestBase::Callback cb, std::string_view name, std::string*) {
        sent.push_back({std::string(name), data, std::move(cb)});
        // Reports the request as sent although no reply is on its way, so a dialog stays in its
        // waiting state until the test answers.
        return true;
      };
      s.now = [this] { return now; };
      s.userData = [this] { return json{{"pid", 7}, {"amount", amount}, {"groupTag", "a"}}; };
      // Writes a claim's new balance back into the fixture, and userData then returns it. Updates
      // without an amount leave the balance alone.
      s.updUserProperty = [this](const json& props) {
        if (props.contains("amount")) amount = props["amount"];
      };
    };
    Manager::Module share = Manager::managerModule<ShareManager>();
    // fill is captured by value because it is a local of SetUp, and the manager may be made only
    // after SetUp has returned.
    share.make = [this, fill] {
      ShareServices s;
      fill(s);
      // Holds the reply back so a test can look at the locked share button first, then finish the
      // share with a link or with nullopt for a failure.
      s.postShare = [this](const json& params, ShareServices::Reply reply) {
        shares.push_back(params);
        shareReply = std::move(reply);
        return true;
      };
      s.share = [this](const std::string&, const std::string&, const std::string&, const std::string& link) {
        links.push_back(link);
      };
      // Modules hold their manager as shared_ptr<void>. The cast keeps the original control block,
      // so the ShareManager is still destroyed properly.
      return std::static_pointer_cast<void>(std::make_shared<ShareManager>(std::move(s)));
    };
    gMgr().addModule(ManagerPath::kShare, std::move(share));
    Manager::Module mail = Manager::managerModule<MailManager>();
    mail.make = [fill] {
      MailServices s;
      fill(s);
      return std::static_pointer_cast<void>(std::make_shared<MailManager>(std::move(s)));
    };
    gMgr().addModule(ManagerPath::kMail, std::move(mail));

    clock.emplace(now);
    // Registered one hour ago, which leaves 47 of the 48 hours for entering an invitation code.
    // Together with only 2 matches this keeps the entry open by default.
    facts->registered = kNow - 3600;
    facts->matches = 2;
    facts->level = 5;
    registerSocialDialogViews();
    registerStandinViews();
    alerts = mvc::LayerBase::create<AlertRootLayer>();
    scene->addChild(alerts);
    step(0.05);
  }
  // Takes things down from the views to the managers, so that no dialog is left in the scene when
  // the managers and the app's tables go away.
  void TearDown() override {
    // A test's sink may capture a local of the test body, which is already gone here, so the sink
    // is removed before anything else can log.
    engine::setLogSink({});
    // The fixture shares ownership of the alert layer with the scene. Giving up this reference
    // first lets removeAllChildren release the layer and its dialogs.
    alerts.reset();
    scene->removeAllChildren();
    step(0.05);
    mvc::unregisterAllViews();
    replies.reset();
    // The managers go while sent, amount and now are still alive, because their services point at
    // those fields.
    gMgr().reset();
    setAppToLaunch(nullptr);
    ex::setClickSoundPlayer({});
    clock.reset();
    ViewsTest::TearDown();
  }

  // Counts from the start of the test, since sent is never cleared. Expectations on it are
  // therefore running totals, such as 2 after a failed claim and its retry.
  int count(const std::string& name) const {
    int n = 0;
    for (const Sent& s : sent) n += s.name == name;
    return n;
  }
  // Searches from the newest request backwards and gives null when there is none. The pointer goes
  // stale as soon as another request is recorded, because the vector may move its elements.
  const Sent* last(const std::string& name) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  // Answers the last request of that name.
  void answer(const std::string& name, int code, json data = json::object()) {
    // The recorded entry stays in the list, so the same request can be answered again, as the
    // claim test does. If none exists, the assertion ends only this helper and the test goes on.
    const Sent* s = last(name);
    ASSERT_NE(s, nullptr) << "no " << name << " was sent";
    // s is not used after this line: handling the reply may send a further request, and that can
    // move the elements of sent. The friend list does so when its first page arrives.
    RequestBase request(s->data, s->callback, s->name);
    request.handleResponse(json{{"E", code}, {"F", name}, {"D", std::move(data)}});
    step(0.05);
  }
  // A tap, then the time a button ignores further taps.
  void tapNode(engine::Node* node) {
    // A missing widget is a failure of this assertion, not a crash in the size lookup below.
    ASSERT_NE(node, nullptr);
    const auto size = node->getContentSize();
    tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    step(0.25);
  }
  // Gives the topmost alert if it is a T, and null both for an empty stack and for an alert of
  // another type. The stack keeps ownership.
  template <class T>
  T* top() const {
    auto list = alerts->getAlertArr();
    return list.empty() ? nullptr : dynamic_cast<T*>(list.back());
  }
  template <class T>
  T* open(const char* view, const json& args = nullptr) {
    static const mvc::AppBase factory;
    auto node = factory.createView(view, args);
    if (!alerts->pushAlertLayer(node)) return nullptr;
    step(0.05);
    return dynamic_cast<T*>(node.get());
  }
  // Accepts a null root and passes the null on, so a lookup inside a cell that was not found gives
  // null too.
  template <class T = engine::Node>
  T* find(engine::Node* root, const std::string& name) {
    return root ? ex::findViewByName<T>(*root, name) : nullptr;
  }
  // A missing label gives a marker with its name instead of a null access, so a failed comparison
  // says which widget was absent.
  std::string textOf(engine::Node* root, const std::string& name) {
    auto* t = find<Text>(root, name);
    return t ? t->getString() : std::string("<missing " + name + ">");
  }
  // A node counts as shown only if it and every ancestor are visible; a visible label on a hidden
  // tab panel is not shown. Null ends the loop at once and gives true, so EXPECT_FALSE(shown(...))
  // also requires that the widget exists.
  bool shown(engine::Node* n) {
    for (; n; n = n->getParent())
      if (!n->isVisible()) return false;
    return true;
  }

  app::testing::TempWritableDir writable;
  std::shared_ptr<AlertRootLayer> alerts;
  std::vector<Sent> sent;
  // Declared before shownToasts, which is built from a reference to it; members are initialised in
  // declaration order.
  std::vector<std::string> toasts;
  std::optional<app::testing::FakeReplies> replies;
  std::vector<json> shares;
  std::vector<std::string> links;
  ShareServices::Reply shareReply;
  // Time as the managers see it, in seconds. Adding to it moves their clock without running a
  // frame or a dialog's scheduled ticks.
  std::int64_t now = kNow;
  // Balance in fen. The claim tests expect the total from the server's reply here, for example 500
  // before and 600 after a claim of 100.
  std::int64_t amount = 500;
  std::optional<app::testing::GameClockAt> clock;
  app::testing::InFront<Toasts, app::testing::ToastsInto> shownToasts{toasts};
  app::testing::FakePlayerFacts facts;
  app::testing::FakeDialogStatistics statistics;
  app::testing::FakeDeviceActions device;
};

enum class Kind { Any, Button, Text, Bar, Image };
// A widget expected in a layout. A non-empty parent narrows the search to that subtree, which
// matters for names that occur more than once.
struct Want {
  std::string name;
  Kind kind = Kind::Any;
  std::string parent = {};
};

// A missing layout or parent stops the check of that layout, since nothing below it could be
// found. A missing or wrongly typed widget is only recorded, so one run lists them all.
void expectWidgets(const std::string& layout, const std::vector<Want>& wants) {
  SCOPED_TRACE(layout);
  auto loaded = engine::LayoutLoader::getInstance().load(layout);
  ASSERT_TRUE(loaded.root) << "no layout " << layout;
  for (const Want& want : wants) {
    engine::Node* scope = loaded.root.get();
    if (!want.parent.empty()) scope = ex::findViewByName(*scope, want.parent);
    ASSERT_NE(scope, nullptr) << want.parent;
    engine::Node* n = ex::findViewByName(*scope, want.name);
    bool ok = n != nullptr;
    if (ok && want.kind == Kind::Button) ok = dynamic_cast<Button*>(n) != nullptr;
    if (ok && want.kind == Kind::Text) ok = dynamic_cast<Text*>(n) != nullptr;
    if (ok && want.kind == Kind::Bar) ok = dynamic_cast<engine::ui::LoadingBar*>(n) != nullptr;
    if (ok && want.kind == Kind::Image) ok = dynamic_cast<engine::ui::ImageView*>(n) != nullptr;
    EXPECT_TRUE(ok) << want.name << (n ? " is of another kind" : " is missing");
  }
}

TEST_F(SocialDialogsTest, EveryLayoutHoldsTheWidgetsItsCodeFinds) {
  const Kind B = Kind::Button, T = Kind::Text, I = Kind::Image;
  std::vector<Want> share;
  // All three tab buttons contain an imgOn and a labTab, so these are looked up inside their own
  // button. A search from the root could find the first tab's widget three times and pass.
  for (int i = 1; i <= 3; ++i) {
    const std::string tab = "btnTab" + std::to_string(i);
    share.push_back({tab, B});
    share.push_back({"imgOn", Kind::Any, tab});
    share.push_back({"labTab", T, tab});
    share.push_back({"panel" + std::to_string(i)});
  }
  share.push_back({"nodeRed", Kind::Any, "btnTab2"});
  for (const char* n : {"labMyCode", "labInviter", "labRemTime"}) share.push_back({n, T});
  for (const char* n : {"btnShare", "btnOk", "btnClose"}) share.push_back({n, B});
  share.push_back({"panelInviter"});
  share.push_back({"icon_redpoint"});
  expectWidgets(kShareAlertLayout, share);
  expectWidgets(kShareAwardCellLayout, {{"labDesc", T}, {"labAward", T}, {"labProgress", T},
                                        {"barProgress", Kind::Bar}, {"imgYlq"}, {"btnGet", B}, {"nodeLine"}});
  expectWidgets(kShareFriendCellLayout, {{"pnlData"}, {"labName", T, "pnlData"}, {"labInviteTime", T, "pnlData"},
                                         {"labLoginTime", T, "pnlData"}, {"labLevel", T, "pnlData"}, {"labTips", T}});
  expectWidgets(kMailAlertLayout, {{"pnlScrollView"}, {"btnClose", B}, {"labEmpty", T}});
  expectWidgets(kMailCellLayout, {{"imgIcon", I}, {"imgState", I}, {"labCount", T}, {"labTitle", T},
                                  {"labDetail", T}, {"labTime", T}, {"pnlMark"}});
  expectWidgets(kMailDetailLayout, {{"labTitle", T}, {"pnlMain"}, {"pnlMid"}, {"pnlScrollTxt"}, {"pnlAward", Kind::Any, "pnlMid"},
                                    {"btnClose", B}, {"btnClose2", B}, {"btnGet", B}, {"imgState", I},
                                    {"btnFeedback", B}});
}

// ---------------------------------------------------------------- invitation, first tab

TEST_F(SocialDialogsTest, TheFirstTabShowsTheCodeOnceItCameAndSharesIt) {
  auto* dialog = dynamic_cast<ShareAlertLayer*>(alerts->showShareAlert());
  ASSERT_NE(dialog, nullptr);
  step(0.05);
  engine::Node* root = dialog->getLayout();
  EXPECT_EQ(dialog->getCurrentTab(), 1);
  EXPECT_EQ(textOf(root, "labMyCode"), "----");
  // The first opening of a day shows the red point; the day's mark is set afterwards.
  EXPECT_TRUE(shown(find(root, "icon_redpoint")));
  EXPECT_TRUE(gMgr().getTodayManager().getValueForKey(ShareManager::kShareAlertOpened, false).get<bool>());
  EXPECT_EQ(count("FetchInviteData"), 1);
  // No code yet: the share button does nothing.
  tapNode(find(root, "btnShare"));
  EXPECT_TRUE(shares.empty());
  EXPECT_TRUE(statistics->labelsOf("ShareGameAlertClicked").empty());

  // A parent_pid of 0 means that nobody has invited this player yet, which is why the entry box is
  // shown and the inviter label is not.
  answer("FetchInviteData", 200, {{"code", "0000A1B2"}, {"parent_pid", 0}, {"match_total_list", json::array()}});
  EXPECT_EQ(textOf(root, "labMyCode"), "0000A1B2");
  // The red point follows the claimable count from the next refresh on.
  EXPECT_TRUE(shown(find(root, "icon_redpoint")));
  // The window is 172800 s and 3600 s of it are used. The remaining 169200 s are 47 hours, shown
  // as 1 day and 23 hours.
  EXPECT_EQ(textOf(root, "labRemTime"), "填写倒计时：1天23时");
  EXPECT_TRUE(shown(dialog->getInviteBox()));
  EXPECT_FALSE(shown(find(root, "labInviter")));

  tapNode(find(root, "btnShare"));
  ASSERT_EQ(shares.size(), 1u);
  // The attachment is a JSON text inside the JSON request, so it is compared as a string.
  EXPECT_EQ(shares[0]["link_attach"], R"({"code":"0000A1B2"})");
  // The statistics label is the player's level, set to 5 in SetUp. The earlier tap without a code
  // must not have left one.
  EXPECT_EQ(statistics->labelsOf("ShareGameAlertClicked"), std::vector<json>{5});
  EXPECT_FALSE(find<Button>(root, "btnShare")->isEnabled()) << "locked until the share's end";
  tapNode(find(root, "btnShare"));
  EXPECT_EQ(shares.size(), 1u);
  shareReply(json{{"data", {{"option", {{"title", "t"}, {"desc", "d"}, {"link", "http://x/invite"}}}}}});
  step(0.05);
  EXPECT_EQ(links, std::vector<std::string>{"http://x/invite"});
  EXPECT_TRUE(find<Button>(root, "btnShare")->isEnabled());
  // A failed share gives the button back too.
  tapNode(find(root, "btnShare"));
  shareReply(std::nullopt);
  step(0.05);
  EXPECT_TRUE(find<Button>(root, "btnShare")->isEnabled());
  EXPECT_EQ(toasts.back(), "分享失败");
  // Changing the tab causes the refresh that re-evaluates the red point. The day's mark is set by
  // now and no award is claimable, so it disappears.
  dialog->chooseTab(2);
  step(0.05);
  EXPECT_FALSE(shown(find(root, "icon_redpoint"))) << "opened today and nothing to claim";
}

TEST_F(SocialDialogsTest, AnEnteredCodeIsCheckedSentOnceAndTheInviterShown) {
  auto* dialog = dynamic_cast<ShareAlertLayer*>(alerts->showShareAlert());
  step(0.05);
  answer("FetchInviteData", 200, {{"code", "OWNCODE1"}, {"parent_pid", 0}});
  engine::Node* root = dialog->getLayout();
  engine::ui::EditBox* box = dialog->getInviteBox();
  ASSERT_NE(box, nullptr);
  // The third case has spaces around the player's own code: it is refused as the own code only if
  // the entry is trimmed before the comparison.
  struct Case {
    const char* entered;
    const char* toast;
  } refused[] = {{"", "邀请码不能为空"}, {"ABC", "邀请码不准确"}, {" OWNCODE1 ", "不能填自己的邀请码"}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.entered);
    // Cleared for each case, so the comparison proves that a tap raised exactly one toast and not
    // just that the last one fits.
    toasts.clear();
    box->setText(c.entered);
    tapNode(find(root, "btnOk"));
    EXPECT_EQ(toasts, std::vector<std::string>{c.toast});
  }
  EXPECT_EQ(count("AcceptInvite"), 0);

  box->setText("  INVITER9 ");
  tapNode(find(root, "btnOk"));
  ASSERT_EQ(count("AcceptInvite"), 1);
  // The spaces typed around the code are not sent.
  EXPECT_EQ(last("AcceptInvite")->data, (json{{"invite_code", "INVITER9"}}));
  EXPECT_TRUE(dialog->isOkWaiting());
  tapNode(find(root, "btnOk"));
  EXPECT_EQ(count("AcceptInvite"), 1) << "one tap, one request";

  // A refusal gives the button back and keeps the entry.
  answer("AcceptInvite", 305);
  EXPECT_FALSE(dialog->isOkWaiting());
  EXPECT_EQ(toasts.back(), "邀请码解析错误");
  EXPECT_TRUE(shown(box));

  // No text is set again here: the retry sends the entry that survived the refusal.
  tapNode(find(root, "btnOk"));
  answer("AcceptInvite", 200, {{"code", "OWNCODE1"}, {"parent_pid", 4242}});
  EXPECT_TRUE(shown(find(root, "labInviter")));
  EXPECT_EQ(textOf(root, "labInviter"), "邀请我的人的账号：4242");
  EXPECT_FALSE(shown(box));
  EXPECT_FALSE(shown(find(root, "btnOk")));
  EXPECT_FALSE(shown(find(root, "labRemTime")));
}

TEST_F(SocialDialogsTest, TheEntryClosesWithTheWindowAndAfterTwentyMatches) {
  // 21 matches within the window: closed.
  facts->matches = 21;
  auto* many = dynamic_cast<ShareAlertLayer*>(alerts->showShareAlert());
  step(0.05);
  EXPECT_EQ(textOf(many->getLayout(), "labInviter"), "已经不能填写邀请码");
  EXPECT_FALSE(shown(many->getInviteBox()));
  many->close();
  step(0.1);

  // Built a second before the end: the count-down runs, and at the end the entry closes.
  facts->matches = 2;
  // 172800 - 172799 leaves one second, hence the 00:01 below.
  facts->registered = now - 172799;
  auto* dialog = dynamic_cast<ShareAlertLayer*>(alerts->showShareAlert());
  step(0.05);
  engine::Node* root = dialog->getLayout();
  EXPECT_EQ(textOf(root, "labRemTime"), "填写倒计时：00:01");
  EXPECT_TRUE(shown(dialog->getInviteBox()));
  // A tap after the window (the dialog still shows the entry) is refused without a request.
  now += 1;
  dialog->getInviteBox()->setText("INVITER9");
  dialog->okOnClicked();
  EXPECT_EQ(toasts.back(), "您已经超过了填写邀请码的限制");
  EXPECT_EQ(count("AcceptInvite"), 0);
  // Just over a second, enough for the count-down's tick to run and close the entry on screen.
  step(1.1);
  EXPECT_EQ(textOf(root, "labInviter"), "已经不能填写邀请码");
  EXPECT_FALSE(shown(dialog->getInviteBox()));
  EXPECT_FALSE(shown(find(root, "labRemTime")));
}

// ---------------------------------------------------------------- invitation, other tabs

TEST_F(SocialDialogsTest, TheAwardTabShowsEachGroupsRowAndClaimsIt) {
  auto* dialog = dynamic_cast<ShareAlertLayer*>(alerts->showShareAlert());
  step(0.05);
  // Two friends have reached 3 matches and none has reached 10. For the 3-match rows the group of
  // 1 is complete, with its progress capped at 1/1, and the group of 3 stands at 2/3. One row is
  // claimable, so the badge says 1.
  const json progress = {{"code", "OWNCODE1"}, {"parent_pid", 0},
                         {"match_total_list", {{{"match_total", 3}, {"child_total", 2}}, {{"match_total", 10}, {"child_total", 0}}}},
                         {"rc_task_rws", json::array()}};
  answer("FetchInviteData", 200, progress);
  // Groups of 1 and 3 friends; the group of 1 can claim its 3-match row.
  EXPECT_TRUE(shown(dialog->getAwardBadge()));
  EXPECT_EQ(dialog->getAwardBadge()->getContentLabel()->getString(), "1");
  dialog->chooseTab(2);
  step(0.05);
  EXPECT_FALSE(shown(find(dialog->getLayout(), "panel1")));
  EXPECT_TRUE(shown(find(dialog->getLayout(), "panel2")));
  EXPECT_EQ(find(dialog->getLayout(), "btnTab1")->getChildByName("labTab")->getOpacity(), 178);
  ShareAwardNode* awards = dialog->getAwardNode();
  ASSERT_NE(awards, nullptr);
  ASSERT_EQ(awards->getGrid()->getCells().size(), 2u);
  // The grid counts its cells from 1, unlike the friend table below, whose cellAtIndex starts at
  // 0.
  engine::Node* one = awards->getGrid()->getCell(1);
  engine::Node* three = awards->getGrid()->getCell(2);
  EXPECT_EQ(textOf(one, "labDesc"), "邀请1人完成3棋局");
  EXPECT_EQ(textOf(one, "labAward"), "1.00元");
  EXPECT_EQ(textOf(one, "labProgress"), "1/1");
  EXPECT_EQ(textOf(three, "labProgress"), "2/3");
  EXPECT_FALSE(find<Button>(three, "btnGet")->isEnabled());
  ASSERT_TRUE(find<Button>(one, "btnGet")->isEnabled());

  tapNode(find(one, "btnGet"));
  // The second tap comes before any reply and must not produce a second request.
  tapNode(find(one, "btnGet"));
  ASSERT_EQ(count("RcInviteTaskReward"), 1);
  EXPECT_EQ(last("RcInviteTaskReward")->data, (json{{"match_total", 3}, {"child_total", 1}}));
  // amount is the new balance and add_amount the gain: 500 + 100 = 600.
  answer("RcInviteTaskReward", 200, {{"amount", 600}, {"add_amount", 100}});
  EXPECT_EQ(amount, 600);
  // The group's next row: ten matches, not reached.
  EXPECT_EQ(textOf(one, "labDesc"), "邀请1人完成10棋局");
  EXPECT_EQ(textOf(one, "labProgress"), "0/1");
  EXPECT_FALSE(find<Button>(one, "btnGet")->isEnabled());
  EXPECT_FALSE(shown(dialog->getAwardBadge()));
}

TEST_F(SocialDialogsTest, TheCashOutCentreCountsTheFriendsOfTheInvitationData) {
  alerts->showShareAlert();
  step(0.05);
  answer("FetchInviteData", 200,
         {{"code", "OWNCODE1"}, {"parent_pid", 0},
          {"match_total_list", {{{"match_total", 3}, {"child_total", 2}}, {{"match_total", 10}, {"child_total", 0}}}},
          {"rc_task_rws", json::array()}});
  // A tier asking for friends of 3 matches sees the two the server counted (the program's facts,
  // not the fixture's).
  replaceService(std::unique_ptr<PlayerFacts>());
  // The count comes from the entry with the same match_total. A total the server did not list,
  // such as 7, gives 0.
  EXPECT_EQ(playerFacts().invitedFriends(3), 2);
  EXPECT_EQ(playerFacts().invitedFriends(10), 0);
  EXPECT_EQ(playerFacts().invitedFriends(7), 0);
}

TEST_F(SocialDialogsTest, FriendsComePageByPageWithTheTailRow) {
  auto* dialog = dynamic_cast<ShareAlertLayer*>(alerts->showShareAlert());
  step(0.05);
  answer("FetchInviteData", 200, {{"code", "OWNCODE1"}, {"parent_pid", 0}});
  dialog->chooseTab(3);
  step(0.05);
  ShareFriendNode* friends = dialog->getFriendNode();
  ASSERT_NE(friends, nullptr);
  // The first opening: the tail row asks for the first page.
  ASSERT_EQ(count("FetchInviteChildList"), 1);
  EXPECT_EQ(last("FetchInviteChildList")->data, (json{{"idx", 1}}));
  EXPECT_FALSE(shown(friends->getEmptyLabel()));
  json page = json::array();
  // The page is delivered from record 10 down to 1, yet row 0 must show record 1, so the list has
  // to order the records by index itself.
  for (int i = 10; i >= 1; --i) page.push_back(friendRecord(i, "好友" + std::to_string(i)));
  answer("FetchInviteChildList", 200, {{"child_list", page}});
  EXPECT_EQ(friends->getRecordCount(), 10u);
  engine::ui::TableView* table = friends->getTable();
  engine::Node* first = table->cellAtIndex(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(textOf(first, "labName"), "好友1");
  EXPECT_EQ(textOf(first, "labLevel"), "总局数：1");
  EXPECT_EQ(textOf(first, "labLoginTime"), "2023年11月15日");
  // Row 7 is in view, so the next page is asked for at once.
  ASSERT_EQ(count("FetchInviteChildList"), 2);
  // The next page starts one past the highest index received, 10 + 1.
  EXPECT_EQ(last("FetchInviteChildList")->data, (json{{"idx", 11}}));
  // A page with a single record ends the list: getHasMore turns false and the tail row changes
  // from loading to its closing text.
  answer("FetchInviteChildList", 200, {{"child_list", {friendRecord(11, "好友11")}}});
  EXPECT_EQ(friends->getRecordCount(), 11u);
  EXPECT_FALSE(friends->getHasMore());
  // Scrolled to the bottom (a top-down table's top is its lowest container place).
  table->setContentOffset(table->maxContainerOffset());
  step(0.05);
  // Eleven records fill rows 0 to 10, so the tail row is index 11. The message prints the table's
  // geometry because a null cell here usually means the row was not scrolled into view.
  engine::Node* tail = table->cellAtIndex(11);
  ASSERT_NE(tail, nullptr) << table->numberOfCells() << " " << table->getContentOffset().y << " "
                           << table->getInnerContainerSize().height << " " << table->getViewSize().height << " "
                           << table->visibleCells().size();
  EXPECT_EQ(textOf(tail, "labTips"), "已经到底啦^_^");
  EXPECT_EQ(count("FetchInviteChildList"), 2);

  // Back on the tab within a minute: the kept list, no request; after it a fresh first page.
  dialog->chooseTab(1);
  // Exactly 60 seconds still counts as fresh. The single second added further down makes it 61,
  // and only then is the list fetched again from index 1.
  now += 60;
  dialog->chooseTab(3);
  EXPECT_EQ(count("FetchInviteChildList"), 2);
  dialog->chooseTab(1);
  now += 1;
  dialog->chooseTab(3);
  ASSERT_EQ(count("FetchInviteChildList"), 3);
  EXPECT_EQ(last("FetchInviteChildList")->data, (json{{"idx", 1}}));
  answer("FetchInviteChildList", 200, {{"child_list", json::array()}});
  EXPECT_TRUE(shown(friends->getEmptyLabel()));
  EXPECT_EQ(friends->getEmptyLabel()->getString(), "您还没有成功邀请过任何玩家");
}

TEST_F(SocialDialogsTest, FriendNamesNeverReachALog) {
  std::vector<std::string> lines;
  // Collects each log line with its tag while the names pass through the reply handling and the
  // table cells.
  engine::setLogSink([&](engine::LogLevel, std::string_view tag, std::string_view text) {
    lines.push_back(std::string(tag) + " " + std::string(text));
  });
  auto* dialog = dynamic_cast<ShareAlertLayer*>(alerts->showShareAlert());
  step(0.05);
  answer("FetchInviteData", 200, {{"code", "OWNCODE1"}, {"parent_pid", 0}});
  dialog->chooseTab(3);
  step(0.05);
  answer("FetchInviteChildList", 200, {{"child_list", {friendRecord(1, "张秘密"), friendRecord(2, "<b>李机密</b>")}}});
  step(0.1);
  // The name appears with its tags as plain characters, so the label does not interpret markup in
  // a friend's name. Index 2 is table row 1.
  EXPECT_EQ(textOf(dialog->getFriendNode()->getTable()->cellAtIndex(1), "labName"), "<b>李机密</b>");
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("秘密"), std::string::npos) << line;
    EXPECT_EQ(line.find("机密"), std::string::npos) << line;
  }
}

// ---------------------------------------------------------------- mail

TEST_F(SocialDialogsTest, TheMailListWaitsThenShowsItsRowsAndMarksAMailRead) {
  auto* list = dynamic_cast<MailAlertLayer*>(alerts->showMailAlert());
  ASSERT_NE(list, nullptr);
  step(0.05);
  // It shows itself: the alert stack does not.
  EXPECT_EQ(list->getBlockLayer()->getColorLayer()->getOpacity(), 217);
  EXPECT_EQ(list->getEmptyLabel()->getString(), "邮件获取中，请稍候……");
  ASSERT_EQ(count("FetchMails"), 1);
  answer("FetchMails", 200, {{"mails", json::array()}});
  EXPECT_EQ(list->getEmptyLabel()->getString(), "收件箱空空如也~");

  const json cash = json::array({{{"id", 202}, {"count", 50}}});
  MailManager& mm = getMailManager();
  // A pull while the dialog is open: it must redraw from the manager's new data without being
  // opened again.
  mm.requestPullMails();
  // Mail 1 is read and the oldest, mails 2 and 3 are unread. The expected order is 2, 3, 1, so
  // cell 1 shows mail 2 and cell 3 shows mail 1.
  answer("FetchMails", 200, {{"mails", {mailRecord(1, 1, 1, kNow - 300), mailRecord(2, 2, 0, kNow - 200, cash),
                                         mailRecord(3, 1, 0, kNow - 100)}}});
  EXPECT_EQ(list->getEmptyLabel()->getString(), "");
  ASSERT_EQ(list->getGrid()->getCells().size(), 3u);
  // Unread first, oldest first.
  engine::Node* notice = list->getGrid()->getCell(1);
  EXPECT_EQ(textOf(notice, "labTitle"), "邮件2");
  EXPECT_EQ(find<Text>(notice, "labTitle")->getTextColor(), engine::Color4B(254, 0, 0, 255));
  EXPECT_EQ(textOf(notice, "labCount"), "0.50元");
  EXPECT_EQ(find<engine::ui::ImageView>(notice, "imgIcon")->getRenderFile(), "icon_hongbao.png");
  EXPECT_FALSE(shown(find(notice, "pnlMark")));
  engine::Node* read = list->getGrid()->getCell(3);
  EXPECT_EQ(find<engine::ui::ImageView>(read, "imgIcon")->getRenderFile(), "icon_email_open.png");
  EXPECT_TRUE(shown(find(read, "pnlMark")));
  EXPECT_EQ(mm.getMailUnreadNum(), 2);

  // Opening the unread customer-service mail: read at once, reported, detail open.
  list->cellOnClicked(2);
  step(0.05);
  EXPECT_EQ(count("ReadMail"), 1);
  EXPECT_EQ(last("ReadMail")->data, (json{{"mail_id", 3}}));
  auto* detail = top<MailDetailAlertLayer>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->getMail()["id"], 3);
  EXPECT_EQ(mm.getMailUnreadNum(), 1);
  // One detail at a time.
  list->cellOnClicked(1);
  step(0.05);
  // Two alerts are the list and the one detail; the click on mail 2 added nothing.
  EXPECT_EQ(alerts->getAlertArr().size(), 2u);
  // The list sorts the read mail among the read ones.
  EXPECT_EQ(list->getMails()[0]["id"], 2);
  EXPECT_EQ(list->getMails()[1]["id"], 1);

  // Closing the list asks the lobby to redraw its red points.
  detail->close();
  step(0.1);
  int redraws = 0;
  MsgTarget probe;
  regMsg(probe, [&](const MsgEvent&) { ++redraws; }, "event_refresh_redpoint");
  EXPECT_TRUE(list->backKeyOnClicked());
  EXPECT_EQ(redraws, 1);
  // The probe and the counter are locals that the handler refers to, so it is unregistered before
  // they go out of scope.
  unregAllMsg(probe);
}

TEST_F(SocialDialogsTest, AClaimIsOneRequestAndOpensTheAmountOnce) {
  const json cash = json::array({{{"id", 202}, {"count", 50}}, {{"id", 101}, {"count", 3}}});
  auto* detail = dynamic_cast<MailDetailAlertLayer*>(alerts->showMailDetail(mailRecord(9, 2, 1, kNow, cash)));
  ASSERT_NE(detail, nullptr);
  step(0.05);
  engine::Node* root = detail->getLayout();
  EXPECT_EQ(detail->getBlockLayer()->getColorLayer()->getOpacity(), 217);
  EXPECT_EQ(textOf(root, "labTitle"), "系统公告");
  EXPECT_FALSE(shown(find(root, "btnFeedback")));
  EXPECT_FALSE(shown(find(root, "btnClose2")));
  EXPECT_TRUE(shown(find(root, "pnlMid")));
  EXPECT_EQ(detail->getAwardGrid()->getCells().size(), 2u);
  // The feedback button is hidden for a system notice, which leaves the claim button alone in the
  // middle of the panel.
  EXPECT_FLOAT_EQ(find(root, "btnGet")->getPositionX(), find(root, "pnlMain")->getContentSize().width / 2);
  EXPECT_FLOAT_EQ(find(root, "pnlMain")->getContentSize().height, 680);

  Button* get = detail->getClaimButton();
  ASSERT_TRUE(get->isEnabled());
  tapNode(get);
  tapNode(get);
  // Calls the handler past the disabled button, so the dialog's own waiting state has to stop the
  // extra request too.
  detail->getAwardOnClicked();
  ASSERT_EQ(count("RcMailAttachment"), 1) << "one tap, one request";
  EXPECT_FALSE(get->isEnabled());
  // A failure gives the button back.
  answer("RcMailAttachment", 401);
  EXPECT_TRUE(get->isEnabled());
  tapNode(get);
  ASSERT_EQ(count("RcMailAttachment"), 2);
  answer("RcMailAttachment", 200, {{"amount", 550}, {"add_amount", 50}, {"items", cash}});
  EXPECT_FALSE(get->isEnabled());
  EXPECT_TRUE(shown(find(root, "imgState")));
  EXPECT_EQ(amount, 550);
  // Counts by view name through the whole stack, so an amount alert is found even when it is not
  // on top.
  auto gotAmount = [&] {
    int n = 0;
    for (AlertLayerBase* a : alerts->getAlertArr()) n += a->getName() == "alert.GotAmountAlertLayer";
    return n;
  };
  EXPECT_EQ(gotAmount(), 1);
  // A second reply (a claim the dialog did not send) opens nothing more; taps send nothing.
  answer("RcMailAttachment", 200, {{"amount", 600}, {"add_amount", 50}, {"items", cash}});
  EXPECT_EQ(gotAmount(), 1);
  tapNode(get);
  detail->getAwardOnClicked();
  EXPECT_EQ(count("RcMailAttachment"), 2);
}

TEST_F(SocialDialogsTest, AClaimedOrEmptyMailOffersNoClaimAndServiceMailsCallService) {
  auto* claimed = dynamic_cast<MailDetailAlertLayer*>(
      alerts->showMailDetail(mailRecord(4, 1, 2, kNow, json::array({{{"id", 202}, {"count", 5}}}))));
  step(0.05);
  EXPECT_FALSE(claimed->getClaimButton()->isEnabled());
  EXPECT_TRUE(shown(find(claimed->getLayout(), "imgState")));
  EXPECT_EQ(textOf(claimed->getLayout(), "labTitle"), "客服邮件");
  // The button is already disabled; the direct call checks that the handler itself also refuses a
  // claimed mail.
  claimed->getAwardOnClicked();
  EXPECT_EQ(count("RcMailAttachment"), 0);
  claimed->close();
  step(0.1);

  // Without an attachment the award part and the claim button go, and the second close button
  // takes the place of the first. Being kind 1, the mail also offers feedback.
  auto* plain = dynamic_cast<MailDetailAlertLayer*>(alerts->showMailDetail(mailRecord(5, 1, 1, kNow)));
  step(0.05);
  engine::Node* root = plain->getLayout();
  EXPECT_FALSE(shown(find(root, "btnClose")));
  EXPECT_FALSE(shown(find(root, "btnGet")));
  EXPECT_FALSE(shown(find(root, "pnlMid")));
  EXPECT_TRUE(shown(find(root, "btnClose2")));
  EXPECT_TRUE(shown(find(root, "btnFeedback")));
  tapNode(find(root, "btnFeedback"));
  step(0.1);
  EXPECT_EQ(device->serviceCalls, 1);
  // Calling the service also closes the detail, so it is no longer on top of the stack.
  EXPECT_EQ(top<MailDetailAlertLayer>(), nullptr);
}

TEST_F(SocialDialogsTest, MailMarkupCannotBreakTheBody) {
  // Makes sure the frame named in the body exists, so the picture is really built and its size
  // limit is tested. A frame that is already loaded is left as it is.
  if (!engine::SpriteFrameCache::getInstance().hasSpriteFrame("icon_hongbao.png")) {
    engine::SpriteFrame picture;
    picture.originalSize = {64, 64};
    engine::SpriteFrameCache::getInstance().addSpriteFrame("icon_hongbao.png", picture);
  }
  // Mixes an extreme font size, paths as font and picture names, a picture scaled by 50, unknown
  // tags and a tag cut off at the end. A 64-unit picture would be 3200 units high if the scale
  // were taken as given.
  std::string body = "<div fontsize=900 fontname='/etc/passwd'>巨</div><img src='../../../x.png'/>"
                     "<img src='#icon_hongbao.png' scale=50/><div1>";
  // 400 characters without a space, so the text fits the width only if lines are broken between
  // characters.
  for (int i = 0; i < 400; ++i) body += "长";
  body += "</div1><unknown a=b>文字</unknown><div";
  auto* detail = dynamic_cast<MailDetailAlertLayer*>(alerts->showMailDetail(mailRecord(6, 1, 1, kNow, json::array(), body)));
  ASSERT_NE(detail, nullptr);
  step(0.05);
  uikit::RichLabel* label = detail->getBody();
  ASSERT_NE(label, nullptr);
  const float width = find(detail->getLayout(), "pnlScrollTxt")->getContentSize().width;
  EXPECT_LE(label->getSize().width, width + 1);
  EXPECT_GT(label->getLinesCount(), 3);
  bool big = false;
  label->walkElements([&](engine::Node* element, int) {
    // The content size does not include the node's own scale, so the height is multiplied by it
    // before the comparison. One unit is allowed for rounding.
    big = big || element->getContentSize().height * element->getScaleY() > social::kMailMaxPictureHeight + 1;
    return false;
  });
  EXPECT_FALSE(big);
}

}  // namespace
}  // namespace app::views::testing
