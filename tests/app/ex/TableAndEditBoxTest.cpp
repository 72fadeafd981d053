/*
 * Checks the two factories that build a widget from a parameter record, newTableView and
 * newEditbox. The table tests start from the record made by rows(), change single fields and look
 * at the resulting view; its cell callback logs the requested indexes in the fixture. The touch
 * test also needs the view in the scene and one frame run before a tap can hit a cell. The edit
 * box tests need no scene: they read the settings back from the box and collect the events that
 * typing sends to the callback.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/app/ex/EditBoxEx.h"
#include "src/app/ex/TableViewEx.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::ex {
namespace {

using engine::Size;
using engine::Vec2;
using engine::ui::TableView;
using engine::ui::TableViewCell;

class TableViewExTest : public views::testing::ViewsTest {
 protected:
  // Cells of 100 x 40 in a view of 100 x 200, twenty of them.
  TableViewParams rows() {
    // Each call returns a fresh record, so a test may change its copy freely. The cell callback
    // captures the fixture, so a table made from it must not ask for cells after the test object
    // is gone.
    TableViewParams p;
    p.viewSize = {100, 200};
    p.bottomLeftPos = {30, 40};
    p.numberOfCells = 20;
    p.cellSize = Size{100, 40};
    p.tableCellAtIndex = [this](TableView& table, long index) {
      asked.push_back(index);
      // dequeueCell gives null when there is no cell to reuse, and then a new one is made.
      auto cell = table.dequeueCell();
      return cell ? cell : TableViewCell::create();
    };
    return p;
  }

  // Indexes in the order the table asked for them; the front entry shows where filling began.
  std::vector<long> asked;
};

TEST_F(TableViewExTest, TheRecordPlacesSizesAndFillsTheTableFromIndexZero) {
  auto table = newTableView(rows());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->getPosition(), Vec2(30, 40));
  EXPECT_EQ(table->getAnchorPoint(), Vec2(0, 0));
  EXPECT_EQ(table->getViewSize(), Size(100, 200));
  EXPECT_EQ(table->getDirection(), engine::ui::ScrollDirection::Vertical);
  EXPECT_EQ(table->numberOfCells(), 20);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.front(), 0);
  EXPECT_NE(table->cellAtIndex(0), nullptr);
  EXPECT_EQ(table->cellAtIndex(19), nullptr) << "only what the view shows is built";
  // Twenty rows of 40 make 800 of content with y growing upwards, so the first row starts at 760
  // when filling from the top.
  EXPECT_EQ(table->offsetFromIndex(0).y, 20 * 40 - 40) << "filled from the top";

  auto fillBottomUp = rows();
  fillBottomUp.verticalFillOrder = engine::ui::TableFillOrder::BottomUp;
  EXPECT_EQ(newTableView(fillBottomUp)->getVerticalFillOrder(), engine::ui::TableFillOrder::BottomUp);
  // The fill order is set here too, to show that a horizontal table ignores it and keeps its
  // default.
  auto sideways = rows();
  sideways.direction = engine::ui::ScrollDirection::Horizontal;
  sideways.verticalFillOrder = engine::ui::TableFillOrder::BottomUp;
  auto horizontal = newTableView(sideways);
  EXPECT_EQ(horizontal->getDirection(), engine::ui::ScrollDirection::Horizontal);
  EXPECT_EQ(horizontal->getVerticalFillOrder(), engine::ui::TableFillOrder::TopDown) << "vertical views only";
}

TEST_F(TableViewExTest, CallbacksWinOverFixedValuesAndTheCellCallbackIsRequired) {
  // The second row sets the callbacks and leaves the fixed values 20 and 40 in place, so 3 and 70
  // can come only from the callbacks. The third has neither source and must give 0 cells of height
  // 0 instead of failing.
  struct Case {
    bool countCallback, sizeCallback, fixed;
    long cells;
    float cellHeight;
  } cases[] = {
      {false, false, true, 20, 40},
      {true, true, true, 3, 70},
      {false, false, false, 0, 0},
  };
  for (const auto& c : cases) {
    auto p = rows();
    if (!c.fixed) {
      p.numberOfCells.reset();
      p.cellSize.reset();
    }
    if (c.countCallback) p.numberOfCellsInTableView = [](TableView&) { return 3L; };
    if (c.sizeCallback) p.cellSizeForTable = [](TableView&, long) { return Size{100, 70}; };
    auto table = newTableView(p);
    EXPECT_EQ(table->numberOfCells(), c.cells);
    EXPECT_FLOAT_EQ(table->tableCellSizeForIndex(table.get(), 0).height, c.cellHeight);
  }
  // Counts and sizes have a fallback but cells have none, so the factory returns null when this
  // callback is empty.
  auto noCell = rows();
  noCell.tableCellAtIndex = nullptr;
  EXPECT_EQ(newTableView(noCell), nullptr);
}

TEST_F(TableViewExTest, TouchedCellsAndScrollingReachTheRecord) {
  auto p = rows();
  std::vector<long> touched;
  int scrolled = 0;
  p.tableCellTouched = [&](TableView&, TableViewCell& cell) { touched.push_back(cell.getIdx()); };
  p.scrollViewDidScroll = [&](TableView&) { ++scrolled; };
  auto table = newTableView(p);
  // The view sits at (30, 40) in the scene and is 100 x 200, so it covers x 30 to 130 and y 40 to
  // 240.
  scene->addChild(table);
  engine::Director::getInstance().runFrames(1);
  tap({80, 220});  // the top row of the view (index 0) spans y 200 .. 240 in the scene
  EXPECT_EQ(touched, std::vector<long>{0});
  table->setContentOffset({0, table->getContentOffset().y + 80});
  EXPECT_GT(scrolled, 0);
}

TEST_F(TableViewExTest, ACopyAnswersThroughItsOwnCallbacks) {
  auto original = newTableView(rows());
  // clone() returns a base pointer, so the cast also proves that the copy kept its callback-driven
  // type.
  auto copy = std::dynamic_pointer_cast<CallbackTableView>(original->clone());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->getDataSource(), copy.get());
  EXPECT_EQ(copy->getDelegate(), copy.get());
  // With the original gone, reloadData works only if the copy is its own data source; a pointer
  // carried over from the original would now dangle.
  original.reset();
  copy->reloadData();
  EXPECT_EQ(copy->numberOfCells(), 20);
}

// ---- Edit box ----

TEST(EditBoxExTest, EverySettingOfTheRecordIsApplied) {
  EditBoxParams p;
  p.size = {310, 53};
  p.placeHolder = "填写邀请您的人的邀请码";
  p.placeHolderFontColor = engine::Color3B{155, 155, 155};
  p.fontSize = 22;
  p.textColor = engine::Color3B{255, 0, 0};
  p.maxLength = 4;
  p.inputMode = engine::ui::EditBoxInputMode::Numeric;
  p.returnType = engine::ui::EditBoxReturnType::Done;
  p.text = "12ab3456";
  auto box = newEditbox(p);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getContentSize(), Size(310, 53));
  EXPECT_EQ(box->getPlaceHolder(), "填写邀请您的人的邀请码");
  // The record holds colours without alpha; the box reports them fully opaque, with alpha 255.
  EXPECT_EQ(box->getPlaceholderFontColor(), engine::Color4B(155, 155, 155, 255));
  EXPECT_EQ(box->getFontName(), "Arial");
  EXPECT_FLOAT_EQ(box->getFontSize(), 22);
  EXPECT_EQ(box->getFontColor(), engine::Color4B(255, 0, 0, 255));
  EXPECT_EQ(box->getReturnType(), engine::ui::EditBoxReturnType::Done);
  // Letters must go before the length is cut: "12ab3456" becomes "123456" and then "1234". Cutting
  // to four first would leave "12ab" and end as "12".
  EXPECT_EQ(box->getText(), "1234") << "digits only, at most four, as typing would allow";

  // isPassword beats an explicit flag, an explicit flag beats the default, and with neither the
  // box uses InitialCapsSentence.
  struct Case {
    bool isPassword;
    std::optional<engine::ui::EditBoxInputFlag> flag;
    engine::ui::EditBoxInputFlag expected;
  } cases[] = {
      {true, engine::ui::EditBoxInputFlag::InitialCapsWord, engine::ui::EditBoxInputFlag::Password},
      {false, engine::ui::EditBoxInputFlag::InitialCapsWord, engine::ui::EditBoxInputFlag::InitialCapsWord},
      {false, std::nullopt, engine::ui::EditBoxInputFlag::InitialCapsSentence},
  };
  for (const auto& c : cases) {
    EditBoxParams q;
    q.isPassword = c.isPassword;
    q.inputFlag = c.flag;
    EXPECT_EQ(newEditbox(q)->getInputFlag(), c.expected) << c.isPassword;
  }
}

TEST(EditBoxExTest, TheCallbackHearsEachEventByNameWithTheBox) {
  // The names are plain strings that callbacks compare against, and they don't all follow the
  // enum: Returned is reported as "return".
  const std::pair<engine::ui::EditBoxEvent, const char*> names[] = {
      {engine::ui::EditBoxEvent::Began, "began"},
      {engine::ui::EditBoxEvent::Changed, "changed"},
      {engine::ui::EditBoxEvent::Returned, "return"},
      {engine::ui::EditBoxEvent::Ended, "ended"},
  };
  for (const auto& [event, name] : names) EXPECT_EQ(editBoxEventName(event), name);

  std::vector<std::string> heard;
  engine::ui::EditBox* target = nullptr;
  EditBoxParams p;
  p.callback = [&](const EditBoxEventRecord& e) {
    heard.emplace_back(e.name);
    target = e.target;
  };
  auto box = newEditbox(p);
  // Inserting text directly sends one "changed" per call, with no "began" or "ended" around it.
  box->insertText("a");
  box->insertText("b");
  EXPECT_EQ(heard, (std::vector<std::string>{"changed", "changed"}));
  EXPECT_EQ(target, box.get());
}

}  // namespace
}  // namespace app::ex
