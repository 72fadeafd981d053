#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/ex/DisplayEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/packages/mvc/AppBase.h"
#include "src/app/views/standins/PlaceholderAlertLayer.h"
#include "tests/app/views/public/ViewsTestSupport.h"

namespace app::views::testing {
namespace {

using Json = nlohmann::ordered_json;

struct CloseRecorder : engine::Node, AlertCloseHandler {
  void alertDidClickedClose(AlertLayerBase& alert) override { closedIds.push_back(alert.getId()); }
  std::vector<std::optional<int>> closedIds;
};

struct HideRecorder : engine::Node, AlertCloseObserver {
  void didCloseAlertLayer(AlertLayerBase&) override { ++hidden; }
  int hidden = 0;
};

class PlaceholderAlertLayerTest : public ViewsTest {
 protected:
  void SetUp() override {
    ViewsTest::SetUp();
    ex::setClickSoundPlayer([](const std::string&) {});
    ex::registerTTF(ex::kDefaultTTFFont, true);
    // Names already registered are kept by registerStandinViews, so views left from an earlier
    // test would change what these tests create.
    mvc::unregisterAllViews();
  }
  void TearDown() override {
    mvc::unregisterAllViews();
    ex::setClickSoundPlayer({});
    ViewsTest::TearDown();
  }
  static std::shared_ptr<PlaceholderAlertLayer> make(std::string_view name, const Json& args = nullptr) {
    return mvc::AppBase().createView<PlaceholderAlertLayer>(name, args);
  }
  // The middle in world coordinates, for tap(): a 100 by 40 button gives its local point (50, 20),
  // converted.
  static engine::Vec2 centreOf(const engine::Node& node) {
    const auto size = node.getContentSize();
    return node.convertToWorldSpace({size.width / 2, size.height / 2});
  }
};

TEST_F(PlaceholderAlertLayerTest, EveryStandinIsRegisteredWithItsDialogsId) {
  registerStandinViews();
  struct Case {
    const char* name;
    Json args;
    std::optional<int> id;
  };
  // The id can depend on the arguments. TaskAlertLayer has 40 by default, takes a numeric `id` of
  // 43, and falls back to 40 when the `id` is the string "43". Two names share 44, so an id does
  // not identify a view.
  const std::vector<Case> cases = {
      {"alert.GotAmountAlertLayer", nullptr, 42},
      {"alert.AttestAlertLayer", Json{{"index", 1}}, 41},
      {"alert.ModeSelectAlertLayer", nullptr, 44},
      {"alert.FinalPhaseAlertLayer", nullptr, 44},
      {"alert.SignAlertLayer", nullptr, 54},
      {"alert.GotItemAlertLayer", nullptr, 55},
      {"alert.HongzuanAlertLayer", nullptr, 56},
      {"alert.HongzuanDrawAlertLayer", nullptr, 57},
      {"alert.RegisterHongzuanAlertLayer", nullptr, 61},
      {"advertisement.SelfADAlertLayer", nullptr, 98},
      {"alert.TaskAlertLayer", nullptr, 40},
      {"alert.TaskAlertLayer", Json{{"id", 43}}, 43},
      {"alert.TaskAlertLayer", Json{{"id", "43"}}, 40},
      {"alert.SettleAlertLayer", Json{{"result", 1}}, std::nullopt},
      {"alert.VemoCashAlertLayer", nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto view = make(c.name, c.args);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getId(), c.id);
  }
  std::set<std::string_view> names;
  for (const StandinView& view : standinViews()) {
    EXPECT_TRUE(mvc::hasView(view.name)) << view.name;
    EXPECT_TRUE(names.insert(view.name).second) << "listed twice: " << view.name;
  }
  EXPECT_FALSE(mvc::hasView("advertisement.ADTestAlertLayer")) << "the simulated video dialog is a real one";
}

TEST_F(PlaceholderAlertLayerTest, ARealDialogKeepsItsName) {
  mvc::registerView("alert.SettleAlertLayer", [](const mvc::ViewArgs&) { return engine::Node::create(); });
  registerStandinViews();
  EXPECT_EQ(make("alert.SettleAlertLayer"), nullptr) << "the real view, not a stand-in";
  EXPECT_NE(make("alert.HelpAlertLayer"), nullptr);
}

TEST_F(PlaceholderAlertLayerTest, ShowsItsNameAndRecord) {
  registerStandinViews();
  auto view = make("alert.MailDetailAlertLayer", Json{{"data", Json{{"title", "欢迎"}}}});
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->getLayout(), nullptr);
  auto* title = ex::findViewByName<engine::ui::Text>(*view->getLayout(), "lab_title");
  auto* info = ex::findViewByName<engine::ui::Text>(*view->getLayout(), "lab_info");
  ASSERT_NE(title, nullptr);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(title->getString(), "alert.MailDetailAlertLayer");
  EXPECT_EQ(info->getString(), R"({"data":{"title":"欢迎"}})");
  EXPECT_EQ(view->getName(), "alert.MailDetailAlertLayer");

  auto bare = make("alert.ProfileAlertLayer");
  ASSERT_NE(bare, nullptr);
  // Without arguments the text is empty, not the word null.
  EXPECT_EQ(bare->getInfoText(), "");

  std::string longText(2000, 'x');
  // The character takes three bytes in UTF-8 and replaces three, so the length stays 2000. With
  // the 6 bytes of {"t":" in front, it lies at offsets 401 to 403 of the dumped record, near the
  // length at which the shown text has to end.
  longText.replace(395, 3, "中");
  auto big = make("alert.SettleAlertLayer", Json{{"t", longText}});
  ASSERT_NE(big, nullptr);
  EXPECT_LT(big->getInfoText().size(), 420u);
  EXPECT_EQ(big->getInfoText().substr(big->getInfoText().size() - 3), "...");
  EXPECT_EQ(big->getArgs().at("t"), longText) << "the record itself is kept whole";
}

TEST_F(PlaceholderAlertLayerTest, TheCloseButtonGoesThroughTheRouting) {
  registerStandinViews();
  auto routed = make("alert.HongzuanAlertLayer");
  auto target = std::make_shared<CloseRecorder>();
  // The target is passed as a raw pointer; the local shared_ptr keeps the recorder alive through
  // the tap.
  routed->setTarget(target.get());
  scene->addChild(routed, 10);
  step(0.016);
  ASSERT_NE(routed->getCloseButton(), nullptr);
  tap(centreOf(*routed->getCloseButton()));
  ASSERT_EQ(target->closedIds.size(), 1u);
  EXPECT_EQ(target->closedIds[0], 56);

  // With nobody routing, the stand-in hides itself and tells its stack.
  auto plain = make("alert.ShareAlertLayer");
  auto stack = std::make_shared<HideRecorder>();
  plain->setAlertTarget(stack.get());
  // The first dialog is still in the scene at order 10, as its recorder did not close it; order 11
  // puts this one above it for the tap.
  scene->addChild(plain, 11);
  step(0.25);  // past the click lock of the first tap
  tap(centreOf(*plain->getCloseButton()));
  EXPECT_EQ(stack->hidden, 1);
  step(0.05);
  // The observer was told by the end of the tap, and the removal is checked one step later.
  // `plain` still owns the dialog, so its parent can be read after it has left the scene.
  EXPECT_EQ(plain->getParent(), nullptr);
}

}  // namespace
}  // namespace app::views::testing
