/*
 * Checks how alert rows are built from a downloaded table and how their texts are filled in.
 * Tables come from a fake launcher, and rows can also be set directly to test filling alone. The
 * manager keeps its map once built and hands out copies of rows, so the tests look for text left
 * over between calls and for later tables leaking in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/AppToLaunch.h"
#include "src/app/manager.h"
#include "src/app/models/alert/AlertManager.h"
#include "tests/app/ServicesTestSupport.h"

namespace app::testing {
namespace {

using Json = nlohmann::ordered_json;

// A launcher that downloaded exactly these tables.
struct TableLauncher : AppToLaunch {
  // Inside the initialiser the parameter hides the member of the same name, so it is the parameter
  // that is moved from.
  explicit TableLauncher(Json tables) : tables(std::move(tables)) {}
  std::optional<LaunchValue> getGameParam() override { return tables; }
  Json tables;
};

class AlertManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { services.build(); }
  // Launcher and registry outlive a single test, so both are cleared to keep one test's table from
  // reaching the next.
  void TearDown() override {
    setAppToLaunch(nullptr);
    gMgr().reset();
  }
  // The registry is reset after the launcher is replaced, so a manager fetched through it
  // afterwards is built from the new table. A manager a test made itself is not touched.
  static void useTables(Json tables) {
    setAppToLaunch(std::make_unique<TableLauncher>(std::move(tables)));
    gMgr().reset();
  }
  // A manager holding one row of id 7 with this message as its template.
  static void useTemplate(AlertManager& manager, const std::string& msg) {
    // Sets msg and tmpMsg alike, as the build from a table does; filling reads the template and
    // writes the message.
    manager.setAlertDataDict({{7, Json{{"id", 7}, {"msg", msg}, {"tmpMsg", msg}, {"rightBtnIcon", "确定"}}}});
  }
  static std::string msgOf(const std::optional<Json>& row) {
    // The marker tells an absent row from a row whose message is empty.
    return row ? row->at("msg").get<std::string>() : std::string("<none>");
  }
  app::testing::TestServices services;
};

// Keys and values are taken literally, and a value put in is not searched again: with v set to
// "#v#", "#v##v#" comes out unchanged instead of growing. Angle brackets are replaced in values
// only, so the markup of the template itself survives. Parameters that are an array fill nothing.
TEST_F(AlertManagerTest, FillReplacesEveryPlaceholderLiterally) {
  struct Case {
    const char* label;
    std::string tmpl;
    Json params;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"two keys", "#a##b#", {{"a", 1}, {"b", "x"}}, "1x"},
      {"every occurrence", "#n# and #n#", {{"n", "k"}}, "k and k"},
      {"unknown key stays", "#a# #zz#", {{"a", "v"}}, "v #zz#"},
      {"whole number", "#n#", {{"n", 12}}, "12"},
      {"half", "#n#", {{"n", 0.5}}, "0.5"},
      {"shortest round trip", "#n#", {{"n", 0.1 + 0.2}}, "0.30000000000000004"},
      {"whole float", "#n#", {{"n", 3.0}}, "3"},
      {"negative", "#n#", {{"n", -40}}, "-40"},
      {"boolean", "#b#", {{"b", true}}, "true"},
      {"key is no pattern", "#a.b# #a+b#", {{"a.b", "dot"}}, "dot #a+b#"},
      {"value is no pattern", "#v#", {{"v", "$1 \\1 #v#"}}, "$1 \\1 #v#"},
      {"value holding its own key is not filled again", "#v##v#", {{"v", "#v#"}}, "#v##v#"},
      {"markup in a value is escaped", "<div>#name#</div>", {{"name", "<img src=\"x.png\"/>"}},
       "<div>\xEF\xBC\x9Cimg src=\"x.png\"/\xEF\xBC\x9E</div>"},
      {"no parameters record", "#a#", Json::array({1}), "#a#"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AlertManager::fillTemplate(c.tmpl, c.params), c.expected) << c.label;
  }
}

TEST_F(AlertManagerTest, EveryCallFillsAFreshCopyOfTheTemplate) {
  AlertManager manager;
  useTemplate(manager, "#a##b#");
  EXPECT_EQ(msgOf(manager.getAlertData(7, {{"a", 1}, {"b", "x"}})), "1x");
  // Refilled from the template: b is not left over from the first call.
  EXPECT_EQ(msgOf(manager.getAlertData(7, {{"a", 2}})), "2#b#");
  // Without parameters the template itself, not the last filled text.
  EXPECT_EQ(msgOf(manager.getAlertData(7)), "#a##b#");

  // Changing a returned row leaves the table alone (the network error sets errMsg on it).
  std::optional<Json> row = manager.getAlertData(7);
  ASSERT_TRUE(row);
  (*row)["errMsg"] = "code=300";
  (*row)["msg"] = "changed";
  std::optional<Json> again = manager.getAlertData(7);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->contains("errMsg"));
  EXPECT_EQ(again->at("msg"), "#a##b#");
  EXPECT_EQ(again->at("rightBtnIcon"), "确定");
}

// An absent id gives nothing even when parameters come with it.
TEST_F(AlertManagerTest, MissingRowsAndAbsentIdsGiveNothing) {
  AlertManager manager;
  useTemplate(manager, "x");
  EXPECT_FALSE(manager.getAlertData(8));
  EXPECT_FALSE(manager.getAlertData(std::nullopt));
  EXPECT_FALSE(manager.getAlertData(std::nullopt, {{"a", 1}}));
}

// Six entries leave three rows, ids 1, 6 and 9: the string and the row without an id are skipped,
// and the two rows with id 6 become one.
TEST_F(AlertManagerTest, TheMapIsBuiltFromTheServerTableOnce) {
  useTables({{"alert_config",
              Json::array({Json{{"id", 1}, {"msg", "退出游戏？"}, {"rightBtnIcon", "确定"}},
                           Json{{"id", 6}, {"msg", "first"}},
                           "not a row",
                           Json{{"msg", "no id"}},
                           Json{{"id", 6}, {"msg", "网络异常 #why#"}},
                           Json{{"id", 9}}})}});
  AlertManager manager;
  const AlertManager::Dict& dict = manager.getAlertDataDict();
  ASSERT_EQ(dict.size(), 3u);
  EXPECT_EQ(dict.at(1).at("tmpMsg"), "退出游戏？");
  EXPECT_EQ(dict.at(6).at("msg"), "网络异常 #why#") << "the later row with an id wins";
  EXPECT_FALSE(dict.at(9).contains("tmpMsg")) << "a row without a message has no template";
  EXPECT_EQ(msgOf(manager.getAlertData(6, {{"why", "code=300"}})), "网络异常 code=300");

  // Built once: a new table later in the run changes nothing.
  useTables({{"alert_config", Json::array({Json{{"id", 2}, {"msg", "other"}}})}});
  // The manager is local, so resetting the registry did not replace it; the size of 3 comes from
  // the map it already holds.
  EXPECT_EQ(manager.getAlertDataDict().size(), 3u);
}

// An empty result counts as built too; otherwise the table arriving late would be picked up here.
TEST_F(AlertManagerTest, AnAbsentTableIsAnEmptyMapThatIsNotRebuilt) {
  useTables(Json::object());
  AlertManager manager;
  EXPECT_TRUE(manager.getAlertDataDict().empty());
  EXPECT_FALSE(manager.getAlertData(1));
  useTables({{"alert_config", Json::array({Json{{"id", 1}, {"msg", "late"}}})}});
  EXPECT_TRUE(manager.getAlertDataDict().empty());
}

TEST_F(AlertManagerTest, TheRegistryHandsOutOneManager) {
  useTables({{"alert_config", Json::array({Json{{"id", 1}, {"msg", "m"}}})}});
  AlertManager& first = getAlertManager();
  // Compares addresses, since a second manager with equal content would build its own map.
  EXPECT_EQ(&first, &getAlertManager());
  EXPECT_TRUE(first.getAlertData(1));
}

}  // namespace
}  // namespace app::testing
