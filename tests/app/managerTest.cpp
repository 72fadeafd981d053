/*
 * Checks the registry behind gMgr(): managers are made on first request from a registered path,
 * kept until cleared, and refused when the type does not match. Small fake managers count their
 * constructions or write to one shared call log, so the tests can check how often and in what
 * order the registry calls them. A second group feeds configuration tables through a fake launcher
 * or a stored, encoded file and reads them back as tables and as decoded parameters. The registry,
 * the launcher and the launch globals outlive a single test, so the fixture resets them before and
 * after.
 */
#include "src/app/manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/crypto/ByteTransform.h"
#include "engine/platform/FileUtils.h"
#include "src/app/AppToLaunch.h"
#include "src/app/configs/Keys.h"
#include "src/app/models/sensitive/SensitiveWordManager.h"
#include "src/app/utils/OnlineParamManager.h"
#include "tests/app/ServicesTestSupport.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

using Value = Manager::Value;

// One log shared by the fakes, so calls on different managers can be compared as one sequence.
std::vector<std::string>& calls() {
  static std::vector<std::string> log;
  return log;
}

// A plain class without ManagerBase; the registry still runs its init and clear. The static made
// counts constructions over all instances, while inits belongs to one instance, so a repeated init
// on a kept manager can be told from a newly made manager.
struct Counted {
  static inline int made = 0;
  int inits = 0;
  Counted() { ++made; }
  void init() { ++inits; }
  void clear() { calls().push_back("clear"); }
};

// Has neither init nor clear, and stands for a type that does not match the registered one.
struct Other {};

// Asks the registry for another manager while it initialises.
struct Nesting {
  Counted* inner = nullptr;
  void init() { inner = gMgr().getManager<Counted>("test.Counted"); }
};

class PublishManager : public ManagerBase {
 public:
  explicit PublishManager(std::string name) : name_(std::move(name)) {}
  void init() override { calls().push_back(name_ + ".init"); }
  void initPublishListener() override { calls().push_back(name_ + ".initPublish"); }
  void clearPublishListener() override { calls().push_back(name_ + ".clearPublish"); }

 private:
  std::string name_;
};

// addManagerModule receives a type and no constructor arguments, so the name goes in as a template
// argument and the class stays default constructible.
template <const char* Name>
struct NamedPublish : PublishManager {
  NamedPublish() : PublishManager(Name) {}
};
constexpr char kSignName[] = "sign";
constexpr char kGameName[] = "game";

class FakeLauncher : public AppToLaunch {
 public:
  std::optional<LaunchValue> getGameParam() override { return tables; }
  LaunchValue getSdkConfig() override { return sdk; }
  // An empty optional means the launcher has no tables, which sends the manager to the stored
  // file.
  std::optional<LaunchValue> tables;
  LaunchValue sdk = LaunchValue::object();
};

class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    services.build();
    gMgr().reset();
    // The log and the count are emptied after the reset, so whatever the reset adds to them does
    // not reach the test.
    calls().clear();
    Counted::made = 0;
    resetLaunchGlobals();
    auto launcher = std::make_unique<FakeLauncher>();
    // The raw pointer is taken before ownership moves away; it lets a test change the launcher's
    // answers while it is installed.
    launcher_ = launcher.get();
    setAppToLaunch(std::move(launcher));
  }
  void TearDown() override {
    gMgr().reset();
    setAppToLaunch(nullptr);
    resetLaunchGlobals();
    engine::Director::getInstance().reset();
  }

  // The launcher's stored tables file for data version `ver`, encoded as the server sends it.
  void writeStoredConfigs(int ver, const std::string& text) {
    // The version picks the file name: 3 gives GameConfigs/GameConfigs3.json. It is set here so
    // that the manager looks for the file just written.
    launchGlobals().dataVerNum = ver;
    engine::FileUtils::getInstance().createDirectory(dir_.path() + "GameConfigs");
    testing::writeRaw(dir_.file("GameConfigs/GameConfigs" + std::to_string(ver) + ".json"),
                      engine::keyedByteEncode(text, Keys::shared().gameMd5Salt()));
  }

  testing::TempWritableDir dir_;
  FakeLauncher* launcher_ = nullptr;
  app::testing::TestServices services;
};

TEST_F(ManagerTest, MakesAManagerOnceAndAFreshOneAfterClearing) {
  gMgr().addManagerModule<Counted>("test.Counted");
  Counted* first = gMgr().getManager<Counted>("test.Counted");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(gMgr().getManager<Counted>("test.Counted"), first);
  EXPECT_EQ(first->inits, 1);
  EXPECT_EQ(Counted::made, 1);

  gMgr().clearManager("test.Counted");
  EXPECT_EQ(calls(), std::vector<std::string>{"clear"});
  EXPECT_FALSE(gMgr().hasManager("test.Counted"));
  Counted* second = gMgr().getManager<Counted>("test.Counted");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->inits, 1);
  // The count shows that a new object was made. Comparing addresses would not, since freed memory
  // can be handed out again.
  EXPECT_EQ(Counted::made, 2);

  gMgr().clearManager("test.Nothing");  // nothing cached: nothing happens
}

TEST_F(ManagerTest, APathWithoutModuleGivesNoneAndCachesNothing) {
  EXPECT_EQ(gMgr().getManager<Counted>("app.models.message.MessageManager"), nullptr);
  EXPECT_FALSE(gMgr().hasManager("app.models.message.MessageManager"));
  // A later request tries again.
  gMgr().addManagerModule<Counted>("app.models.message.MessageManager");
  EXPECT_NE(gMgr().getManager<Counted>("app.models.message.MessageManager"), nullptr);
}

TEST_F(ManagerTest, AManagerOfAnotherTypeIsNotHandedOut) {
  gMgr().addManagerModule<Counted>("test.Counted");
  EXPECT_EQ(gMgr().getManager<Other>("test.Counted"), nullptr);
  // The type is checked before anything is built, so a mismatch constructs no Counted.
  EXPECT_EQ(Counted::made, 0);
  // Built-in paths keep their type, so their getters always have a manager.
  EXPECT_FALSE(gMgr().addManagerModule<Other>(ManagerPath::kSensitiveWord));
  SensitiveWordManager& words = gMgr().getSensitiveWordManager();
  EXPECT_EQ(&gMgr().getSensitiveWordManager(), &words);
}

TEST_F(ManagerTest, TheOnlineParameterStoreIsTheRegistrysOwn) {
  OnlineParamManager& params = gParamsManager();
  EXPECT_EQ(&gMgr().getOnlineParamManager(), &params);
  EXPECT_EQ(&gOnlineParamMgr(), &params);
  testing::runFor(0.2);  // its init opened the stored file, which a first run writes
  EXPECT_TRUE(testing::exists(engine::FileUtils::getInstance().getWritablePath() + "zq_ol1001.data"));
}

TEST_F(ManagerTest, CreationMayNest) {
  gMgr().addManagerModule<Counted>("test.Counted");
  gMgr().addManagerModule<Nesting>("test.Nesting");
  Nesting* outer = gMgr().getManager<Nesting>("test.Nesting");
  ASSERT_NE(outer, nullptr);
  // The inner request runs while the outer manager is still inside init. It must leave the inner
  // manager cached, so that this later request finds the same object.
  EXPECT_EQ(outer->inner, gMgr().getManager<Counted>("test.Counted"));
  EXPECT_EQ(outer->inner->inits, 1);
}

TEST_F(ManagerTest, PublishListenersGoToThePublishManagersInOrder) {
  // The user manager's subsystem is not in this build; its place is skipped.
  gMgr().addManagerModule<NamedPublish<kGameName>>(ManagerPath::kGame);
  gMgr().addManagerModule<NamedPublish<kSignName>>(ManagerPath::kSign);
  // The game manager was registered first, yet sign is called first: the order is the registry's
  // own. Managers not yet made are created on the way, with init just before the listener starts.
  gMgr().initPublishListener();
  EXPECT_EQ(calls(), (std::vector<std::string>{"sign.init", "sign.initPublish", "game.init",
                                               "game.initPublish"}));
  calls().clear();
  gMgr().clearPublishListener();
  // No init appears here, because both managers were already made by the previous pass.
  EXPECT_EQ(calls(), (std::vector<std::string>{"sign.clearPublish", "game.clearPublish"}));
}

// ---- configuration tables ----

struct ConfigCase {
  const char* name;
  std::optional<std::string> fileText;  // none: no stored file
  std::optional<std::string> tableJson;  // the "setting" table expected, none for no table
};

void PrintTo(const ConfigCase& c, std::ostream* os) {
  *os << c.name;
}

class ConfigSourceTest : public ManagerTest, public ::testing::WithParamInterface<ConfigCase> {};

TEST_P(ConfigSourceTest, ReadsTheStoredFileWhenTheLauncherHasNoTables) {
  const ConfigCase& c = GetParam();
  // Without a file text nothing is written. That differs from the empty case, where a file exists
  // but was made from an empty text.
  if (c.fileText) writeStoredConfigs(3, *c.fileText);
  const Value* table = gMgr().getConfigs("setting");
  if (c.tableJson) {
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(*table, Value::parse(*c.tableJson));
  } else {
    EXPECT_EQ(table, nullptr);
    // Every reader copes with no table.
    EXPECT_EQ(gMgr().getSettingParam("match", "amount_chess_a_counts", Value::array({1, 2})),
              Value::array({1, 2}));
  }
  EXPECT_EQ(gMgr().getConfigs("no_such_table"), nullptr);
}

// The lambda turns the case name into the test's suffix, so names may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, ConfigSourceTest,
    ::testing::Values(ConfigCase{"good", R"({"setting":[{"id":"a","value":"{}"}]})",
                                 R"([{"id":"a","value":"{}"}])"},
                      ConfigCase{"missing", std::nullopt, std::nullopt},
                      ConfigCase{"corrupt", "{\"setting\":[", std::nullopt},
                      ConfigCase{"not_a_map", "[1,2,3]", std::nullopt},
                      ConfigCase{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManagerTest, TheLauncherTablesWinAndTheTablesAreFixedForTheRun) {
  writeStoredConfigs(3, R"({"level":[1]})");
  launcher_->tables = Value{{"level", {2}}};
  // The first call picks the source and keeps the result: with 1 in the file and 2 from the
  // launcher it gives 2, and the later 3 is ignored.
  ASSERT_NE(gMgr().getConfigs("level"), nullptr);
  EXPECT_EQ(*gMgr().getConfigs("level"), Value::array({2}));
  launcher_->tables = Value{{"level", {3}}};
  EXPECT_EQ(*gMgr().getConfigs("level"), Value::array({2}));
}

TEST_F(ManagerTest, NoTablesAtTheFirstCallStayNoTables) {
  EXPECT_EQ(gMgr().getConfigs("sign"), nullptr);
  // Both sources are filled after the first call found nothing. The answer stays null, so a failed
  // load is kept just like a successful one.
  writeStoredConfigs(0, R"({"sign":[1]})");
  launcher_->tables = Value{{"sign", {1}}};
  EXPECT_EQ(gMgr().getConfigs("sign"), nullptr);
}

TEST_F(ManagerTest, StoredPathHoldsTheDataVersionAfterADoubledSlash) {
  launchGlobals().dataVerNum = 12;
  EXPECT_EQ(Manager::storedConfigsPath(),
            engine::FileUtils::getInstance().getWritablePath() + "/GameConfigs/GameConfigs12.json");
}

struct ParamCase {
  const char* id;
  const char* key;
  Value fallback;
  Value expected;
};

TEST_F(ManagerTest, SettingAndClientParamsDecodeRowsAndFallBackOnFalse) {
  // The value column is JSON text inside a JSON string, so a parameter is decoded twice: once with
  // the table, once for its row.
  launcher_->tables = Value::parse(R"({
    "setting": [
      {"id": "match", "value": "{\"d_rc_task_amount_max_total\": 50, \"amount_chess_a_counts\": false}"},
      {"id": "amount_box", "value": "{\"recover_time\": 100}"},
      {"id": "amount_box", "value": "{\"recover_time\": 3600}"},
      {"id": "task", "value": "not json"},
      {"id": "sign_activity", "value": "{\"inside_ct\": 0}"}
    ],
    "client_param": [
      {"id": "rdforce", "value": "{\"isOpen\": true, \"chbc\": [3]}"}
    ]})");
  const ParamCase settings[] = {
      {"match", "d_rc_task_amount_max_total", 100, 50},
      {"match", "amount_chess_a_counts", Value::array({1, 2}), Value::array({1, 2})},  // stored false
      {"match", "d_rc_delay_amount_max_total", 0, 0},
      {"amount_box", "recover_time", 7200, 3600},  // the later row wins
      {"task", "activity_reg_expire_sec", 0, 0},   // a row that does not decode is skipped
      {"sign_activity", "inside_ct", 5, 0},        // 0 is a value, only false falls back
      {"withdraw_activity", "wd_amount_limit", 100, 100},
      {"rdforce", "isOpen", false, false},  // client rows are not settings
  };
  for (const ParamCase& c : settings) {
    EXPECT_EQ(gMgr().getSettingParam(c.id, c.key, c.fallback), c.expected) << c.id << "." << c.key;
  }
  EXPECT_EQ(gMgr().getClientParam("rdforce", "isOpen", false), true);
  EXPECT_EQ(gMgr().getClientParam("rdforce", "chbc", Value::array()), Value::array({3}));
  EXPECT_EQ(gMgr().getClientParam("tiecfg", "agree", Value::array()), Value::array());
  // The setting row holds 50 for this key, so getting 1 shows that client lookups do not reach
  // into the settings.
  EXPECT_EQ(gMgr().getClientParam("match", "d_rc_task_amount_max_total", 1), 1);
}

TEST_F(ManagerTest, SdkConfigIsTakenOnceTheLauncherHasOne) {
  // An empty config is not kept, so the launcher is asked again and the next call picks up "a".
  // From then on the kept config answers, and "b" is not seen.
  EXPECT_EQ(gMgr().getSdkConfig(), Value::object());
  launcher_->sdk = Value{{"channels", {5}}, {"adId", "a"}};
  EXPECT_EQ(gMgr().getSdkConfig()["adId"], "a");
  launcher_->sdk = Value{{"adId", "b"}};
  EXPECT_EQ(gMgr().getSdkConfig()["adId"], "a");
}

}  // namespace
}  // namespace app
