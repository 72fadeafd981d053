/*
 * Builds labels from markup and checks what they hold: elements, lines, sizes, positions,
 * animations and debug outlines. The fixture replaces text measuring with a rule that depends only
 * on the font size, so each expected figure can be worked out by hand, and it runs the label in a
 * scene on a stepped clock. Labels are made through one helper, which sets the options and the
 * default tag before the text, since setting the text is what builds the elements. Element
 * indexes, lines and columns all count from 1.
 */
#include "src/app/uikit/richlabel/RichLabel.h"

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/DrawNode.h"
#include "src/app/configs/BuildConfig.h"

namespace app::uikit {
namespace {

// Every character is as wide and as high as its font size, so sizes read off the markup.
class RichLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Counts UTF-8 characters by skipping continuation bytes, so "军棋" is two characters, not six.
    // Characters of all rows add to the width: "ab\ncd" at size 30 measures 120 x 60. The function
    // is global to Label, so TearDown removes it again.
    engine::Label::setMeasureFunction([](std::string_view s, const engine::TextStyle& st, float) {
      float chars = 0, lines = 1;
      for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c == '\n') ++lines;
        else if ((c & 0xC0) != 0x80) ++chars;
      }
      return engine::Size{chars * st.fontSize, lines * st.fontSize};
    });
    auto& d = engine::Director::getInstance();
    d.reset();
    // Frames of 0.01 s are finer than the animation steps tested below, so a check can fall just
    // before or just after a step.
    d.setAnimationInterval(0.01);
    scene_ = engine::Scene::create();
    d.runWithScene(scene_);
  }
  void TearDown() override {
    engine::Director::getInstance().reset();
    engine::Label::setMeasureFunction({});
  }

  // Unless a test says otherwise the font size is 30, which most of the expected widths rest on.
  // Type 1 makes one element per character, DEFAULT_TYPE_DIV1 one per run of text. The type must
  // be set before the text, because the text is parsed with it.
  std::shared_ptr<RichLabel> make(std::string_view text, RichLabelOptions o = {}, int type = 1) {
    if (!o.fontSize) o.fontSize = 30;
    auto label = RichLabel::create(o);
    label->setDefaultLabelType(type);
    scene_->addChild(label);
    label->setString(text);
    return label;
  }
  static std::string textOf(engine::Node* n) {
    auto* l = dynamic_cast<engine::Label*>(n);
    return l ? l->getString() : "<sprite>";
  }
  // Line number of every element, in element order.
  static std::vector<int> lineOfEach(const RichLabel& label) {
    std::vector<int> out;
    // Returning false lets the walk go on to the next element.
    label.walkLineElements([&](engine::Node*, int line, int) {
      out.push_back(line);
      return false;
    });
    return out;
  }

  std::shared_ptr<engine::Scene> scene_;
};

TEST_F(RichLabelTest, ElementsPerCharacterRunOrPicture) {
  EXPECT_EQ(make("abc")->getElementCount(), 3u);
  EXPECT_EQ(make("abc", {}, RichLabel::DEFAULT_TYPE_DIV1)->getElementCount(), 1u);

  auto mixed = make("ab<img src=#icon_hongbao.png />cd");
  // Two letters, the picture and two letters. The picture is therefore element 3, and it is alone
  // in group 2 because groups follow the segments of the markup.
  ASSERT_EQ(mixed->getElementCount(), 5u);
  EXPECT_NE(dynamic_cast<engine::Sprite*>(mixed->getElementWithIndex(3)), nullptr);
  EXPECT_EQ(mixed->getElementsWithGroup(2).size(), 1u);
  EXPECT_EQ(mixed->getElementsWithLetter("c").size(), 1u);

  // A picture without a src makes no element, so only the two letters count.
  EXPECT_EQ(make("a<img scale=2 />b")->getElementCount(), 2u);
  // Pictures named by outside text never leave the resource folders.
  EXPECT_EQ(make("a<img src=../../etc/passwd />b")->getElementCount(), 2u);
  EXPECT_EQ(make("a<img src=/etc/passwd />b")->getElementCount(), 2u);
  // A hidden picture is still an element and can be found by its index.
  EXPECT_EQ(make("<img src=a.png visible=false />")->getElementWithIndex(1)->isVisible(), false);
}

TEST_F(RichLabelTest, ColoursAndSizesFromOwnTagOnly) {
  // "a" and "c" belong to the outer tag and get size 20. "b" belongs to the inner one, which gives
  // a colour but no size. "c" has no colour of its own and stays white.
  auto label = make("<div fontsize=20>a<div fontcolor=#ff0000>b</div>c</div>");
  ASSERT_EQ(label->getElementCount(), 3u);
  auto* b = dynamic_cast<engine::Label*>(label->getElementWithIndex(2));
  EXPECT_EQ(b->getTextColor(), engine::Color4B(255, 0, 0, 255));
  EXPECT_EQ(b->getSystemFontSize(), 30);  // the label's default, not the enclosing 20
  EXPECT_EQ(dynamic_cast<engine::Label*>(label->getElementWithIndex(1))->getSystemFontSize(), 20);
  EXPECT_EQ(dynamic_cast<engine::Label*>(label->getElementWithIndex(3))->getTextColor(),
            engine::Color4B(255, 255, 255, 255));
}

// A bad attribute costs only that attribute and the text is still shown, whereas an unknown tag or
// a mismatched close loses the text it encloses.
TEST_F(RichLabelTest, BadPartsAreSkippedAndTheRestShown) {
  struct Case {
    const char* text;
    std::vector<std::string> shown;
  } cases[] = {
      {"a<b>c</b>d", {"a", "d"}},                        // unknown tag
      {"<div shadow=1,2>x</div>", {"x"}},                // shadow needs four parts
      {"<div outline=3>y</div>", {"y"}},                 // outline needs two
      {"<div fontcolor=#fff>z</div>", {"z"}},            // not a colour: the default
      {"<div>a</div1>", {}},                             // mismatched close
  };
  for (const auto& c : cases) {
    auto label = make(c.text);
    std::vector<std::string> shown;
    label->walkElements([&](engine::Node* n, int) {
      shown.push_back(textOf(n));
      return false;
    });
    EXPECT_EQ(shown, c.shown) << c.text;
  }
}

TEST_F(RichLabelTest, SameTextIsNotBuiltAgain) {
  auto label = make("abc");
  // Comparing node pointers tells whether the elements were rebuilt, which equal text alone could
  // not show.
  engine::Node* first = label->getElementWithIndex(1);
  label->setString("abc");
  EXPECT_EQ(label->getElementWithIndex(1), first);
  label->setString("xy");
  EXPECT_EQ(label->getElementCount(), 2u);
  // Two children, not five: the elements of the old text have left the container.
  EXPECT_EQ(label->getContainer()->getChildrenCount(), 2u);
}

TEST_F(RichLabelTest, WrapsByElementAtTheWidth) {
  struct Case {
    const char* text;
    float maxWidth, charSpace;
    std::vector<int> lines;
  } cases[] = {
      {"aaaaaaa", 100, 0, {1, 1, 1, 2, 2, 2, 3}},
      {"aaaaa", 100, 10, {1, 1, 2, 2, 3}},                          // 3 x 30 + 2 x 10 = 110
      {"<div fontsize=25>aaaaa</div>", 100, 0, {1, 1, 1, 1, 2}},    // exactly 100 fits
      {"aaaaaaa", 0, 0, {1, 1, 1, 1, 1, 1, 1}},                     // no width: no wrapping
      {"ab\ncd", 0, 0, {1, 1, 1, 2, 2}},                           // the break ends its line
      {"aaa\nb", 92, 1, {1, 1, 1, 2, 2}},  // the break overflows (90 + 3): it opens one line only
  };
  // At size 30 and width 100, three characters take 90 and a fourth would need 120, so seven fall
  // into lines of 3, 3 and 1. With a spacing of 10 only two fit, as they take 70 and a third would
  // end at 110.
  for (const auto& c : cases) {
    RichLabelOptions o;
    o.maxWidth = c.maxWidth;
    o.charSpace = c.charSpace;
    EXPECT_EQ(lineOfEach(*make(c.text, o)), c.lines) << c.text;
  }
}

// Three characters a line: closing punctuation takes the character before it to the next line,
// an opening bracket goes down with the character after it, and the old line keeps one.
TEST_F(RichLabelTest, WrapsAsChineseTypesettingDoes) {
  struct Case {
    const char* text;
    std::vector<int> lines;
  } cases[] = {
      {"军棋司。长", {1, 1, 2, 2, 2}},
      {"军棋司，长", {1, 1, 2, 2, 2}},
      {"军棋（司令", {1, 1, 2, 2, 2}},
      {"军棋。”长", {1, 2, 2, 2, 3}},
      {"军。。。长", {1, 2, 2, 2, 3}},
      {"军棋司令长", {1, 1, 1, 2, 2}},
  };
  for (const auto& c : cases) {
    RichLabelOptions o;
    o.maxWidth = 100;
    EXPECT_EQ(lineOfEach(*make(c.text, o)), c.lines) << c.text;
  }
}

TEST_F(RichLabelTest, SizeCountsInitialLinesAndLineSpace) {
  RichLabelOptions o;
  o.lineSpace = 5;
  struct Case {
    const char* text;
    float width, height;
    int lines;
  } cases[] = {
      {"", 0, 10, 0},
      {"ab", 60, 30 + 10, 1},
      {"a\nb\nc", 30, 90 + 10, 3},
      {"a\nb\nc\nd", 30, 120 + 15, 4},
      {"a\nb\nc\nd\ne", 30, 150 + 20, 5},
  };
  // The line space is counted at least twice, even for empty text: one line and three lines both
  // add 2 x 5 = 10, four add 15 and five add 20.
  for (const auto& c : cases) {
    auto label = make(c.text, o);
    EXPECT_FLOAT_EQ(label->getSize().width, c.width) << c.text;
    EXPECT_FLOAT_EQ(label->getSize().height, c.height) << c.text;
    EXPECT_EQ(label->getLinesCount(), c.lines) << c.text;
  }
}

TEST_F(RichLabelTest, TooWideRunStandsAloneOnTheNextLine) {
  RichLabelOptions o;
  o.maxWidth = 50;
  o.lineSpace = 5;
  auto label = make("aaaa", o, RichLabel::DEFAULT_TYPE_DIV1);
  EXPECT_EQ(lineOfEach(*label), std::vector<int>{2});
  EXPECT_EQ(label->getLineHeight(1), 0);
  EXPECT_EQ(label->getLineHeight(2), 30);
  EXPECT_FLOAT_EQ(label->getHeight(), 30 + 10);
  EXPECT_EQ(label->getLinesCount(), 1);
  EXPECT_EQ(label->getElementWithRowCol(2, 1), label->getElementWithIndex(1));
  EXPECT_EQ(label->getElementWithRowCol(7, 1), nullptr);
}

TEST_F(RichLabelTest, LinesAlignWithinTheWidestLine) {
  struct Case {
    engine::TextHAlign align;
    const char* word;
    float start;
  } cases[] = {{engine::TextHAlign::Left, "左对齐", 0},
               {engine::TextHAlign::Center, "居中", 30},
               {engine::TextHAlign::Right, "右对齐", 60}};
  for (const auto& c : cases) {
    for (bool byWord : {false, true}) {
      // The alignment may be given as an enum value or as a Chinese word, and both must place the
      // text alike.
      RichLabelOptions o;
      o.maxWidth = 500;  // wider than the text: the box still follows the widest line
      if (byWord) o.align = std::string(c.word);
      else o.align = c.align;
      // The first line is 2 x 20 = 40 wide and the second 4 x 25 = 100, which leaves 60 to spare
      // on the first: it starts at 0, 30 or 60.
      auto label = make("<div fontsize=20>aa\n</div><div fontsize=25>aaaa</div>", o);
      EXPECT_FLOAT_EQ(label->getSize().width, 100);
      auto* first = label->getElementWithRowCol(1, 1);
      EXPECT_FLOAT_EQ(first->getBoundingBox().origin.x, c.start) << c.word;
      EXPECT_FLOAT_EQ(label->getElementWithRowCol(2, 1)->getBoundingBox().origin.x, 0) << c.word;
    }
  }
}

TEST_F(RichLabelTest, ElementsAlignVerticallyInTheirLine) {
  struct Case {
    const char* valign;
    float bottomA, bottomB;  // of the 20 and the 40 high element; line top at 40
  } cases[] = {{"底部对齐", 0, 0}, {"顶部对齐", 20, 0}, {"居中", 10, 0}};
  for (const auto& c : cases) {
    RichLabelOptions o;
    o.valign = std::string(c.valign);
    // The line is as high as its tallest element, 40, so the smaller one has 20 to spare: none,
    // all or half of that lies below it.
    auto label = make("<div fontsize=20>a</div><div fontsize=40>b</div>", o);
    EXPECT_FLOAT_EQ(label->getHeight(), 40);
    EXPECT_FLOAT_EQ(label->getElementWithIndex(1)->getBoundingBox().origin.y, c.bottomA) << c.valign;
    EXPECT_FLOAT_EQ(label->getElementWithIndex(2)->getBoundingBox().origin.y, c.bottomB) << c.valign;
  }
}

TEST_F(RichLabelTest, RunsWithBreaksFormRowsInOneLine) {
  // The break stays inside the single element, so the label counts one line although the text has
  // two rows of 30.
  auto label = make("<div1>ab\ncd</div1>", {}, RichLabel::DEFAULT_TYPE_DIV1);
  ASSERT_EQ(label->getElementCount(), 1u);
  EXPECT_EQ(label->getLinesCount(), 1);
  EXPECT_FLOAT_EQ(label->getSize().height, 60);
}

class TypewriterTest : public RichLabelTest {
 protected:
  void run(double seconds) { engine::Director::getInstance().runFor(seconds); }
  // The typewriter hides elements by visibility, so this count follows it. The fade-in works on
  // opacity instead and is checked through getOpacity().
  int shownCount(const RichLabel& label) {
    int n = 0;
    label.walkElements([&](engine::Node* e, int) {
      n += e->isVisible() ? 1 : 0;
      return false;
    });
    return n;
  }
};

TEST_F(TypewriterTest, OneElementEveryStepThenTheCallback) {
  auto label = make("");
  std::vector<bool> calls;
  // The first element shows at once and one more follows every 0.05 s, so the fourth comes at 0.15
  // s together with the callback. The checks are made at 0.055, 0.145 and 0.155 s.
  label->setShowString("abcd", [&](bool skipped) { calls.push_back(skipped); });
  EXPECT_EQ(shownCount(*label), 1);
  run(0.055);
  EXPECT_EQ(shownCount(*label), 2);
  run(0.09);  // 0.145: three steps are 0.15 s
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(shownCount(*label), 3);
  run(0.01);
  EXPECT_EQ(shownCount(*label), 4);
  EXPECT_EQ(calls, std::vector<bool>{false});
  label->skipAction();  // after the end it still reports, as skipped
  EXPECT_EQ(calls, (std::vector<bool>{false, true}));
}

TEST_F(TypewriterTest, EmptyTextEndsAtOnceAndSkipShowsAll) {
  auto label = make("");
  int ends = 0;
  // With nothing to reveal, the callback runs inside the call itself, before any frame.
  label->setShowString("", [&](bool) { ++ends; });
  EXPECT_EQ(ends, 1);
  // A skipped end adds 10 and a normal one adds 1, so a total of 11 means the empty text ended
  // once and this one was skipped exactly once.
  label->setShowString("abcdef", [&](bool skipped) { ends += skipped ? 10 : 1; });
  run(0.06);
  label->skipAction();
  EXPECT_EQ(shownCount(*label), 6);
  EXPECT_EQ(ends, 11);
  run(1);
  EXPECT_EQ(ends, 11);  // the skipped steps never fire
}

TEST_F(TypewriterTest, FadeInRevealsInLineOrder) {
  auto label = make("ab\ncd");
  std::vector<std::pair<double, std::string>> revealed;
  // At 10 elements a second the reveals come at 0.1, 0.2, 0.3 s and so on: two by 0.295 s, three
  // by 0.305 s. The line break is an element too and takes the third turn.
  label->playAnimation(10, [&](engine::Node* e, int line, int column) {
    revealed.emplace_back(engine::Director::getInstance().getTotalTime(),
                          textOf(e) + "@" + std::to_string(line) + ":" + std::to_string(column));
  });
  EXPECT_TRUE(label->isAnimationPlaying());
  EXPECT_EQ(label->getElementWithIndex(1)->getOpacity(), 0);
  // A second call while the animation plays is ignored; otherwise its "again" entries would upset
  // the counts below.
  label->playAnimation(10, [&](engine::Node*, int, int) { revealed.emplace_back(-1, "again"); });
  run(0.295);
  ASSERT_EQ(revealed.size(), 2u);
  run(0.01);
  ASSERT_EQ(revealed.size(), 3u);
  EXPECT_EQ(revealed[2].second, "\n@1:3");
  run(1);
  ASSERT_EQ(revealed.size(), 5u);
  EXPECT_EQ(revealed[4].second, "d@2:2");
  EXPECT_FALSE(label->isAnimationPlaying());
  EXPECT_EQ(label->getElementWithIndex(5)->getOpacity(), 255);
}

TEST_F(TypewriterTest, StopAnimationMakesAllOpaque) {
  auto label = make("abc");
  label->playAnimation();
  run(0.05);
  // Stopping doesn't freeze the fade half-way: every element ends fully opaque, whether its turn
  // had come or not.
  label->stopAnimation();
  EXPECT_FALSE(label->isAnimationPlaying());
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(label->getElementWithIndex(i)->getOpacity(), 255);
}

// ---- Debug outlines ----

std::vector<engine::ui::DrawNode*> debugNodes(const engine::Node& parent) {
  std::vector<engine::ui::DrawNode*> out;
  for (const auto& child : parent.getChildren())
    if (child->getName() == RichLabel::kDebugNodeName) out.push_back(dynamic_cast<engine::ui::DrawNode*>(child.get()));
  return out;
}

engine::Vec2 centreOf(const engine::ui::DrawNode& node) {
  engine::Rect r = node.getShapeBounds();
  return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

TEST_F(RichLabelTest, DebugOutlinesReplaceEarlierOnesAndShowTheElementsFromLevelTwo) {
  auto label = make("abcd");
  label->setAnchorPoint(0.5f, 0.5f);
  label->debugDraw(1);
  auto own = debugNodes(*label);
  // In a release build debugDraw() adds no nodes, so the remaining checks would have nothing to
  // look at.
  if constexpr (kIsRelease) {
    EXPECT_TRUE(own.empty()) << "a debug aid only";
    return;
  }
  // The outline comes first, then the dot. With the anchor in the middle, the label's position
  // lies at half its size in its own coordinates.
  ASSERT_EQ(own.size(), 2u);
  engine::Size size = label->getSize();
  EXPECT_EQ(own[0]->getShapeBounds(), engine::Rect(0, 0, size.width, size.height));
  EXPECT_EQ(centreOf(*own[1]), engine::Vec2(size.width / 2, size.height / 2)) << "the dot marks the position";
  EXPECT_TRUE(debugNodes(*label->getContainer()).empty()) << "level 1 outlines the label only";

  label->debugDraw();
  // Three calls have been made by now; without removal of the earlier outlines the label would
  // hold six nodes instead of two.
  label->debugDraw(2);
  EXPECT_EQ(debugNodes(*label).size(), 2u) << "earlier outlines are removed";
  auto elements = debugNodes(*label->getContainer());
  // Each element has an outline followed by a dot, so four characters give eight nodes, and the
  // first two belong to element 1.
  ASSERT_EQ(elements.size(), 2 * label->getElementCount());
  engine::Node* first = label->getElementWithIndex(1);
  EXPECT_EQ(elements[0]->getShapeBounds(), first->getBoundingBox());
  EXPECT_EQ(centreOf(*elements[1]), first->getPosition());
  EXPECT_EQ(label->getElementCount(), 4u) << "the outlines are not elements";
}

TEST(RichLabelDrawTest, RectIsAnOutlineUnlessFilledAndDotIsAFilledCircle) {
  auto parent = engine::Node::create();
  // Called with the rectangle alone, to pin the defaults: a line width of 2 and no fill. The next
  // call names width, colour and fill.
  auto outline = RichLabel::drawrect(*parent, {10, 20, 30, 40});
  auto filled = RichLabel::drawrect(*parent, {0, 0, 5, 5}, 1, {0, 0, 255, 128}, true);
  auto dot = RichLabel::drawdot(*parent, {3, 4});
  EXPECT_EQ(parent->getChildrenCount(), 3u);
  ASSERT_EQ(outline->getShapes().size(), 1u);
  EXPECT_EQ(outline->getShapeBounds(), engine::Rect(10, 20, 30, 40));
  EXPECT_EQ(outline->getShapes()[0].fill.a, 0) << "transparent inside";
  EXPECT_EQ(outline->getShapes()[0].width, 2);
  EXPECT_EQ(filled->getShapes()[0].fill, engine::Color4B(0, 0, 255, 128));
  EXPECT_EQ(centreOf(*dot), engine::Vec2(3, 4));
  EXPECT_EQ(dot->getShapes()[0].fill, engine::Color4B(255, 0, 0, 128));
}

}  // namespace
}  // namespace app::uikit
