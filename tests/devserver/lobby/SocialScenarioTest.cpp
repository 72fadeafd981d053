// The invitation and mail dialogs from the lobby, with the real login chain against the
// development server on loopback, on the stepped clock: the lobby's badges from the managers,
// the mail list and a claim that credits once however often it is tapped or asked again, and
// the invitation road: the own code, an inviter's code accepted, the friends page by page.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "devserver/Store.h"
#include "engine/base/Log.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TableView.h"
#include "engine/ui/Text.h"
#include "src/app/FrameServices.h"
#include "src/app/ex/TableViewEx.h"
#include "src/app/models/match/MatchServices.h"
#include "src/app/models/user/MailManager.h"
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/ShareManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/ReplyEffects.h"
#include "src/app/network/RequestBase.h"
#include "src/app/network/SocketClient.h"
#include "src/app/scenes/LobbyScene.h"
#include "src/app/views/alert/LobbyDialogViews.h"
#include "src/app/views/alert/MailAlertLayer.h"
#include "src/app/views/alert/MailDetailAlertLayer.h"
#include "src/app/views/alert/RewardDialogViews.h"
#include "src/app/views/alert/ShareAlertLayer.h"
#include "src/app/views/alert/ShareFriendNode.h"
#include "src/app/views/alert/SocialDialogs.h"
#include "src/app/views/lobby/LobbyMainLayer.h"
#include "src/app/views/lobby/LobbyRootLayer.h"
#include "src/app/views/lobby/LobbyScreenServices.h"
#include "src/app/views/match/MatchScreenManagers.h"
#include "src/app/views/match/MatchScreenServices.h"
#include "tests/app/FakeDialogServices.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/scenes/ScenesTestSupport.h"
#include "tests/devserver/ScenarioServer.h"

namespace app::testing {
namespace {

class SocialScenarioTest : public ScenesTest, public MsgTarget {
 protected:
  void SetUp() override {
    ScenesTest::SetUp();
    // The real login manager and player managers, on real sockets.
    setLoginManagerForTest(nullptr);
    login = nullptr;
    initNetworkServices();
    installUserManager(gMgr());
    if (!gMgr().hasModule(ManagerPath::kRed)) gMgr().addManagerModule<RedManager>(ManagerPath::kRed);
    if (!gMgr().hasModule(ManagerPath::kShare)) gMgr().addManagerModule<ShareManager>(ManagerPath::kShare);
    if (!gMgr().hasModule(ManagerPath::kMail)) gMgr().addManagerModule<MailManager>(ManagerPath::kMail);
    views::setLobbySources(views::makeManagerLobbySources());
    views::registerLobbyDialogViews();
    views::registerRewardDialogViews();
    views::registerSocialDialogViews();
    installMatchServices(gMgr());
    views::matchScreenServices() = {};
    views::installMatchScreenManagers();
    engine::setLogSink([this](engine::LogLevel, std::string_view tag, std::string_view text) {
      logLines.push_back(std::string(tag) + " " + std::string(text));
    });

    ASSERT_TRUE(server.start([this] { return static_cast<std::int64_t>(clock->now()); }));
    server.pointLauncherHere();
  }
  void TearDown() override {
    engine::setLogSink({});
    unregAllMsg(*this);
    other.reset();
    getLoginManager().closeConnect();
    if (server) server->stop();
    engine::net::shutdown();
    engine::net::runUntil([] { return false; }, 0.02);
    views::setLobbySources(nullptr);
    resetLaunchGlobals();
    app::testing::uninstall<ReplyEffects>();
    ScenesTest::TearDown();
  }

  // One frame of 1/30 s; the network first answers what it owes.
  static void frame() {
    engine::net::runUntil([] { return !engine::net::isWaiting(); }, 5);
    engine::net::runUntil([] { return false; }, 0.002);
    auto& director = engine::Director::getInstance();
    director.mainLoop(static_cast<float>(director.getAnimationInterval()));
  }
  template <class Done>
  static bool frameUntil(Done done, int frames = 600) {
    for (int i = 0; i < frames && !done(); ++i) frame();
    return done();
  }
  static views::LobbyMainLayer* lobby() {
    auto* controller = current() ? current()->getController() : nullptr;
    auto* root = controller ? dynamic_cast<views::LobbyRootLayer*>(controller->getSceneRootLayer()) : nullptr;
    return root ? root->getLobbyMainLayer() : nullptr;
  }
  static views::AlertRootLayer* alerts() {
    auto* controller = current() ? current()->getController() : nullptr;
    return controller ? controller->getAlertRootLayer() : nullptr;
  }
  template <class T>
  static T* top() {
    views::AlertRootLayer* root = alerts();
    if (!root) return nullptr;
    auto list = root->getAlertArr();
    return list.empty() ? nullptr : dynamic_cast<T*>(list.back());
  }
  bool logInToLobby() {
    bridge->answerAuthorize = true;
    enterScene("AuthorizeScene");
    if (!frameUntil([] { return currentAs<LobbyScene>() != nullptr && lobby() != nullptr; })) return false;
    pid = *getUserManager().getUserData().pid;
    // Whatever the lobby offered at its start goes.
    for (int i = 0; i < 30; ++i) frame();
    alerts()->popAllAlertLayer(true);
    for (int i = 0; i < 10; ++i) frame();
    return true;
  }
  static void tapNode(engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Size size = node->getContentSize();
    tap(node->convertToWorldSpace({size.width / 2, size.height / 2}));
    for (int i = 0; i < 8; ++i) frame();  // past the click lock
  }
  static bool shown(engine::Node* n) {
    for (; n; n = n->getParent())
      if (!n->isVisible()) return false;
    return true;
  }
  // A menu entry tapped as a player does: through the "more" panel when it lies there.
  static void tapMenu(const char* button) {
    engine::Node* entry = ex::findViewByName(*lobby(), button);
    ASSERT_NE(entry, nullptr) << button;
    if (!shown(entry)) tapNode(ex::findViewByName(*lobby(), "btn_more"));
    ASSERT_TRUE(shown(entry)) << button;
    tapNode(entry);
  }
  static bool redPointShown(const char* button) {
    engine::Node* b = ex::findViewByName(*lobby(), button);
    engine::Node* dot = b ? ex::findViewByName(*b, "icon_redpoint") : nullptr;
    return dot && dot->isVisible();
  }
  std::int64_t serverBalance() { return server->store().account(pid)->amount; }
  std::int64_t clientBalance() { return getUserManager().getUserData().amount; }
  int popUps() {
    int n = 0;
    for (views::AlertLayerBase* a : alerts()->getAlertArr()) n += a->getName() == "GotAmountAlertLayer";
    return n;
  }

  // Another player on a socket of its own: its own invite code.
  std::string otherPlayersCode(const std::string& udid) {
    other = std::make_unique<SocketClient>();
    other->setTimeSource([this] { return static_cast<std::int64_t>(clock->now()); });
    bool opened = false;
    if (!other->connect(launchGlobals().userUrl.value_or(""), [&] { opened = true; })) return {};
    if (!engine::net::runUntil([&] { return opened; }, 5)) return {};
    const json auth = {{"t", 0}, {"svr_ticket", ""}, {"udid", udid}, {"idfa", ""}, {"channel", 997},
                       {"ver", "t.1.0.1.100001"}, {"isp", 0}, {"phone", "Simulator|Mac|1136*640"}, {"net_state", 1}};
    std::string code;
    for (const auto& [name, data] : std::vector<std::pair<std::string, json>>{
             {"Auth", auth}, {"Switch", json::object()}, {"FetchInviteData", json::object()}}) {
      bool answered = false;
      other->sendGameServer(data, [&, name = name](RequestBase& r) {
        answered = true;
        if (name == "FetchInviteData" && r.getResponseModel().is_object())
          code = r.getResponseModel().value("code", std::string());
      }, name);
      if (!engine::net::runUntil([&] { return answered; }, 5)) return {};
    }
    return code;
  }

  ScenarioServer server;
  std::unique_ptr<SocketClient> other;
  std::vector<std::string> toasts;
  InFront<Toasts, ToastsInto> shownToasts{toasts};
  std::vector<std::string> logLines;
  std::int64_t pid = 0;
};

TEST_F(SocialScenarioTest, AMailClaimedFromTheLobbyCreditsOnce) {
  ASSERT_TRUE(logInToLobby());
  // The two welcome mails light the mail and the more badges from the login's count.
  EXPECT_EQ(getMailManager().getMailUnreadNum(), 2);
  EXPECT_TRUE(redPointShown("btn_mail"));
  EXPECT_TRUE(redPointShown("btn_more"));

  tapMenu("btn_mail");
  auto* list = top<views::MailAlertLayer>();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(frameUntil([&] { return list->getMails().size() == 2; }));
  // The notice with 50 fen.
  int at = list->getMails()[0]["t"] == 2 ? 1 : 2;
  const json notice = list->getMails()[static_cast<std::size_t>(at - 1)];
  ASSERT_EQ(notice["t"], 2);
  ASSERT_EQ(notice["attachment"][0]["count"], 50);
  engine::Node* row = list->getGrid()->getCell(at);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*row, "labTitle")->getString(), "欢迎来到军棋");
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*row, "labCount")->getString(), "0.50元");

  tapNode(row);
  auto* detail = top<views::MailDetailAlertLayer>();
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(frameUntil([&] { return server->store().mail(pid, notice["id"])->status == 1; })) << "read reported";
  // The body's markup made it to the rich label as text.
  EXPECT_GT(detail->getBody()->getElementCount(), 4u);

  const std::int64_t before = serverBalance();
  ASSERT_EQ(clientBalance(), before);
  tapNode(detail->getClaimButton());
  tapNode(detail->getClaimButton());
  ASSERT_TRUE(frameUntil([&] { return popUps() == 1; }));
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(serverBalance(), before + 50);
  EXPECT_EQ(clientBalance(), before + 50);
  EXPECT_EQ(server->store().mail(pid, notice["id"])->status, 2);
  EXPECT_FALSE(detail->getClaimButton()->isEnabled());
  EXPECT_EQ(popUps(), 1);

  // Asked again by the manager itself: refused, nothing credited, no second pop-up.
  getMailManager().requestRCMailAttachment(notice["id"]);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(serverBalance(), before + 50);
  EXPECT_EQ(clientBalance(), before + 50);
  EXPECT_EQ(popUps(), 1);
  EXPECT_EQ(server->store().ledgerSum(pid), serverBalance());

  // The list under the detail shows the claimed stamp; the mail no longer counts.
  alerts()->popAllAlertLayer(true);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(getMailManager().getMailUnreadNum(), 1);  // the customer-service mail is still unread
  EXPECT_TRUE(redPointShown("btn_mail"));
}

TEST_F(SocialScenarioTest, TheInvitationRoadFromTheLobby) {
  ASSERT_TRUE(logInToLobby());
  const std::string inviterCode = otherPlayersCode("social-inviter");
  ASSERT_FALSE(inviterCode.empty());
  const std::int64_t inviter = server->store().account(pid + 1) ? pid + 1 : 0;
  ASSERT_NE(inviter, 0);
  // Eleven friends the player invited, with names the logs must never see.
  const auto t = static_cast<std::int64_t>(clock->now());
  for (int i = 0; i < 11; ++i) {
    devserver::Account a;
    a.name = "秘友";
    a.regTp = t;
    const std::optional<std::int64_t> child = server->store().createAccount("social-friend-" + std::to_string(i), a);
    ASSERT_TRUE(child);
    ASSERT_TRUE(server->store().setParent(*child, pid, t));
  }
  // The invite badge shows until the dialog was opened today.
  EXPECT_TRUE(redPointShown("btn_invite"));

  tapMenu("btn_invite");
  auto* dialog = top<views::ShareAlertLayer>();
  ASSERT_NE(dialog, nullptr);
  auto* code = ex::findViewByName<engine::ui::Text>(*dialog->getLayout(), "labMyCode");
  ASSERT_TRUE(frameUntil([&] { return code->getString() != "----"; }));
  EXPECT_EQ(code->getString(), (*getShareManager().getInviteInfoData())["code"]);
  EXPECT_EQ(code->getString().size(), 8u);
  EXPECT_TRUE(dialog->getInviteBox()->isVisible());

  // The inviter's code, with white space around it: accepted, and the inviter shown.
  dialog->getInviteBox()->setText(" " + inviterCode + " ");
  tapNode(ex::findViewByName(*dialog->getLayout(), "btnOk"));
  tapNode(ex::findViewByName(*dialog->getLayout(), "btnOk"));
  auto* inviterLabel = ex::findViewByName<engine::ui::Text>(*dialog->getLayout(), "labInviter");
  ASSERT_TRUE(frameUntil([&] { return inviterLabel->isVisible(); }));
  EXPECT_EQ(inviterLabel->getString(), "邀请我的人的账号：" + std::to_string(inviter));
  EXPECT_EQ(server->store().account(pid)->parentPid, inviter);
  EXPECT_FALSE(dialog->getInviteBox()->isVisible());
  EXPECT_TRUE(std::find(toasts.begin(), toasts.end(), "您已经被人邀请过了") == toasts.end()) << "one request";

  // The friends, page by page.
  tapNode(ex::findViewByName(*dialog->getLayout(), "btnTab3"));
  views::ShareFriendNode* friends = dialog->getFriendNode();
  ASSERT_NE(friends, nullptr);
  ASSERT_TRUE(frameUntil([&] { return friends->getRecordCount() == 11 && !friends->getHasMore(); }));
  engine::ui::TableView* table = friends->getTable();
  engine::Node* first = table->cellAtIndex(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*first, "labName")->getString().rfind("秘友", 0), 0u);
  table->setContentOffset(table->maxContainerOffset());
  frame();
  engine::Node* tail = table->cellAtIndex(11);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(ex::findViewByName<engine::ui::Text>(*tail, "labTips")->getString(), "已经到底啦^_^");

  // Closed with its button: the lobby redraws, and the invite badge is gone for today.
  tapNode(ex::findViewByName(*dialog->getLayout(), "btnClose"));
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_FALSE(redPointShown("btn_invite"));
  // Whatever the run logged, no friend's name is in it.
  EXPECT_FALSE(logLines.empty());
  for (const std::string& line : logLines) EXPECT_EQ(line.find("秘友"), std::string::npos) << line;
}

}  // namespace
}  // namespace app::testing
