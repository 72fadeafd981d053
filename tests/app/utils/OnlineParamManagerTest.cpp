/*
 * Checks how a store of server-controlled switches and rule tables turns host text, debug
 * overrides and downloaded JSON into decisions. A fixture builds the manager over a recording
 * host, a temporary folder and a hand-set clock, so the tests can change what the host answers and
 * count how often it is asked. Table-driven cases cover single lookups, version lists, rule
 * matching and play-time limits. A derived fixture captures HTTP requests and answers them by hand
 * to follow a download from request to broadcast. Saves run from the director's timers, so a test
 * that looks at the file must let time run first.
 */
#include "src/app/utils/OnlineParamManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/crypto/ByteTransform.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Clock.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/configs/Keys.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/KVTime.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/UserDefaultManager.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

using Value = OnlineParamManager::Value;

// A host whose online configuration holds what the test puts in it, counting every question.
class ConfigHost : public AppMiddleManager {
 public:
  // Counts the question before looking for an answer, so a key without a value is counted too. The
  // search uses find because operator[] would add an empty entry and turn a missing value into an
  // empty text.
  std::string config_getStringForKey(std::string_view key, std::string_view defaultValue) override {
    ++asked[std::string(key)];
    auto it = config.find(std::string(key));
    return it == config.end() ? std::string(defaultValue) : it->second;
  }
  int device_getChannelId() override { return channel; }
  std::string device_getVersion() override { return version; }

  std::map<std::string, std::string> config;
  std::map<std::string, int> asked;
  // The rule cases are written against this channel and version: a rule naming channel 7 matches,
  // one naming 9 does not.
  int channel = 7;
  std::string version = "1.0.3";
};

class OnlineParamTest : public ::testing::Test {
 protected:
  // The host and the launch globals are set first, then the store is loaded, and only then is the
  // manager built on that store and initialised.
  void SetUp() override {
    testing::QuietLog::quiet();
    auto host = std::make_unique<ConfigHost>();
    // The raw pointer is taken before ownership moves to the global slot. It stays usable until
    // TearDown empties that slot.
    host_ = host.get();
    setAppMiddleMgr(std::move(host));
    setAppToLaunch(nullptr);
    resetLaunchGlobals();
    store_.init();
    params_ = std::make_unique<OnlineParamManager>(&store_, &storeHost_, keys_, &time_);
    params_->init();
  }
  void TearDown() override {
    // The manager goes first, while the host, the launch state and the director it was built among
    // are still in place.
    params_.reset();
    setAppMiddleMgr(nullptr);
    setAppToLaunch(nullptr);
    resetLaunchGlobals();
    engine::Director::getInstance().reset();
  }

  // Writes both halves of the override, the flag and its table. A test can later clear the flag
  // alone to bring the host's answers back.
  void debugOverride(Value config) {
    store_.setValueForKey(kDebugOlineParamOpen, true);
    store_.setValueForKey(kDebugOlineParamConfig, std::move(config));
  }

  // Declaration order matters here, because members are built top to bottom: the folder exists
  // before the host that takes its path, the store before the manager that points to it, and the
  // clock before the time source that reads it. Destruction runs in reverse, so nothing outlives
  // what it points to.
  testing::QuietLog log_;
  testing::TempWritableDir dir_;
  testing::FakeHost storeHost_{dir_.path()};
  SaveFileKeys keys_ = SaveFileKeys::fromSettings();
  UserDefaultManager store_{&storeHost_, keys_};
  // 10:00 on 3 June 2024 at UTC+8, a time inside the allowed hours of the play-time test.
  engine::ManualClock clock_{1717380000};
  KVTime time_{&clock_};
  ConfigHost* host_ = nullptr;
  std::unique_ptr<OnlineParamManager> params_;
};

struct LookupCase {
  const char* key;
  std::optional<std::string> hostText;  // none: the host has no value ("null")
  bool asBool;
  // None means there is neither host text nor a default. A default comes back as a boolean, while
  // host text comes back as the untouched string.
  std::optional<Value> asText;
};

TEST_F(OnlineParamTest, HostTextElseDefault) {
  const LookupCase cases[] = {
      {"marqueeOpen", std::nullopt, true, Value(true)},
      {"showTestAd", std::nullopt, false, Value(false)},
      {"noSuchSwitch", std::nullopt, false, std::nullopt},
      {"quickAi", "T", true, Value("T")},
      {"foolAi", "yes", false, Value("yes")},
      {"marqueeOpen", "false", false, Value("false")},  // off even where the default is on
      {"marqueeOpen", "0", false, Value("0")},
      {"skipAdForHelpAndRevote", "1", true, Value("1")},
      {"recordFinalPhase", "TRUE", true, Value("TRUE")},
  };
  for (const LookupCase& c : cases) {
    // Clearing the map removes the previous row's text, and the init below drops its cached
    // answer. Without both, the later marqueeOpen rows would see the result of the first one.
    host_->config.clear();
    if (c.hostText) host_->config[c.key] = *c.hostText;
    params_->init();  // fresh caches
    EXPECT_EQ(params_->getBoolValue(std::string_view(c.key)), c.asBool) << c.key;
    EXPECT_EQ(params_->getNormalValue(std::string_view(c.key)), c.asText) << c.key;
  }
}

// Follows one switch through three questions: the first boolean read, the first text read, and the
// boolean read after the caches are emptied. The host's answer changes in between, so a stale
// result shows which cache gave it.
TEST_F(OnlineParamTest, EachLookupKindAsksTheHostOncePerSwitch) {
  host_->config["quickAi"] = "true";
  EXPECT_TRUE(params_->getBoolValue(kConfigQuickAi));
  host_->config["quickAi"] = "false";  // a change during the run is not seen
  EXPECT_TRUE(params_->getBoolValue(kConfigQuickAi));
  EXPECT_TRUE(params_->getBoolValueWithVersionCode(kConfigQuickAi));  // shares the boolean cache
  EXPECT_EQ(host_->asked["quickAi"], 1);

  EXPECT_TRUE(params_->getBoolValue(kConfigMarqueeOpen));  // "null" is cached too
  EXPECT_TRUE(params_->getBoolValue(kConfigMarqueeOpen));
  EXPECT_EQ(host_->asked["marqueeOpen"], 1);

  // The boolean cache still says true from the first answer, yet the text read goes to the host
  // and gets the newer "false". The two kinds can therefore disagree during one run.
  EXPECT_EQ(params_->getNormalValue(kConfigQuickAi), Value("false"));  // the text cache is its own
  EXPECT_EQ(host_->asked["quickAi"], 2);

  params_->initParams();  // empties the caches
  EXPECT_FALSE(params_->getBoolValue(kConfigQuickAi));
  EXPECT_EQ(host_->asked["quickAi"], 3);
}

TEST_F(OnlineParamTest, SwitchesWithoutTextReadOffUnlessReviewModeAsks) {
  EXPECT_FALSE(params_->getNormalValue(kConfigShenHeOpen));
  EXPECT_FALSE(params_->getBoolValue(kConfigShenHeOpen));
  EXPECT_FALSE(params_->getBoolValueWithVersionCode(kConfigShenHeOpen));
  // Review mode comes from the table literal, and only the version-code lookup takes it into
  // account here.
  params_->setOnlineParams(Value{{"onlineParams", "{shenhe = 1}"}});
  EXPECT_TRUE(params_->getBoolValueWithVersionCode(kConfigShenHeOpen));
  EXPECT_FALSE(params_->getBoolValue(kConfigAdOpen));
  EXPECT_TRUE(host_->asked.empty());
  // getValue returns the text "null" when the host has nothing, where getNormalValue would return
  // a default or none.
  EXPECT_EQ(params_->getValue(kConfigQuickAi), Value("null"));
}

TEST_F(OnlineParamTest, DebugOverrideWinsWithoutAskingAndIsNotCached) {
  debugOverride(Value{{"quickAi", "1"}, {"foolAi", false}});
  host_->config["marqueeOpen"] = "false";
  // In a release build the override is ignored, so the switch reads off and there is no test
  // value. The remaining checks need the override and are skipped there.
  EXPECT_EQ(params_->getBoolValue(kConfigQuickAi), !kIsRelease);
  EXPECT_EQ(params_->getTestValue(kConfigQuickAi).has_value(), !kIsRelease);
  if (kIsRelease) return;
  // The override table replaces the host as a whole: a switch it lacks falls to its default, true,
  // although the host says "false".
  EXPECT_TRUE(params_->getBoolValue(kConfigMarqueeOpen));  // absent: its default
  EXPECT_FALSE(params_->getBoolValue(kConfigFoolAi));
  EXPECT_EQ(params_->getNormalValue(kConfigQuickAi), Value("1"));
  EXPECT_FALSE(params_->getTestValue(std::string_view("noSuchSwitch")));
  EXPECT_TRUE(host_->asked.empty());

  store_.setValueForKey(kDebugOlineParamOpen, false);
  // The earlier read under the override gave true. Getting false now, with exactly one question to
  // the host, shows that the override's answer was not kept in the cache.
  EXPECT_FALSE(params_->getBoolValue(kConfigMarqueeOpen));  // now the host's "false"
  EXPECT_EQ(host_->asked["marqueeOpen"], 1);
}

TEST_F(OnlineParamTest, BoolWithStringKnowsSixTextsTheNumberOneAndTrue) {
  // Matching is exact: "tRUE" fails because case is not folded, and " 1" fails because blanks are
  // not trimmed. Numbers count only when equal to 1, so 1.0 passes and 2 does not.
  const std::pair<Value, bool> cases[] = {
      {"true", true},  {"t", true},    {"True", true},   {"T", true},     {"TRUE", true},
      {"1", true},     {1, true},      {1.0, true},      {true, true},    {"yes", false},
      {"false", false}, {"0", false},  {"tRUE", false},  {" 1", false},   {2, false},
      {0, false},      {false, false}, {nullptr, false}, {Value::array({1}), false},
  };
  for (const auto& [value, expected] : cases) {
    EXPECT_EQ(OnlineParamManager::boolWithString(value), expected) << value.dump();
  }
}

// A list has three forms. "0" accepts every version, even an empty one. A leading "-1" turns the
// rest into exclusions, so "-1,20501,20502" accepts 20503 and refuses 20501, while "-1" alone
// accepts nothing. Otherwise the list names the accepted versions, and a "-1" further back has no
// special effect.
TEST(OnlineParamVersionList, IsContainValue) {
  struct Case {
    std::optional<std::string_view> list;
    const char* version;
    bool expected;
  };
  const Case cases[] = {
      {"0", "20501", true},
      {"0", "", true},
      {"-1", "20501", false},
      {"", "20501", false},
      {std::nullopt, "20501", false},
      {"-1,20501,20502", "20501", false},
      {"-1,20501,20502", "20502", false},
      {"-1,20501,20502", "20503", true},
      {"20501,20502", "20502", true},
      {"20501,20502", "20501", true},
      {"20501,20502", "20503", false},
      {"20501,-1", "20503", false},
      {"20501", "2050", false},  // whole items only
      {"-1", "-1", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OnlineParamManager::isContainValue(c.list, c.version), c.expected)
        << c.list.value_or("<none>") << " / " << c.version;
  }
}

TEST_F(OnlineParamTest, StoredTablesSurviveARestart) {
  const std::string path = dir_.file(std::string(kOnlineConfigFileName));
  // Saving is deferred to the director's timers, so the file appears only after time has run.
  testing::runFor(0.2);
  EXPECT_TRUE(testing::exists(path));  // a first run writes an empty record

  // The server path is set before the save because it is recorded along with the tables; the
  // second manager reads it back.
  launchGlobals().srvPath = "dev";
  params_->saveParams(5, Value{{"withdraw_opt", {1, 2}}, {"pay_opt", {3}}});
  EXPECT_EQ(params_->getVerNum(), 5);
  EXPECT_EQ(params_->getCwdOptDatas(), Value::array({1, 2}));
  testing::runFor(0.2);

  // A second manager over the same folder and keys plays the restarted app. The wait above it is
  // needed, or it would load the record from before the save.
  OnlineParamManager again(&store_, &storeHost_, keys_, &time_);
  again.init();
  EXPECT_EQ(again.getVerNum(), 5);
  EXPECT_EQ(again.getSrvPath(), "dev");
  EXPECT_EQ(again.getPayOptDatas(), Value::array({3}));
}

// The self-check is destructive for the tables: version 9 becomes 1 and pay_opt is gone. Only the
// debug channel is put back to 42.
TEST_F(OnlineParamTest, SelfCheckReplacesTheTablesAndRestoresTheChannel) {
  store_.setValueForKey(kDebugChannelId, 42);
  params_->saveParams(9, Value{{"pay_opt", {1}}});
  params_->test();
  EXPECT_EQ(store_.getValueForKey(kDebugChannelId), 42);
  EXPECT_EQ(params_->getVerNum(), 1);
  EXPECT_FALSE(params_->getOnlineParam().contains("pay_opt"));
}

TEST_F(OnlineParamTest, DecisionsAreNoneUntilTablesAreApplied) {
  EXPECT_FALSE(params_->isAdOpen());
  EXPECT_FALSE(params_->isRdOpen());
  EXPECT_FALSE(params_->getAttestLevel());
  // Without tables the limit is 0, the same answer as for a player still within the allowed time.
  EXPECT_EQ(params_->getPlayTimeLimit(), 0);
}

// One rule table with the decisions it must lead to. The literal is a Lua table as text, and
// guideOff is a plain list of channels in which -1 stands for all of them.
struct RuleCase {
  const char* name;
  const char* literal;
  Value guideOff;
  // When set to 1, a match in rdOff2 no longer switches rd off, while a match in rdOff still does.
  std::optional<int> touched;
  const char* area;
  bool sdk, splash, rd, guide;
  int attest, tlimit;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure
// instead of the raw bytes.
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << c.name;
}

class OnlineRulesTest : public OnlineParamTest, public ::testing::WithParamInterface<RuleCase> {};

// A type 2 rule needs all its conditions, other types need one. In splash_either channel 9 misses
// 7, but version -1 matches any, so the splash is off. For levels the first matching rule wins: in
// tlimit_everywhere_first_wins the first rule misses on channel 1 but matches on its nationwide
// area, so the level is 3 and the later 4 is not reached.
TEST_P(OnlineRulesTest, ChannelVersionAndAreaRules) {
  const RuleCase& c = GetParam();
  host_->channel = 7;
  host_->version = "1.0.3";
  params_->setOnlineParams(Value{{"onlineParams", c.literal}, {"guideOff", c.guideOff}}, c.touched, c.area);
  EXPECT_EQ(params_->isSdkOpen(), c.sdk);
  EXPECT_EQ(params_->isSplashOpen(), c.splash);
  // The splash decision is also written to the launch state, so both places must agree.
  EXPECT_EQ(appToLaunch().storedValue("splashOpen"), Value(c.splash));
  EXPECT_EQ(params_->isRdOpen(), c.rd);
  EXPECT_EQ(params_->isStartGuideOpen(), c.guide);
  // No case carries a rule for ads, so this stays on throughout.
  EXPECT_EQ(params_->isAdOpen(), true);
  EXPECT_EQ(params_->getAttestLevel(), c.attest);
  EXPECT_EQ(params_->getTLimitLevel(), c.tlimit);
}

// The last argument names each instance after its case. GoogleTest needs these names to be unique
// and free of blanks and punctuation, so a new case must follow that.
INSTANTIATE_TEST_SUITE_P(
    Rules, OnlineRulesTest,
    ::testing::Values(
        RuleCase{"nothing", "{}", Value::array(), std::nullopt, "未知", true, true, true, true, 1, 1},
        RuleCase{"unparsable", "{sdkOff = os.exit()}", Value::array({3}), std::nullopt, "未知", true,
                 true, true, true, 1, 1},
        RuleCase{"guide_all", "{}", Value::array({-1}), std::nullopt, "未知", true, true, true, false, 1, 1},
        RuleCase{"guide_mine", "{}", Value::array({3, 7}), std::nullopt, "未知", true, true, true, false, 1, 1},
        // type 2 needs channel and version; other types either
        RuleCase{"sdk_both", R"({sdkOff = {{type = 2, channel = {7}, ver = {"1.0.3"}}}})", Value::array(),
                 std::nullopt, "", false, true, true, true, 1, 1},
        RuleCase{"sdk_both_wrong_ver", R"({sdkOff = {{type = 2, channel = {7}, ver = {"1.0.4"}}}})",
                 Value::array(), std::nullopt, "", true, true, true, true, 1, 1},
        RuleCase{"splash_either", R"({splashOff = {{type = 1, channel = {9}, ver = {-1}}}})",
                 Value::array(), std::nullopt, "", true, false, true, true, 1, 1},
        RuleCase{"rd_off2", R"({rdOff2 = {{type = 1, channel = {-1}, ver = {}}}})", Value::array(),
                 std::nullopt, "", true, true, false, true, 1, 1},
        RuleCase{"rd_off2_touched", R"({rdOff2 = {{type = 1, channel = {-1}, ver = {}}}})",
                 Value::array(), 1, "", true, true, true, true, 1, 1},
        RuleCase{"rd_off_touched", R"({rdOff = {{type = 1, channel = {7}, ver = {}}}})", Value::array(),
                 1, "", true, true, false, true, 1, 1},
        RuleCase{"attest_province",
                 R"({attests = {{type = 2, channel = {-1}, area = {"广东省"}, level = 2}}})",
                 Value::array(), std::nullopt, "中国广东省深圳市", true, true, true, true, 2, 1},
        RuleCase{"attest_unknown_area",
                 R"({attests = {{type = 2, channel = {-1}, area = {"广东省"}, level = 2}}})",
                 Value::array(), std::nullopt, "未知", true, true, true, true, 1, 1},
        RuleCase{"tlimit_everywhere_first_wins",
                 R"({tlimits = {{type = 1, channel = {1}, area = {"全国"}, level = 3},
                               {type = 1, channel = {7}, area = {}, level = 4}}})",
                 Value::array(), std::nullopt, "", true, true, true, true, 1, 3},
        RuleCase{"level_zero_reads_one", R"({attests = {{type = 1, channel = {7}, area = {}, level = 0}}})",
                 Value::array(), std::nullopt, "", true, true, true, true, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The time is in Unix seconds and the played time in seconds. Expected 0 means play may go on, 3
// means the hour is outside the allowed range, and 4 means the day's time is used up.
struct PlayCase {
  std::int64_t now;
  std::int64_t played;
  int expected;
};

TEST_F(OnlineParamTest, PlayTimeLimitReadsHoursAndDatesAtUtc8) {
  testing::ProcessZone zone("America/New_York");  // the device zone must not matter
  // The first time limit, 3600, is for normal days and the second, 7200, for holidays. So 5000
  // seconds pass on 10-01 but give 4 on 06-03.
  params_->setOnlineParams(
      Value{{"onlineParams", R"({holidays = {"10-01"}, hourLimit = {8, 22}, timeLimit = {3600, 7200}})"}});
  const PlayCase cases[] = {
      {1727713800, 0, 3},     // 00:30 at UTC+8 (12:30 in New York)
      {1727755200, 5000, 0},  // 12:00 on 10-01: the holiday limit
      {1727755200, 8000, 4},
      {1717380000, 3000, 0},  // 10:00 on 06-03: the normal limit
      {1717380000, 5000, 4},
      {1727883000, 0, 3},     // 23:30 on 10-02
  };
  for (const PlayCase& c : cases) {
    clock_.set(static_cast<double>(c.now));
    // The played time is captured by value, because the manager keeps the function after the table
    // of cases has gone out of scope.
    params_->setPlayTimeSource([played = c.played] { return played; });
    EXPECT_EQ(params_->getPlayTimeLimit(), c.expected) << c.now << " " << c.played;
  }
}

class FetchTest : public OnlineParamTest, public MsgTarget {
 protected:
  void SetUp() override {
    services.build();
    OnlineParamTest::SetUp();
    // Nothing goes over the network: the request is recorded and its callback kept until reply is
    // called. Only the newest callback is held.
    params_->setHttpSender([this](engine::net::HttpRequest request,
                                  std::function<void(const engine::net::HttpResponse&)> done) {
      requests_.push_back(std::move(request));
      pending_ = std::move(done);
    });
    regMsg(*this, [this](const MsgEvent& e) { codes_.push_back(e.msg()["code"].get<int>()); },
           "responseOnlineConfig");
  }
  // Needs a request sent beforehand. The callback is moved out before it runs, so a request made
  // from inside it could store its own callback without overwriting the one being executed.
  void reply(int status, std::string body) {
    engine::net::HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    auto done = std::move(pending_);
    done(response);
  }

  std::vector<engine::net::HttpRequest> requests_;
  std::function<void(const engine::net::HttpResponse&)> pending_;
  std::vector<int> codes_;
  app::testing::TestServices services;
};

TEST_F(FetchTest, AGoodReplyIsStoredAndBroadcast) {
  launchGlobals().paramHttpUrl = "http://127.0.0.1:9/pdenv";
  EXPECT_TRUE(params_->requestOnlineConfig(12));
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].method, "GET");
  EXPECT_EQ(requests_[0].url, "http://127.0.0.1:9/pdenv/data/GameConfigs12.json");

  // The body must be encoded with the same salt the manager decodes with; plain JSON is treated as
  // a failure, as the next test shows.
  reply(200, engine::keyedByteEncode(R"({"pay_opt":[1]})", Keys::shared().gameMd5Salt()));
  EXPECT_EQ(codes_, std::vector<int>{200});
  EXPECT_EQ(params_->getVerNum(), 12);
  // The stored tables are the decoded reply plus a time entry, which is 0 here.
  EXPECT_EQ(params_->getOnlineParam(), (Value{{"pay_opt", {1}}, {"time", 0}}));
}

TEST_F(FetchTest, FailuresKeepTheStoredTables) {
  params_->saveParams(3, Value{{"pay_opt", {9}}});
  const std::pair<int, std::string> cases[] = {
      {500, ""}, {0, ""}, {404, "x"}, {200, "not encoded json"}, {206, ""},
  };
  std::vector<int> expected;
  for (const auto& [status, body] : cases) {
    params_->requestOnlineConfig(4);
    reply(status, body);
    // A status from 200 to 206 with an unusable body is broadcast as 201, any other status as 202.
    // So 206 with an empty body gives 201 and 404 gives 202.
    expected.push_back(status >= 200 && status <= 206 ? 201 : 202);
  }
  EXPECT_EQ(codes_, expected);
  // Version 4 was requested each time, but the version moves only with a good reply, so 3 stays
  // together with its tables.
  EXPECT_EQ(params_->getVerNum(), 3);
  EXPECT_EQ(params_->getPayOptDatas(), Value::array({9}));
}

TEST_F(FetchTest, AReplyAfterTheStoreIsGoneIsDropped) {
  params_->requestOnlineConfig(1);
  // The fixture still holds the callback after the manager is destroyed. Running it must neither
  // touch the dead manager nor broadcast, and the listener is still registered to notice if it
  // did.
  params_.reset();
  reply(200, engine::keyedByteEncode("{}", Keys::shared().gameMd5Salt()));
  EXPECT_TRUE(codes_.empty());
}

}  // namespace
}  // namespace app
