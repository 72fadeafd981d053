/*
 * Builds one scene for each page name, and only when that page is asked for. A name is looked up
 * in a table of builder functions; the builder starts from a common backdrop with title and note,
 * then puts the view under demonstration on top with fixed sample data. A name the table lacks is
 * passed on to the dialog pages. The list of names is kept apart from the table, so a new page has
 * to be entered in both.
 */
#include "ToolkitGallery.h"

#include "BoardPage.h"
#include "DialogPages.h"

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "src/app/uikit/button/ButtonHelper.h"
#include "src/app/uikit/button/KVButton.h"
#include "src/app/uikit/grid/GridButtonCell.h"
#include "src/app/uikit/grid/GridView.h"
#include "src/app/uikit/richlabel/RichLabel.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/views/advertisement/ADTestAlertLayer.h"
#include "src/app/views/advertisement/SelfADAlertLayer.h"
#include "src/app/views/public/LoadingLayer.h"
#include "src/app/views/public/NormalAlertLayer.h"
#include "src/app/views/public/RedPointNode.h"
#include "src/app/views/public/ToastNode.h"

namespace desktop {

using namespace engine;
using nlohmann::ordered_json;

namespace {

// Every page is laid out against this fixed size, with y growing upwards: height - 50 is near the
// top edge.
constexpr Size kScreen{640, 1138};

void loadSheets() {
  for (const char* sheet : {"texture/public.plist", "texture/lobby.plist"})
    SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
}

// The anchor is in the middle, so pos is the centre of the text whatever its length.
std::shared_ptr<Label> caption(const std::string& text, float size, Vec2 pos) {
  auto label = Label::create(text, "", size);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(pos);
  return label;
}

// A scene with the page's title at the top and a short note below it.
std::shared_ptr<Scene> pageScene(const std::string& title, const std::string& note) {
  // Builders call pageScene before they make their views, so the shared sheets are registered by
  // the time a view names one of their images.
  loadSheets();
  auto scene = Scene::create();
  scene->addChild(LayerColor::create({36, 44, 58, 255}, kScreen.width, kScreen.height));
  scene->addChild(caption(title, 34, {kScreen.width / 2, kScreen.height - 50}));
  scene->addChild(caption(note, 20, {kScreen.width / 2, kScreen.height - 92}));
  return scene;
}

std::shared_ptr<Scene> alertPage() {
  auto scene = pageScene("消息弹窗 Message alert", "标题、可滚动正文、两个按钮和关闭按钮");
  ordered_json record = {
      {"titleImg", "温馨提示"},
      {"msg", "<div fontcolor=#d9534f>网络连接已断开</div>，请检查网络设置后重试。"
              "重试仍不成功时，可以联系客服。"},
      {"leftBtnIcon", "退出"},
      {"rightBtnIcon", "重试"},
      {"needCloseBtn", 1},
  };
  auto alert = std::make_shared<app::views::NormalAlertLayer>(record);
  scene->addChild(alert, 10);
  alert->show(false);
  return scene;
}

std::shared_ptr<Scene> toastPage() {
  auto scene = pageScene("提示条 Toasts", "自下而上依次排列，停留 3 秒后淡出");
  const char* texts[] = {"网络异常，请确保网络开启", "自动重连中......", "跨天了."};
  // The first toast sits 120 below the middle and each next one 120 higher: centres at 449, 569
  // and 689, so the three are balanced around the middle of the screen.
  float y = kScreen.height / 2 - 120;
  for (const char* text : texts) {
    auto toast = app::views::ToastNode::create(std::string(text));
    Size size = toast->getContentSize();
    Vec2 anchor = toast->getAnchorPoint();
    // setPosition places the anchor, not the centre, so the anchor's distance from the centre is
    // added. With anchor x 0 and width 200 this gives 320 - 100 = 220, and the toast spans 220 to
    // 420.
    toast->setPosition(kScreen.width / 2 + (anchor.x - 0.5f) * size.width, y + (anchor.y - 0.5f) * size.height);
    scene->addChild(toast, 10);
    y += 120;
  }
  return scene;
}

std::shared_ptr<Scene> loadingPage() {
  auto scene = pageScene("加载遮罩 Loading cover", "转圈一秒一周，下方为提示文字");
  app::views::LoadingOptions options;
  options.text = "登录授权中……";
  options.needBlock = true;
  auto cover = std::make_shared<app::views::LoadingLayer>(options);
  scene->addChild(cover, 10);
  return scene;
}

std::shared_ptr<Scene> redPointPage() {
  auto scene = pageScene("红点 Red points", "无内容为圆点，数字超过 99 显示 99+");
  // One sample for each form of the point: null for the plain dot, one and two digits, 99 and 100
  // on either side of the limit, and a text.
  const ordered_json contents[] = {nullptr, 1, 12, 99, 100, "新"};
  // Six columns 92 apart have their centres at 90 to 550; with tiles 72 wide that leaves gaps of
  // 20 and ends at 586, inside the screen.
  float x = 90;
  for (const auto& content : contents) {
    auto holder = LayerColor::create({70, 86, 110, 255}, 72, 72);
    holder->setPosition(x - 36, kScreen.height / 2 - 36);
    scene->addChild(holder);
    // For the plain dot the options themselves are a null value, rather than an object whose
    // content is null.
    auto point = std::make_shared<app::views::RedPointNode>(
        content.is_null() ? ordered_json() : ordered_json{{"content", content}});
    point->show();
    // The tile's corner is 36 from its centre, so an offset of 30 each way puts the point over the
    // top right corner.
    point->setPosition(x + 30, kScreen.height / 2 + 30);
    scene->addChild(point, 5);
    // A text is taken with get because dump would show it with its JSON quotes; numbers have none
    // and can be dumped.
    scene->addChild(caption(content.is_null() ? "圆点" : content.is_string() ? content.get<std::string>() : content.dump(), 18, {x, kScreen.height / 2 - 60}));
    x += 92;
  }
  return scene;
}

std::shared_ptr<Scene> buttonPage() {
  auto scene = pageScene("按钮 Buttons", "标准按钮、禁用、选中、倒计时与缩放按钮");
  float y = kScreen.height - 220;
  // Takes y by reference and lowers it by 130 after each button, so the order of the calls is the
  // order of the rows: 918, 788, 658, 528, 398. Buttons are centred at x 400, their captions at
  // 130.
  auto place = [&](std::shared_ptr<app::uikit::KVButton> button, const std::string& text) {
    // Centred on its row whatever the button's anchor.
    Size size = button->getContentSize();
    Vec2 anchor = button->getAnchorPoint();
    button->setPosition(kScreen.width / 2 + 80 + (anchor.x - 0.5f) * size.width, y + (anchor.y - 0.5f) * size.height);
    scene->addChild(button);
    scene->addChild(caption(text, 20, {130, y}));
    y -= 130;
  };
  place(app::uikit::createButtonWithType(1, std::string("确 定")), "标准");
  // The standard style draws every state alike; this one gives each state its own look.
  app::uikit::ButtonConfig states = app::uikit::standardButtonConfig();
  states.dis.image = "#btn_a2_gray.png";
  states.dis.fontColor = "#5a5a5a";
  states.selected.image = "#btn_a2_orange.png";
  states.selected.fontColor = "#ffffff";
  // This button and the selected one share the same config, so they differ in look only through
  // the state set on each.
  auto disabled = app::uikit::createButtonWithConfig(states, std::string("不可用"));
  disabled->setEnabled(false);
  place(disabled, "禁用");
  auto selected = app::uikit::createButtonWithConfig(states, std::string("已选中"));
  selected->setSelected(true);
  place(selected, "选中");
  place(app::uikit::createAutoButtonWithType(1, "领取", 220.0f, 5.0f), "倒计时");
  auto scale = app::uikit::createScaleButton(Sprite::create("#btn_a4_blue.png"), 0.9f);
  Size size = scale->getContentSize();
  // A child is placed in the button's own coordinates, hence half the button's size and not a
  // place on the screen. The order 5 draws the text over the picture.
  scale->addChild(caption("按下缩小", 26, {size.width / 2, size.height / 2}), 5);
  place(scale, "缩放");
  return scene;
}

std::shared_ptr<Scene> richTextPage() {
  auto scene = pageScene("富文本 Rich text", "字体、颜色、字号混排，自动换行，居中对齐");
  app::uikit::RichLabelOptions options;
  // Narrower than the screen by 60 on each side, and short enough that the sample text has to
  // wrap.
  options.maxWidth = 520;
  options.fontSize = 28;
  options.align = engine::TextHAlign::Center;
  auto label = app::uikit::RichLabel::create(options);
  // The pieces join into one string that mixes plain text, color alone, color with size, and a tag
  // the label does not know, whose text should be missing from the page.
  label->setString(
      "恭喜您获得<div fontcolor=#ffd24a fontsize=40>8.88元</div>红包！"
      "<div fontcolor=#8fe388>连续签到</div>七天还可以领取额外奖励，"
      "<div fontcolor=#ff7a7a>对局胜利</div>更有机会翻出红包棋子。"
      "不认识的标签<unknown>（这段不显示）</unknown>整段跳过，其余照常显示。");
  label->setAnchorPoint(0.5f, 0.5f);
  label->setPosition(kScreen.width / 2, kScreen.height / 2);
  scene->addChild(label);
  return scene;
}

// Makes the grid page's cells: a tile with its number, pressable like the game's own cells.
class GridCells : public Node, public app::uikit::GridViewDelegate {
 public:
  // Also given to the grid as its cell size, so tile and cell agree. 24 cells in 3 columns make 8
  // rows, and 8 * 110 = 880 is already more than the grid's height of 860 before padding, so the
  // page has something to scroll.
  static constexpr Size kCell{170, 110};

  std::shared_ptr<Node> gridCellAtIndex(app::uikit::GridViewLayer&, int index) override {
    auto cell = app::uikit::GridButtonCell::create(kCell);
    cell->addChild(LayerColor::create({70, 86, 110, 255}, kCell.width, kCell.height));
    cell->addChild(caption("格 " + std::to_string(index), 28, {kCell.width / 2, kCell.height / 2}), 1);
    return cell;
  }
};

std::shared_ptr<Scene> gridPage() {
  auto scene = pageScene("网格 Grid", "24 格三列，每帧建 3 格，超出可上下拖动");
  // The grid asks its target for cells and holds it weakly: the scene keeps it.
  auto cells = std::make_shared<GridCells>();
  scene->addChild(cells);
  auto grid = app::uikit::GridViewLayer::create();
  grid->setTarget(cells.get());
  grid->setSize({570, 860});
  grid->setColumn(3);
  grid->setCellNumber(24);
  grid->setCellSize(GridCells::kCell);
  grid->setCellPaddingSize({20, 20});
  grid->setIsFillLeftRight(true);
  grid->setAutoEnableScroll(true);
  grid->setOnceUpdateCellCount(3);
  // Measured from the top: the grid's upper edge is 140 below the screen's, clear of the title and
  // note, and its lower edge is at 138. The x of 35 centres its width of 570.
  grid->setPosition((kScreen.width - 570) / 2, kScreen.height - 140 - 860);
  scene->addChild(grid);
  // Comes after the target, the sizes and the cell count, so the grid fills itself from complete
  // settings.
  grid->reloadView();
  return scene;
}

// The ad screens stand over the page as they stand over a screen; their messages reach nobody.
std::shared_ptr<Scene> videoPage() {
  auto scene = pageScene("模拟激励视频 Simulated video", "倒计时 2 秒后可关闭领取奖励");
  ordered_json request = {{"adType", 5}, {"positionId", 101}, {"adId", "v-1"}, {"taskId", 7}, {"sdkId", 1}};
  scene->addChild(app::mvc::LayerBase::create<app::views::ADTestAlertLayer>(request), 10);
  return scene;
}

std::shared_ptr<Scene> selfAdPage() {
  // The common sheets do not include this one, and no other page here loads it.
  SpriteFrameCache::getInstance().addSpriteFramesWithFile("texture/selfad.plist");
  auto scene = pageScene("自家广告 In-house ad", "图片、倒计时和下载按钮");
  // The braces nest three deep before "time" to make appDatas an array holding one object; with
  // one pair fewer it would be the object itself.
  ordered_json request = {{"adType", 5}, {"positionId", 101}, {"adId", "v-1"}, {"taskId", 7}, {"sdkId", 9},
                          {"adConfig", {{"appDatas", {{{"time", 5}, {"url", "https://example.org/app"}}}}}}};
  scene->addChild(app::mvc::LayerBase::create<app::views::SelfADAlertLayer>(request), 10);
  return scene;
}

// The table is built on the first call and holds functions, so listing a page creates nothing.
// std::less<> lets find take a string_view without making a string. The board entries are lambdas
// because their maker needs the page name while a builder takes no argument.
const std::map<std::string, std::function<std::shared_ptr<Scene>()>, std::less<>>& pages() {
  static const std::map<std::string, std::function<std::shared_ptr<Scene>()>, std::less<>> all = {
      {"alert", alertPage},   {"toasts", toastPage},   {"loading", loadingPage},
      {"redpoints", redPointPage}, {"buttons", buttonPage}, {"richtext", richTextPage},
      {"grid", gridPage},
      {"board", [] { return makeBoardPage("board"); }},
      {"board-anqi", [] { return makeBoardPage("board-anqi"); }},
      {"video", videoPage}, {"selfad", selfAdPage},
  };
  return all;
}

}  // namespace

// Written out by hand because the map would give the names in alphabetical order. A page missing
// here still opens by name but is not listed.
const std::vector<std::string>& toolkitPageNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all = {"alert", "toasts", "loading", "redpoints", "buttons", "richtext", "grid",
                                    "board", "board-anqi", "video", "selfad"};
    for (const std::string& dialog : dialogPageNames()) all.push_back(dialog);
    return all;
  }();
  return names;
}

// The table is searched first, so a name in it wins over a dialog page of the same name. Each call
// runs the builder again and gives a new scene.
std::shared_ptr<Scene> makeToolkitPage(std::string_view name) {
  auto it = pages().find(name);
  return it == pages().end() ? makeDialogPage(name) : it->second();
}

}  // namespace desktop
