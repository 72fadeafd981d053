// The player record's requests against the development server: the login fill from a real
// FetchData, renaming, real-name verification and the partner cash-out data.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devserver/DevServer.h"
#include "engine/net/NetLoop.h"
#include "engine/net/NetTesting.h"
#include "engine/scene/Director.h"
#include "junqi_source_dir.h"
#include "src/app/configs/Keys.h"
#include "src/app/manager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/FakeFrame.h"
#include "tests/app/FakeServices.h"
#include "tests/app/ServicesTestSupport.h"

namespace app {
namespace {

// Upper limit for one network wait; a wait ends as soon as its condition holds, so a passing run
// rarely comes near it.
constexpr double kWait = 5;

const Keys& fileKeys() {
  // Static, so the file is read once, on the first call, and the pointer handed to each
  // SocketClient stays valid for the whole run.
  static const Keys keys = *Keys::fromFile(std::string(JUNQI_SOURCE_DIR) + "/res/settings/keys.json");
  return keys;
}

// Joins a real UserManager to a development server through a real SocketClient. The server runs on
// the test's own io context, so replies arrive only while a test runs the loop, in ask(), login()
// or reply(). Each test calls login() first, because the manager's requests go out on the
// connection it opens.
class UserManagerServerTest : public ::testing::Test, public MsgTarget {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    services.build();
    fakeReplies.emplace();
    // The manager reports each outcome as a broadcast; its code is kept here for reply() to read.
    // A message without a code is recorded as 0, which no test expects.
    for (std::string_view name : {UserManager::kEventAttest, UserManager::kEventChangeName,
                                  UserManager::kEventVemoCashInfo})
      regMsg(*this, [this](const MsgEvent& e) { replies.push_back(e.msg().value("code", 0)); }, name);

    devserver::ServerOptions options;
    options.memory = true;
    // Server, client and manager all read the same `now`, so times set on one side can be compared
    // exactly on the other.
    options.clock = [this] { return now; };
    std::string error;
    server = devserver::DevServer::create(std::move(options), &error);
    ASSERT_TRUE(server) << error;
    ASSERT_TRUE(server->start(engine::net::ioContextForTests(), &error)) << error;
    client = std::make_unique<SocketClient>(SocketFactory{}, &fileKeys());
    client->setTimeSource([this] { return now; });

    user = std::make_unique<UserManager>();
    UserManager::Hooks hooks;
    hooks.clearUserCache = [] {};
    hooks.now = [this] { return now; };
    hooks.send = [this](const NetPayload& data, std::function<void(RequestBase&)> reply, std::string_view name) {
      return client->sendGameServer(data, std::move(reply), name);
    };
    user->setHooks(std::move(hooks));
    user->init();
  }
  void TearDown() override {
    // The manager goes first because its send hook uses the client. The server is null when SetUp
    // stopped before creating it, hence the check. The short run of the loop then gives handlers
    // left over from closing a chance to finish.
    user.reset();
    client.reset();
    if (server) server->stop();
    engine::net::runUntil([] { return false; }, 0.02);
    unregAllMsg(*this);
    fakeReplies.reset();
    engine::Director::getInstance().reset();
  }

  // Sends past the manager, straight through the client, so no broadcast is needed to see the
  // answer. Empty when the client did not send or no reply came within kWait; otherwise the code
  // and the data under "D".
  std::optional<NetPayload> ask(const std::string& name, const NetPayload& data = NetPayload::object()) {
    std::optional<NetPayload> reply;
    if (!client->sendGameServer(data, [&](RequestBase& r) { reply = NetPayload{{"code", r.getCode()}, {"D", r.getResponseModel()}}; },
                                name))
      return std::nullopt;
    engine::net::runUntil([&] { return reply.has_value(); }, kWait);
    return reply;
  }

  // Auth, Switch and FetchData on a fresh connection; the FetchData reply data.
  NetPayload login() {
    engine::Director::getInstance().runFor(SocketClient::kConnectLimitSeconds);
    bool opened = false;
    EXPECT_TRUE(client->connect("ws://127.0.0.1:" + std::to_string(server->wsPort()) + "/", [&] { opened = true; }));
    EXPECT_TRUE(engine::net::runUntil([&] { return opened; }, kWait));
    const NetPayload auth = {{"t", 0}, {"svr_ticket", ""}, {"udid", "user-manager-test"}, {"idfa", ""},
                             {"channel", 997}, {"ver", "t.1.0.1.100001"}, {"isp", 0},
                             {"phone", "Simulator|Mac|1136*640"}, {"net_state", 1}};
    EXPECT_EQ(ask("Auth", auth).value_or(NetPayload()).value("code", 0), NetCode::OK);
    EXPECT_EQ(ask("Switch").value_or(NetPayload()).value("code", 0), NetCode::OK);
    auto fetched = ask("FetchData");
    EXPECT_TRUE(fetched);
    // After a failed fetch the caller gets an empty object, which the check for "player" then
    // catches.
    return fetched ? (*fetched)["D"] : NetPayload::object();
  }

  // Runs until the manager's broadcast of the reply; its code.
  std::optional<int> reply() {
    // Only broadcasts after this point count, so call it right after the request and once per
    // request. On a timeout the result is empty and equals no expected code.
    const std::size_t before = replies.size();
    if (!engine::net::runUntil([&] { return replies.size() > before; }, kWait)) return std::nullopt;
    return replies.back();
  }

  std::int64_t now = 1798430400;
  std::vector<std::string> toasts;
  // Holds on to `toasts`, so it must be declared after it: members are built in this order and
  // destroyed in reverse.
  app::testing::InFront<Toasts, app::testing::ToastsInto> shownToasts{toasts};
  std::optional<app::testing::FakeReplies> fakeReplies;
  std::vector<int> replies;
  std::unique_ptr<devserver::DevServer> server;
  std::unique_ptr<SocketClient> client;
  std::unique_ptr<UserManager> user;
  app::testing::TestServices services;
};

TEST_F(UserManagerServerTest, RecordFromFetchDataAndRenames) {
  NetPayload fetched = login();
  ASSERT_TRUE(fetched.contains("player"));
  user->setUserData(fetched["player"]);
  const UserData& d = user->getUserData();
  EXPECT_EQ(d.pid, fetched["player"]["pid"].get<std::int64_t>());
  // The account is created during this login, under the fixture's fixed clock.
  EXPECT_EQ(d.regTp, now);
  EXPECT_GE(d.headId, 1);
  EXPECT_GE(d.level, 1);
  // A copy, since `d` refers to the manager's live record and the renames below may change it.
  const std::string first = d.name;

  struct Case {
    const char* label;
    std::string name;
    int code;
    std::optional<std::string> toast;
  };
  // The order matters: all cases share one account. A Chinese character weighs as much as two
  // letters: seven make 14 and pass, eight make 16 and fail, as do 15 letters. The five refusals
  // use up no rename, so the three accepted names reach the limit and the last, though well
  // formed, gets 106.
  const std::vector<Case> cases = {
      {"same name", first, 105, "昵称没有变化"},
      {"seven Chinese characters", "一二三四五六七", 200, std::nullopt},
      {"eight Chinese characters", "一二三四五六七八", 107, "昵称修改失败(code=107)"},
      {"fifteen letters", "abcdefghijklmno", 107, "昵称修改失败(code=107)"},
      {"punctuation", "a_b", 107, "昵称修改失败(code=107)"},
      {"space", "a b", 107, "昵称修改失败(code=107)"},
      {"fourteen letters", "abcdefghijklmn", 200, std::nullopt},
      {"third rename", "小明", 200, std::nullopt},
      {"over the limit", "小红", 106, "昵称修改次数超过限制"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    toasts.clear();
    ASSERT_TRUE(user->requestChangeName(c.name));
    EXPECT_EQ(reply(), c.code);
    EXPECT_EQ(toasts, c.toast ? std::vector<std::string>{*c.toast} : std::vector<std::string>{});
  }
  EXPECT_EQ(user->getUserData().name, "小明");
  EXPECT_EQ(user->getValueForKey(UserManager::kChangeNameTimeKey), 3);
  // The server kept the same name.
  EXPECT_EQ(ask("FetchData").value()["D"]["player"]["name"], "小明");
}

TEST_F(UserManagerServerTest, RealNameVerification) {
  login();
  struct Case {
    const char* label;
    std::string name, id;
    int code;
    std::optional<std::string> kept;
  };
  // Each refused entry breaks one rule. The second has the right check character for its digits
  // (weighted sum 170, remainder 5, character 7), so only its date, 30 February, can fail it. The
  // valid number sums to 136, remainder 4, character 8; the first entry ends in 5 instead.
  const std::vector<Case> cases = {
      {"wrong check character", "张三", "110105198001011235", 502, std::nullopt},
      {"no such date", "张三", "110105198002301237", 502, std::nullopt},
      {"Latin name", "Zhang", "110105198001011238", 502, std::nullopt},
      {"15 characters", "张三", "110105800101123", 502, std::nullopt},
      {"valid", "张三", "110105198001011238", 200, "110105198001011238"},
      {"again", "张三", "110105198001011238", 521, "110105198001011238"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(user->requestAttest(c.name, c.id));
    EXPECT_EQ(reply(), c.code);
    // Refusals before the valid entry leave no number behind, and the repeated one leaves the
    // verified number in place.
    EXPECT_EQ(user->getPlayerIDCard(), c.kept);
  }
  // The list is not cleared between cases, so this covers all six: only the repeat shows a toast,
  // the 502 refusals none.
  EXPECT_EQ(toasts, (std::vector<std::string>{"已经进行过实名认证"}));
  // The next login hands the verified number back.
  user->setUserData(ask("FetchData").value()["D"]["player"]);
  EXPECT_EQ(user->getPlayerIDCard(), "110105198001011238");
  // The number carries a birth year of 1980, 46 years before the fixture's clock.
  EXPECT_TRUE(user->isAdult());
}

TEST_F(UserManagerServerTest, PartnerCashInfo) {
  login();
  ASSERT_TRUE(user->requestVemoCashInfo(0));
  EXPECT_EQ(reply(), 200);
  // Once answered, the same request is turned down on the client, so there is no reply to wait
  // for. The argument 1 below is still let through.
  EXPECT_FALSE(user->requestVemoCashInfo(0));
  EXPECT_EQ(user->getVemoBindInfo().is_bind_wx, 1);
  EXPECT_TRUE(user->getVemoBoolSupportPayMethod(UserManager::kVemoAuthWX));
  EXPECT_TRUE(user->getVemoBoolSupportPayMethod(UserManager::kVemoAuthZFB));
  ASSERT_TRUE(user->requestVemoCashInfo(1));
  EXPECT_EQ(reply(), 200);
}

}  // namespace
}  // namespace app
