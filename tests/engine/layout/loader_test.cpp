// Building trees from layout files: kinds, names, geometry, the search order, the cache, the
// kind registry and the refusal of malformed files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/layout/LayoutLookup.h"
#include "engine/layout/LayoutParameter.h"
#include "engine/layout/LayoutProps.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "layout_fixture.h"

namespace engine::testing {
namespace {

using LoaderTest = LayoutFixture;

// Given without a suffix; the loader looks for ccs/test/layer_sample.layout.json. The tests rely
// on its pnlMain panel with a title, an image and two Buttons.
const char* kSample = "ccs/test/layer_sample";

TEST_F(LoaderTest, BuildsTheTreeWithKindsNamesAndGeometry) {
  LayoutResult r = loader().load(kSample);
  ASSERT_TRUE(r);
  Node& root = *r.root;
  EXPECT_EQ(root.getName(), "root");
  EXPECT_EQ(root.getContentSize(), Size(640, 1138));
  EXPECT_EQ(r.designSize, Size(640, 1138));
  EXPECT_EQ(r.timeline, nullptr);

  // Checked fatally, since the next line indexes the children.
  ASSERT_EQ(root.getChildrenCount(), 2u);
  auto* dim = dynamic_cast<LayerColor*>(root.getChildren()[0].get());
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->getName(), "dim");
  EXPECT_EQ(dim->getOpacity(), 128);
  EXPECT_EQ(dim->getColor(), Color3B::black());
  EXPECT_EQ(dim->getContentSize(), Size(640, 1138));

  Node* pnl = root.getChildByName("pnlMain");
  ASSERT_NE(pnl, nullptr);
  EXPECT_EQ(pnl->getLocalZOrder(), 2);
  EXPECT_EQ(pnl->getPosition(), Vec2(320, 569));
  EXPECT_EQ(pnl->getAnchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(pnl->getContentSize(), Size(500, 400));
  // Children keep the file's order.
  std::vector<std::string> names;
  for (const auto& c : pnl->getChildren()) names.push_back(c->getName());
  EXPECT_EQ(names, (std::vector<std::string>{"lab_title", "Image_3", "btnLeft", "btnRight"}));

  auto* title = dynamic_cast<Label*>(pnl->getChildByName("lab_title"));
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->getString(), "提示");
  EXPECT_EQ(title->getSystemFontSize(), 30);
  EXPECT_EQ(title->getTextColor(), Color4B(144, 95, 21, 255));
  EXPECT_EQ(title->getHorizontalAlignment(), TextHAlign::Center);
  EXPECT_EQ(title->getPosition(), Vec2(250, 370));

  auto* image = dynamic_cast<Sprite*>(pnl->getChildByName("Image_3"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->getResourceName(), "alert_bg_block_14.png");
  EXPECT_EQ(image->getScaleX(), 2);
  EXPECT_EQ(image->getScaleY(), 1.5f);

  // Button is not registered in this test, so these nodes are plain ones; name, tag, size,
  // visibility, rotation and listed children must still come through.
  Node* left = pnl->getChildByName("btnLeft");
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->getTag(), 7);
  EXPECT_EQ(left->getContentSize(), Size(160, 63));
  ASSERT_NE(left->getChildByName("lab_left"), nullptr);
  Node* right = pnl->getChildByName("btnRight");
  ASSERT_NE(right, nullptr);
  EXPECT_FALSE(right->isVisible());
  EXPECT_EQ(right->getRotation(), 15);
}

// The cache shares the parsed file, never the nodes, so a screen may change or take apart its tree
// without touching another screen's.
TEST_F(LoaderTest, EveryLoadGivesAnIndependentTree) {
  LayoutResult a = loader().load(kSample);
  LayoutResult b = loader().load(kSample);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.root, b.root);
  EXPECT_EQ(loader().cachedFileCount(), 1u);  // parsed once
  Node* titleA = findChildBreadthFirst(*a.root, "lab_title");
  Node* titleB = findChildBreadthFirst(*b.root, "lab_title");
  ASSERT_TRUE(titleA && titleB);
  EXPECT_NE(titleA, titleB);
  titleA->setPosition(1, 1);
  // titleA is a raw pointer and the test holds no owner for the node, so it must not be used after
  // this.
  titleA->removeFromParent();
  EXPECT_EQ(titleB->getPosition(), Vec2(250, 370));
  EXPECT_EQ(titleB->getParent()->getName(), "pnlMain");
}

// Callers may still pass names ending in .csb; all three spellings map to one file, and none gets
// the suffix twice.
TEST_F(LoaderTest, NamesAreAcceptedWithOrWithoutTheLegacySuffix) {
  struct Case {
    std::string name;
    std::string file;
  };
  for (const Case& c : {Case{"ccs/a/b", "ccs/a/b.layout.json"}, Case{"ccs/a/b.csb", "ccs/a/b.layout.json"},
                        Case{"ccs/a/b.layout.json", "ccs/a/b.layout.json"}}) {
    EXPECT_EQ(LayoutLoader::fileNameFor(c.name), c.file) << c.name;
  }
  LayoutResult r = loader().load(std::string(kSample) + ".csb");
  ASSERT_TRUE(r);
  EXPECT_EQ(r.root->getName(), "root");
}

TEST_F(LoaderTest, AFrontSearchPathOverridesTheResources) {
  std::string folder = writeScratch("ccs/test/layer_sample.layout.json",
                                    R"({"version": 1, "root": {"kind": "Node", "name": "updated"}})");
  // Writing the file changes nothing until its folder is on the search path.
  EXPECT_EQ(loader().load(kSample).root->getName(), "root");
  FileUtils::getInstance().addSearchPath(folder, /*front=*/true);
  // The load above left the resource's parse in the cache; dropping it sends the next load back
  // through the search order.
  loader().clearCache();
  LayoutResult r = loader().load(kSample);
  ASSERT_TRUE(r);
  EXPECT_EQ(r.root->getName(), "updated");
}

TEST_F(LoaderTest, TheCacheHoldsUntilCleared) {
  std::string folder = writeScratch("ccs/hot/x.layout.json", R"({"version": 1, "root": {"kind": "Node", "name": "v1"}})");
  FileUtils::getInstance().addSearchPath(folder, true);
  EXPECT_EQ(loader().load("ccs/hot/x").root->getName(), "v1");
  // Overwrites the file in the folder already on the search path, so only the cache can explain v1
  // coming back on the next load.
  writeScratch("ccs/hot/x.layout.json", R"({"version": 1, "root": {"kind": "Node", "name": "v2"}})");
  EXPECT_EQ(loader().load("ccs/hot/x").root->getName(), "v1");
  loader().clearCache();
  EXPECT_EQ(loader().load("ccs/hot/x").root->getName(), "v2");
}

TEST_F(LoaderTest, AMissingLayoutGivesNoTreeAndSaysWhy) {
  LayoutResult r = loader().load("ccs/test/no_such_layout");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.root, nullptr);
  // Counted before loadTimeline asks for the same name, so exactly one warning belongs to load
  // itself.
  EXPECT_EQ(warningsContaining("ccs/test/no_such_layout"), 1);
  EXPECT_EQ(loader().loadTimeline("ccs/test/no_such_layout"), nullptr);
}

// One broken file. The label becomes part of the test's name, so it may hold only letters and
// digits.
struct MalformedCase {
  std::string label;
  std::string text;
  std::string reason;  // a part of the logged reason
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// MalformedCase; failures then show the label instead of raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) {
  *os << c.label;
}

class MalformedLayouts : public LayoutFixture, public ::testing::WithParamInterface<MalformedCase> {};

// A refused file must leave no tree and no cache entry, and must log one line rather than one for
// each level it unwinds through.
TEST_P(MalformedLayouts, GiveNoTree) {
  const MalformedCase& c = GetParam();
  FileUtils::getInstance().addSearchPath(writeScratch("ccs/bad/x.layout.json", c.text), true);
  LayoutResult r = loader().load("ccs/bad/x");
  EXPECT_FALSE(r);
  EXPECT_EQ(loader().cachedFileCount(), 0u);
  // Fatal, because the next line reads the first warning.
  ASSERT_EQ(warnings_.size(), 1u);
  EXPECT_NE(warnings_[0].find(c.reason), std::string::npos) << warnings_[0];
}

// Each text breaks a single rule, so the logged reason can only come from that check. Values out
// of range are refused, not clamped: 300 in a color fails the file. DeepChildWrongType also pins
// the path in the message, where a named node shows its name and a nameless one its index, hence
// /a/[0].
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedLayouts,
    ::testing::Values(
        MalformedCase{"BadJson", R"({"version": 1, "root": {"kind": "Node",)", "not valid JSON"},
        MalformedCase{"Empty", "", "not valid JSON"},
        MalformedCase{"NotAnObject", "[1, 2]", "must be a JSON object"},
        MalformedCase{"MissingRoot", R"({"version": 1})", "missing \"root\""},
        MalformedCase{"MissingVersion", R"({"root": {"kind": "Node"}})", "\"version\" must be 1"},
        MalformedCase{"RootNotObject", R"({"version": 1, "root": "Node"})", "a node must be an object"},
        MalformedCase{"MissingKind", R"({"version": 1, "root": {"name": "x"}})", "missing \"kind\""},
        MalformedCase{"PositionNotPair", R"({"version": 1, "root": {"kind": "Node", "position": [1]}})",
                      "\"position\" must be [x, y]"},
        MalformedCase{"NameNotString", R"({"version": 1, "root": {"kind": "Node", "name": 5}})",
                      "\"name\" must be a string"},
        MalformedCase{"VisibleNotBool", R"({"version": 1, "root": {"kind": "Node", "visible": "no"}})",
                      "\"visible\" must be true or false"},
        MalformedCase{"ColorOutOfRange", R"({"version": 1, "root": {"kind": "Node", "color": [0, 300, 0]}})",
                      "\"color\" must be"},
        MalformedCase{"ChildrenNotArray", R"({"version": 1, "root": {"kind": "Node", "children": {}}})",
                      "\"children\" must be an array"},
        MalformedCase{"DeepChildWrongType",
                      R"({"version": 1, "root": {"kind": "Node", "children": [
                           {"kind": "Node", "name": "a", "children": [{"kind": "Label", "fontSize": "big"}]}]}})",
                      "/a/[0]: \"fontSize\" must be a number"},
        MalformedCase{"TimelineWrongType",
                      R"({"version": 1, "root": {"kind": "Node"}, "timeline": {"tracks": [
                           {"property": "opacity", "keyframes": [{"frame": 0, "value": "opaque"}]}]}})",
                      "must be a number"}),
    [](const auto& info) { return info.param.label; });

// The fallback keeps a screen usable when a widget kind is not registered: position and children
// are kept, only the widget's behaviour is lost.
TEST_F(LoaderTest, AnUnknownKindLoadsAsANodeAndIsLoggedOnce) {
  LayoutResult r = loader().load(kSample);  // two Buttons, a kind not registered here
  ASSERT_TRUE(r);
  Node* btn = findChildBreadthFirst(*r.root, "btnRight");
  ASSERT_NE(btn, nullptr);
  EXPECT_STREQ(btn->getClassName(), "Node");
  EXPECT_EQ(btn->getPosition(), Vec2(380, 50));
  EXPECT_NE(btn->getChildByName("lab_right"), nullptr);
  loader().load(kSample);
  // Two Buttons in each of two loads make four unknown nodes but one line: the warning is given
  // once per kind, not per node or per load.
  EXPECT_EQ(warningsContaining("unknown kind \"Button\""), 1);
}

// A widget as the next library will register one: it builds an inner label itself and reads
// its own key; the loader applies the common keys and adds the listed children.
class TestButton final : public Node {
 public:
  const char* getClassName() const override { return "Button"; }
  std::string normalFrame;
  // -1 means the finish step never ran, which a count of 0 could not tell from a run without
  // children.
  int finishedWithChildren = -1;
};

// Follows the order of a registered kind: the creator runs first, then the common keys are applied
// and the listed children added, and the finish step comes last. The test never calls
// markInternal, so it is the loader that marks whatever the creator put inside the node.
TEST_F(LoaderTest, ARegisteredKindGetsTheCommonKeysAndItsPartsAreInternal) {
  loader().registerKind(
      "Button",
      [](const ordered_json& props, LoadContext& ctx) -> std::shared_ptr<Node> {
        auto b = std::make_shared<TestButton>();
        b->normalFrame = std::string(readString(props, "normalFrame").value_or(""));
        auto inner = Label::create("inner");
        inner->setName("lab_left");  // the same name as a listed child: lookups must skip it
        b->addChild(inner);
        // The parent's size is already settled when a creator runs, so a widget may measure itself
        // against it.
        EXPECT_EQ(ctx.parentSize(), Size(500, 400));  // pnlMain's size
        return b;
      },
      [](Node& node, const ordered_json&, LoadContext&) {
        // The cast holds because every node of this kind comes from the creator above.
        static_cast<TestButton&>(node).finishedWithChildren = static_cast<int>(node.getChildrenCount());
      });
  LayoutResult r = loader().load(kSample);
  ASSERT_TRUE(r);
  auto* btn = dynamic_cast<TestButton*>(findChildBreadthFirst(*r.root, "btnLeft"));
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->normalFrame, "#btn_a4_green.png");
  EXPECT_EQ(btn->getTag(), 7);
  EXPECT_EQ(btn->getContentSize(), Size(160, 63));
  EXPECT_EQ(btn->finishedWithChildren, 2);  // the inner part and the listed label
  // The inner label was added first, so a lookup that did not skip internal parts would return it,
  // with the text "inner".
  Node* found = findChildBreadthFirst(*btn, "lab_left");
  ASSERT_NE(found, nullptr);
  EXPECT_FALSE(isInternal(*found));
  EXPECT_EQ(static_cast<Label*>(found)->getString(), "取消");
  EXPECT_EQ(warningsContaining("unknown kind"), 0);
}

// The fourth argument of registerKind names the node that receives the listed children. Without it
// they would become siblings of the creator's own parts.
TEST_F(LoaderTest, AContainerKindTakesItsChildrenIntoItsInnerNode) {
  loader().registerKind(
      "ScrollView",
      [](const ordered_json&, LoadContext&) -> std::shared_ptr<Node> {
        auto view = Node::create();
        auto bar = Node::create();
        // This part is nearer to the root than the listed item, so the breadth-first lookup below
        // would meet it first if it were not internal.
        bar->setName("item");  // an inner part with a listed name
        view->addChild(bar);
        auto content = Node::create();
        content->setName("content");
        content->setContentSize({100, 1000});
        view->addChild(content);
        return view;
      },
      {}, [](Node& view) { return view.getChildByName("content"); });
  auto doc = ordered_json::parse(R"({"version": 1, "root": {"kind": "Node", "children": [
      {"kind": "ScrollView", "name": "list", "size": [100, 300], "children": [
         {"kind": "Node", "name": "item", "percentPosition": [0.5, 1]}]}]}})");
  LayoutResult r = loader().build(doc);
  ASSERT_TRUE(r);
  Node* item = findChildBreadthFirst(*r.root, "item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getParent()->getName(), "content");
  // 0.5 * 100 and 1 * 1000 from the content node; the view's own 100x300 would have given (50,
  // 300).
  EXPECT_EQ(item->getPosition(), Vec2(50, 1000));  // against the container, not the view

  auto stranger = Node::create();
  // Registering a kind again replaces the earlier entry. The lambda holds stranger by value, which
  // keeps the node alive behind the raw pointer it returns.
  loader().registerKind(
      "ScrollView", [](const ordered_json&, LoadContext&) { return Node::create(); }, {},
      [stranger](Node&) { return stranger.get(); });  // a node that is not inside: refused
  EXPECT_FALSE(loader().build(doc));
  EXPECT_EQ(warningsContaining("child container is not inside"), 1);
}

// Whatever way a creator fails, the whole load is refused instead of leaving a hole in the tree,
// and no exception reaches the caller.
TEST_F(LoaderTest, ACreatorThatFailsOrThrowsGivesNoTree) {
  struct Case {
    std::string label;
    LayoutLoader::Creator create;
    std::string reason;
  };
  const Case cases[] = {
      {"fails", [](const ordered_json&, LoadContext& ctx) -> std::shared_ptr<Node> {
         ctx.fail("no texture");
         // A node is returned all the same, to show that the recorded failure wins over it.
         return Node::create();
       }, "no texture"},
      {"returns null", [](const ordered_json&, LoadContext&) -> std::shared_ptr<Node> { return nullptr; },
       "creator made nothing"},
      {"throws", [](const ordered_json& props, LoadContext&) -> std::shared_ptr<Node> {
         (void)props.at("missing");
         // Not reached: at() throws for a missing key, and the loader has to catch that.
         return Node::create();
       }, "exception"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Cleared so that each case counts its own warnings. The sample has two Buttons, yet one line
    // is expected, because the build stops at the first failure.
    warnings_.clear();
    loader().registerKind("Button", c.create);
    EXPECT_FALSE(loader().load(kSample));
    EXPECT_EQ(warningsContaining(c.reason), 1);
  }
}

// A root has no parent, so its percent values resolve against designSize: half of 100x200 is
// 50x100, and [1, 1] puts it at (100, 200).
TEST_F(LoaderTest, BuildsFromADocumentInMemoryWithItsTimeline) {
  auto doc = ordered_json::parse(R"({"version": 1, "designSize": [100, 200],
      "root": {"kind": "Node", "percentSize": [0.5, 0.5], "percentPosition": [1, 1]},
      "timeline": {"events": [{"frame": 5, "name": "go"}]}})");
  LayoutResult r = loader().build(doc);
  ASSERT_TRUE(r);
  EXPECT_EQ(r.designSize, Size(100, 200));
  EXPECT_EQ(r.root->getContentSize(), Size(50, 100));
  EXPECT_EQ(r.root->getPosition(), Vec2(100, 200));
  ASSERT_NE(r.timeline, nullptr);
  // No length is given, so the last event's frame, 5, sets it; the frame rate is also absent and
  // falls back to 60.
  EXPECT_EQ(r.timeline->getDuration(), 5);
  EXPECT_EQ(r.timeline->getFrameRate(), 60);
}

TEST_F(LoaderTest, EachLoadGivesItsOwnTimeline) {
  LayoutResult a = loader().load("ccs/test/node_anim");
  LayoutResult b = loader().load("ccs/test/node_anim");
  ASSERT_TRUE(a.timeline && b.timeline);
  EXPECT_NE(a.timeline, b.timeline);
  // Compares addresses: the two timelines have their own playback but read the same parsed data.
  EXPECT_EQ(&a.timeline->getData(), &b.timeline->getData());  // one parse
  auto only = loader().loadTimeline("ccs/test/node_anim.csb");
  ASSERT_NE(only, nullptr);
  EXPECT_EQ(only->getDuration(), 60);
  // A layout without a timeline gives null, just as a missing file does, so callers must check the
  // result in both cases.
  EXPECT_EQ(loader().loadTimeline(kSample), nullptr);
}

}  // namespace
}  // namespace engine::testing
