/*
 * Checks the JSON record builders, the debug dump, the scrolling text box and the label that types
 * its text one character at a time. Two small record types cover both ways an entry becomes an
 * object: a constructor that takes what it gets, and a create that may answer null. The typing
 * tests in the fixture move time only through the Director, so their label has to be in the
 * running scene before a step counts. The log and the Director are shared by the whole process,
 * which is why the tests that use them reset them.
 */
#include "src/app/ex/GlobalHelpers3.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/utils/AppLog.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app::ex {
namespace {

using Data = nlohmann::ordered_json;

// Built by its constructor.
struct Plain {
  // A missing id falls back to 0, so {"x": 1} still makes a record. The JSON library's value()
  // throws on anything but an object, so entries for this type must be objects.
  explicit Plain(const Data& d) : id(d.value("id", 0)) {}
  int id;
  Data toTable() const { return {{"id", id}}; }
};

// Built by create, which refuses entries without an id.
struct Picky {
  int id = 0;
  static std::unique_ptr<Picky> create(const Data& d) {
    // Null is how an entry is refused. The list and map builders drop it instead of storing it.
    if (!d.is_object() || !d.contains("id")) return nullptr;
    auto p = std::make_unique<Picky>();
    p->id = d["id"];
    return p;
  }
  // The data-record base spells it so.
  Data totable() const { return {{"picky", id}}; }
};

TEST(RecordBuilders, ListsGiveNoneForEmptyOrNonLists) {
  // An empty array gives no list at all, the same answer as null or a number. newMap differs here:
  // an empty object gives it an empty map.
  for (const Data& notAList : {Data(), Data(3), Data("x"), Data::array(), Data::object(), Data({{"id", 1}})}) {
    EXPECT_FALSE(newList<Plain>(notAList).has_value()) << notAList.dump();
  }
}

TEST(RecordBuilders, ListsKeepOrderAndSkipRefusedEntries) {
  // The middle entry has no id. Plain keeps it with id 0, so the size is 3; Picky refuses it, so
  // the size is 2 and id 1 moves up to index 1.
  Data data = Data::parse(R"([{"id": 3}, {"x": 1}, {"id": 1}])");
  auto plain = newList<Plain>(data);
  ASSERT_TRUE(plain);
  ASSERT_EQ(plain->size(), 3u);  // the constructor never refuses
  EXPECT_EQ((*plain)[1]->id, 0);

  auto picky = newList<Picky>(data);
  ASSERT_TRUE(picky);
  ASSERT_EQ(picky->size(), 2u);
  EXPECT_EQ((*picky)[0]->id, 3);
  EXPECT_EQ((*picky)[1]->id, 1);

  // Every entry refused is still a list, only an empty one.
  auto none = newList<Picky>(Data::parse(R"([1, 2])"));
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
}

TEST(RecordBuilders, MapsGiveAnEmptyMapForAnEmptyMap) {
  auto empty = newMap<Plain>(Data::object());
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->empty());
  // An empty array does not pass for an empty map, even though both hold nothing.
  for (const Data& notAMap : {Data(), Data(3), Data::array(), Data::parse("[{\"id\": 1}]")}) {
    EXPECT_FALSE(newMap<Plain>(notAMap).has_value()) << notAMap.dump();
  }

  // "b" has no id, so its key is left out rather than mapped to null.
  auto picky = newMap<Picky>(Data::parse(R"({"a": {"id": 7}, "b": {}, "c": {"id": 9}})"));
  ASSERT_TRUE(picky);
  ASSERT_EQ(picky->size(), 2u);
  EXPECT_EQ(picky->at("a")->id, 7);
  EXPECT_EQ(picky->at("c")->id, 9);
  EXPECT_FALSE(picky->contains("b"));
}

TEST(RecordBuilders, TablesRoundTripAndSkipNulls) {
  auto list = newList<Plain>(Data::parse(R"([{"id": 1}, {"id": 2}])"));
  EXPECT_EQ(newTableList(list), Data::parse(R"([{"id": 1}, {"id": 2}])"));
  // The list is now 1, null, 2, and its table still has just the two records. The call below also
  // passes the bare list, where the one above passed the optional that newList returns.
  list->insert(list->begin() + 1, nullptr);
  EXPECT_EQ(newTableList(*list), Data::parse(R"([{"id": 1}, {"id": 2}])"));
  // No list becomes JSON null, so an empty array does not survive the round trip, while an empty
  // object does.
  EXPECT_TRUE(newTableList(newList<Plain>(Data::array())).is_null());

  auto map = newMap<Picky>(Data::parse(R"({"k": {"id": 4}})"));
  // Picky has only totable, so the "picky" key in the result shows that the builder accepts that
  // spelling as well as toTable.
  EXPECT_EQ(newTableMap(map), Data::parse(R"({"k": {"picky": 4}})"));
  (*map)["gone"] = nullptr;
  EXPECT_EQ(newTableMap(*map), Data::parse(R"({"k": {"picky": 4}})"));
  EXPECT_EQ(newTableMap(newMap<Picky>(Data::object())), Data::object());
  EXPECT_TRUE(newTableMap(newMap<Picky>(Data(1))).is_null());
}

TEST(DumpDebug, WritesOnlyAtANonZeroLevel) {
  if (kIsRelease) GTEST_SKIP() << "the log is compiled out";
  testing::TempWritableDir dir;
  // Closes a log file left open by earlier logging, so that the next write opens one in the
  // temporary folder.
  AppLog::shared().reset();
  AppLog::shared().setFolderProvider([&] { return dir.path(); });
  // Reads back each line of each file in the folder. The log has to be closed first so that all
  // its text is on disk; the next dump simply opens it again.
  auto lines = [&] {
    AppLog::shared().reset();  // closes the file
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      for (auto& line : testing::readLines(entry.path().string())) out.push_back(line);
    return out;
  };

  dumpDebugAtLevel(0, Data{{"pid", 0}}, "Quiet:");
  EXPECT_TRUE(lines().empty());

  dumpDebugAtLevel(2, Data{{"pid", 0}}, "Loud:");
  auto written = lines();
  ASSERT_FALSE(written.empty());
  EXPECT_NE(written[0].find("dump from: "), std::string::npos);
  EXPECT_NE(written[0].find("GlobalHelpers3Test.cpp"), std::string::npos);  // the caller's place
  bool described = false;
  // The label is looked for with its quotes, because the dump writes it as a quoted string, and on
  // any line, because the dump may span several.
  for (const auto& line : written) described = described || line.find("\"Loud:\"") != std::string::npos;
  EXPECT_TRUE(described);
  // The provider refers to the local dir, so it must be taken out before dir goes out of scope.
  AppLog::shared().setFolderProvider({});
}

TEST(ScrollText, InnerAreaFollowsATallLabel) {
  auto label = engine::Label::create("one line", "", 20);
  auto box = createScrollText({200, 100}, label);
  auto* scroll = box->getScrollView();
  EXPECT_EQ(box->getContentSize(), (engine::Size{200, 100}));
  EXPECT_EQ(scroll->getContentSize(), (engine::Size{200, 100}));
  EXPECT_FALSE(scroll->isScrollBarEnabled());
  EXPECT_TRUE(scroll->isBounceEnabled());
  EXPECT_EQ(label->getParent(), scroll->getInnerContainer());
  // The label hangs by its top left corner, so its y has to equal the inner height. That height is
  // the larger of box and label: 100 for one line, h for the tall text, and 100 again once the
  // text is short.
  EXPECT_EQ(label->getAnchorPoint(), (engine::Vec2{0, 1}));
  EXPECT_EQ(scroll->getInnerContainerSize().height, 100);
  EXPECT_EQ(label->getPosition(), (engine::Vec2{0, 100}));

  std::string tall;
  for (int i = 0; i < 12; ++i) tall += "line\n";
  box->setString(tall);
  float h = label->getContentSize().height;
  // If the label were not taller than the box, the checks below would not reach the case where the
  // inner area grows.
  ASSERT_GT(h, 100);
  EXPECT_EQ(scroll->getInnerContainerSize().height, h);
  EXPECT_EQ(label->getPosition(), (engine::Vec2{0, h}));

  box->setString("short again");
  EXPECT_EQ(scroll->getInnerContainerSize().height, 100);
  EXPECT_EQ(label->getPosition(), (engine::Vec2{0, 100}));
}

TEST(ScrollText, TakesARichLabel) {
  uikit::RichLabelOptions options;
  // The same width as the box, so the text wraps and grows downwards past the height of 40.
  options.maxWidth = 100;
  auto label = uikit::RichLabel::create(options);
  auto box = createScrollText({100, 40}, label);
  box->setString("a long text that wraps onto many lines inside the narrow box, again and again");
  ASSERT_GT(label->getContentSize().height, 40);
  EXPECT_EQ(box->getScrollView()->getInnerContainerSize().height, label->getContentSize().height);
  EXPECT_EQ(label->getString(), "a long text that wraps onto many lines inside the narrow box, again and again");
}

class SplitLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Director::getInstance().reset();
    scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    // A frame of zero length brings the scene on without moving the clock.
    engine::Director::getInstance().mainLoop(0);
  }
  void TearDown() override { engine::Director::getInstance().reset(); }
  void step(double seconds) { engine::Director::getInstance().runFor(seconds); }

  std::shared_ptr<engine::Scene> scene;
};

TEST_F(SplitLabelTest, TypesOneCharacterPerStepThenCallsDone) {
  TTFLabelParams params;
  params.size = 20;
  // With no label given, one is made from the parameters.
  auto label = createSplitLabel(nullptr, &params);
  ASSERT_TRUE(label);
  scene->addChild(label);
  auto* typer = SplitLabel::of(*label);
  ASSERT_TRUE(typer);

  int done = 0;
  // The first character shows at once, so four characters take three steps, and done comes with
  // the last one. Characters are counted, not bytes: each Chinese one is three bytes in UTF-8 and
  // must not be cut.
  typer->setShowString("红包a棋", [&] { ++done; });
  EXPECT_EQ(label->getString(), "红");
  EXPECT_GT(typer->getHeight(), 0);
  // The extra millisecond keeps this and the later steps just past the boundary, so rounding
  // cannot hold a character back.
  step(SplitLabel::kStepTime + 0.001);
  EXPECT_EQ(label->getString(), "红包");
  step(SplitLabel::kStepTime);
  EXPECT_EQ(label->getString(), "红包a");
  EXPECT_EQ(done, 0);
  step(SplitLabel::kStepTime);
  EXPECT_EQ(label->getString(), "红包a棋");
  EXPECT_EQ(done, 1);
  step(1);
  EXPECT_EQ(done, 1);  // once only
}

TEST_F(SplitLabelTest, SkipShowsEverythingAndStopsTyping) {
  auto label = engine::Label::create("", "", 20);
  scene->addChild(label);
  int done = 0;
  // A label passed in is returned itself, with the typer attached to it.
  EXPECT_EQ(createSplitLabel(label, nullptr, std::string("abcdef")), label);
  auto* typer = SplitLabel::of(*label);
  ASSERT_TRUE(typer);
  typer->setShowString("abcdef", [&] { ++done; });
  step(SplitLabel::kStepTime + 0.001);
  EXPECT_EQ(label->getString(), "ab");
  // Skipping calls done before it returns. The second that follows shows that no typing step is
  // left to change the text or call done again.
  typer->skipAction();
  EXPECT_EQ(label->getString(), "abcdef");
  EXPECT_EQ(done, 1);
  step(1);
  EXPECT_EQ(label->getString(), "abcdef");
  EXPECT_EQ(done, 1);

  // A second attach keeps the one typer.
  createSplitLabel(label);
  EXPECT_EQ(label->getChildrenCount(), 1u);
}

TEST_F(SplitLabelTest, DoneMayStartTheNextText) {
  auto label = createSplitLabel(engine::Label::create("", "", 20));
  scene->addChild(label);
  auto* typer = SplitLabel::of(*label);
  std::vector<std::string> finished;
  // The typer has to be finished with "ab" before it calls done, or its own clean-up would wipe
  // out the text started here. The size check lets just the first finish start another text, so
  // the chain ends after "xyz".
  typer->setShowString("ab", [&] {
    finished.push_back(label->getString());
    if (finished.size() == 1) typer->setShowString("xyz", [&] { finished.push_back(label->getString()); });
  });
  step(1);
  EXPECT_EQ(finished, (std::vector<std::string>{"ab", "xyz"}));
}

TEST(SplitLabel, NeedsALabelOrParameters) {
  EXPECT_EQ(createSplitLabel(nullptr, nullptr, std::string("x")), nullptr);
}

TEST(SplitLabel, AnEmptyTextIsDoneAtOnce) {
  auto label = createSplitLabel(engine::Label::create("old", "", 20));
  int done = 0;
  // This label is in no scene and no time passes, so done must be called inside setShowString
  // itself.
  SplitLabel::of(*label)->setShowString("", [&] { ++done; });
  EXPECT_EQ(label->getString(), "");
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace app::ex
