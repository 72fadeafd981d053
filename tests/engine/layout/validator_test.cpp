// The layout checker and the name and frame lists that tests of real layouts rely on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/layout/LayoutProps.h"
#include "engine/layout/LayoutValidator.h"
#include "layout_fixture.h"

namespace engine::testing {
namespace {

// Uses the loader's own mapping from layout name to file, so the checker reads the same file that
// load() would. The ordered type keeps keys in file order, and parse() throws on text that is not
// valid JSON, which fails the calling test.
ordered_json fixture(const char* name) {
  auto text = FileUtils::getInstance().getStringFromFile(LayoutLoader::fileNameFor(name));
  return ordered_json::parse(text);
}

using ValidatorTest = LayoutFixture;

TEST_F(ValidatorTest, TheFixturesAreClean) {
  for (const char* name : {"ccs/test/layer_sample", "ccs/test/node_anim"}) {
    auto problems = validateLayout(fixture(name));
    // Non-fatal problems count here too, and their descriptions are printed so a broken fixture
    // can be found from the test output.
    EXPECT_TRUE(problems.empty()) << name << "\n" << describeProblems(problems);
  }
}

// One document with exactly one expected problem. The label also becomes part of the gtest name,
// so it must be unique and made of letters, digits or underscores.
struct ProblemCase {
  std::string label;
  std::string doc;
  std::string where;
  std::string what;  // a part of the message
  bool fatal;
};

void PrintTo(const ProblemCase& c, std::ostream* os) {
  *os << c.label;
}

class Problems : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(Problems, AreReportedWithPlaceAndWeight) {
  const ProblemCase& c = GetParam();
  auto problems = validateLayout(ordered_json::parse(c.doc));
  // Must be a fatal assertion, since the lines below index the first problem. It also shows that
  // one mistake does not bring further reports with it.
  ASSERT_EQ(problems.size(), 1u) << describeProblems(problems);
  EXPECT_EQ(problems[0].where, c.where);
  EXPECT_NE(problems[0].what.find(c.what), std::string::npos) << problems[0].what;
  EXPECT_EQ(problems[0].fatal, c.fatal);
  // With a single problem in the list, the overall answer has to equal that problem's own flag.
  EXPECT_EQ(hasFatalProblem(problems), c.fatal);
}

// The first four documents are well formed but name something doubtful, such as an event at frame
// 11 in a duration of 10, and are not fatal; the others hold a value of the wrong type or outside
// what is allowed, and are. A place is a path of names from the root, "/" for the root itself,
// with an index in brackets for a child that has no name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Problems,
    ::testing::Values(
        ProblemCase{"RepeatedSiblingName",
                    R"({"version": 1, "root": {"kind": "Node", "children": [{"kind": "Node", "name": "p", "children": [
                         {"kind": "Node", "name": "btn"}, {"kind": "Node", "name": "x"}, {"kind": "Node", "name": "btn"}]}]}})",
                    "/p/btn", "\"btn\" repeats among siblings", false},
        ProblemCase{"TrackOnMissingNode",
                    R"({"version": 1, "root": {"kind": "Node", "children": [{"kind": "Node", "name": "a"}]},
                        "timeline": {"tracks": [{"target": "a/b", "property": "rotation",
                                                 "keyframes": [{"frame": 0, "value": 1}]}]}})",
                    "timeline/tracks[0]", "no node at \"a/b\"", false},
        ProblemCase{"TrackIndexPastTheEnd",
                    R"({"version": 1, "root": {"kind": "Node", "children": [{"kind": "Node", "name": "a"}]},
                        "timeline": {"tracks": [{"targetIndex": 2, "property": "visible",
                                                 "keyframes": [{"frame": 0, "value": true}]}]}})",
                    "timeline/tracks[0]", "targetIndex 2 is past the last node", false},
        ProblemCase{"EventPastTheDuration",
                    R"({"version": 1, "root": {"kind": "Node"},
                        "timeline": {"duration": 10, "events": [{"frame": 11, "name": "late"}]}})",
                    "timeline", "\"late\" at frame 11 lies past the duration", false},
        ProblemCase{"UnknownTrackProperty",
                    R"({"version": 1, "root": {"kind": "Node"},
                        "timeline": {"tracks": [{"property": "skew", "keyframes": [{"frame": 0, "value": 1}]}]}})",
                    "timeline", "needs a \"property\"", true},
        ProblemCase{"NegativeKeyFrame",
                    R"({"version": 1, "root": {"kind": "Node"},
                        "timeline": {"tracks": [{"property": "opacity", "keyframes": [{"frame": -1, "value": 1}]}]}})",
                    "timeline", "a keyframe needs a \"frame\"", true},
        ProblemCase{"FractionalTag", R"({"version": 1, "root": {"kind": "Node", "tag": 1.5}})", "/",
                    "\"tag\" must be an integer", true},
        ProblemCase{"BadAlignment", R"({"version": 1, "root": {"kind": "Label", "hAlign": "middle"}})", "/",
                    "\"hAlign\" must be", true},
        ProblemCase{"FrameKeyNotString", R"({"version": 1, "root": {"kind": "Button", "pressedFrame": 3}})", "/",
                    "\"pressedFrame\" must be a string", true},
        ProblemCase{"BadDesignSize", R"({"version": 1, "designSize": [0, 10], "root": {"kind": "Node"}})", "/",
                    "\"designSize\"", true},
        ProblemCase{"ChildNotObject", R"({"version": 1, "root": {"kind": "Node", "children": [3]}})", "/[0]",
                    "a node must be an object", true}),
    [](const auto& info) { return info.param.label; });

TEST(ValidatorLimits, UnknownKeysPassAndRegisteredKeysAreChecked) {
  auto doc = ordered_json::parse(R"({"version": 1, "root": {"kind": "TextField", "maxLength": "ten", "note": [1]}})");
  // Must run before the registration below: at this point neither key has a known type, so neither
  // value is checked.
  EXPECT_TRUE(validateLayout(doc).empty());
  registerPropType("maxLength", PropType::Int);
  auto problems = validateLayout(doc);
  // The same document now gives one problem only, because "note" is still unregistered.
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].what.find("\"maxLength\" must be an integer"), std::string::npos);
}

TEST(ValidatorLimits, DeepNestingIsRefusedNotOverflowed) {
  ordered_json node = {{"kind", "Node"}};
  // Builds the tree from the inside out: each pass makes the tree so far the only child of a new
  // node, giving 201 levels. The explicit array() makes the children a list of one node and leaves
  // nothing to how nested braces are read.
  for (int i = 0; i < 200; ++i) node = {{"kind", "Node"}, {"children", ordered_json::array({node})}};
  ordered_json doc = {{"version", 1}, {"root", node}};
  auto problems = validateLayout(doc);
  // Checks for a fatal problem and its message, not for a number of problems, so the test does not
  // depend on the exact depth limit.
  EXPECT_TRUE(hasFatalProblem(problems));
  EXPECT_NE(describeProblems(problems).find("nest deeper"), std::string::npos);
}

// Tree order means a node, then everything below it, then its next sibling.
TEST_F(ValidatorTest, CollectsEveryNameOnceInTreeOrder) {
  EXPECT_EQ(collectNames(fixture("ccs/test/layer_sample")),
            (std::vector<std::string>{"root", "dim", "pnlMain", "lab_title", "Image_3", "btnLeft", "lab_left",
                                      "btnRight", "lab_right"}));
  auto repeated = ordered_json::parse(R"({"version": 1, "root": {"kind": "Node", "children": [
      {"kind": "Node", "name": "a", "children": [{"kind": "Node", "name": "light"}]},
      {"kind": "Node", "name": "b", "children": [{"kind": "Node", "name": "light"}]}]}})");
  // The second light has another parent and is still left out, the name keeping its first place.
  // The root has no name and adds no entry.
  EXPECT_EQ(collectNames(repeated), (std::vector<std::string>{"a", "light", "b"}));
}

TEST_F(ValidatorTest, CollectsTheFramesOfNodesAndTracks) {
  EXPECT_EQ(collectFrames(fixture("ccs/test/layer_sample")),
            (std::vector<std::string>{"alert_bg_block_14.png", "btn_a4_green.png"}));
  // vs_2.png is shown by the timeline only from frame 20 on, so this covers frames named in
  // tracks.
  EXPECT_EQ(collectFrames(fixture("ccs/test/node_anim")), (std::vector<std::string>{"vs_1.png", "vs_2.png"}));
  // Files are not frames; a frame written without '#' still is one.
  auto doc = ordered_json::parse(R"({"version": 1, "root": {"kind": "Sprite", "file": "image/bg.png",
      "children": [{"kind": "Sprite", "frame": "plain.png"}, {"kind": "Label", "text": "#notAFrame"}]}})");
  // The label's text begins with '#' but is not a frame property, so it must not be collected.
  EXPECT_EQ(collectFrames(doc), (std::vector<std::string>{"plain.png"}));
}

}  // namespace
}  // namespace engine::testing
