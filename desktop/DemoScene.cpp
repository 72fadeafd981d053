/*
 * Builds a demo screen in code when the scene is first entered: a board with placeholder pieces, a
 * clock, two animated pieces, a tap counter and a quit key. The frame resolver is installed before
 * any piece is made, since a piece asks for its frame by name. Afterwards the scene runs by itself
 * through actions, a scheduled callback and two listeners. Those callbacks hold raw pointers to
 * nodes that the scene owns, so the nodes must stay in the tree as long as the callbacks can run.
 */
#include "DemoScene.h"

#include <array>
#include <string>

#include "engine/scene/Director.h"
#include "engine/scene/EventListenerKeyboard.h"
#include "engine/scene/EventListenerTouch.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/actions/Actions.h"
#include "engine/render/Canvas.h"

namespace desktop {
namespace {

using namespace engine;

constexpr Color4B kRedSide{196, 58, 48, 255};
constexpr Color4B kBlueSide{46, 96, 170, 255};
// Shared by the resolver, which gives it to the frame, and by piece, which centres the caption
// with it.
constexpr Size kPieceSize{96, 48};

// The board's frame and railway lines.
class BoardLines : public Node {
 public:
  // Draws in the node's own coordinates, from (0, 0) to its content size, and leaves the placing
  // to the transform. The opacity goes into the line colour, so the lines fade with the node.
  void draw(Canvas& canvas, const AffineTransform& m, uint8_t opacity) override {
    Size s = getContentSize();
    Color4B line{92, 64, 40, opacity};
    canvas.strokeRect(m, Rect(0, 0, s.width, s.height), line, 3);
    // The frame already draws the outer edges, so just the five inner lines are needed. At a
    // height of 600 they lie at 100 to 500, and the thick one, row 3, at 300 is the boundary
    // between the sides.
    for (int row = 1; row < 6; ++row) {
      float y = s.height * row / 6;
      canvas.drawLine(m, {0, y}, {s.width, y}, line, row == 3 ? 3 : 1);
    }
    for (int col = 1; col < 5; ++col) {
      float x = s.width * col / 5;
      canvas.drawLine(m, {x, 0}, {x, s.height}, line, 1);
    }
  }
};

// The label is anchored at its centre, so the position given is the middle of the text whatever
// its length.
std::shared_ptr<Label> makeLabel(const std::string& text, float size, Color4B color, Vec2 at) {
  auto label = Label::create(text, "", size);
  label->setTextColor(color);
  label->setAnchorPoint({0.5f, 0.5f});
  label->setPosition(at);
  return label;
}

// Pieces are placeholders coloured by the side in their name; the piece's name is a label on
// top, larger and brighter than a placeholder's own caption.
void installDemoFrames() {
  // The resolver is set on Sprite itself and not on this scene, so it also answers for sprites
  // made by name elsewhere.
  Sprite::setFrameResolver([](std::string_view name) -> std::optional<SpriteFrame> {
    bool blue = name.starts_with("蓝");
    // Both side marks take the same number of bytes in UTF-8, so the size of one serves to cut off
    // either. "蓝司令" gives blue and "司令". A name without a mark is kept whole and gets the red
    // colour; a mark with nothing after it gives no frame.
    std::string_view piece = name.substr(name.starts_with("红") || blue ? std::string_view("红").size() : 0);
    if (piece.empty()) return std::nullopt;
    SpriteFrame frame;
    frame.kind = SpriteFrame::Kind::Placeholder;
    frame.shape = PlaceholderShape::RoundedRect;
    frame.color = blue ? kBlueSide : kRedSide;
    frame.originalSize = kPieceSize;
    return frame;
  });
}

// Expects a name that starts with a side mark: the resolver takes the colour from it, and the
// caption drops it by its byte length. A name shorter than the mark would make substr throw.
std::shared_ptr<Sprite> piece(const std::string& name, Vec2 at) {
  auto sprite = Sprite::create("#" + name);
  sprite->setAnchorPoint({0.5f, 0.5f});
  sprite->setPosition(at);
  sprite->setCascadeOpacityEnabled(true);  // the caption fades with the piece
  auto caption = makeLabel(name.substr(std::string_view("红").size()), 24, {255, 255, 255, 255},
                           {kPieceSize.width / 2, kPieceSize.height / 2});
  caption->enableBold();
  caption->enableOutline({0, 0, 0, 110}, 1);
  sprite->addChild(caption);
  return sprite;
}

}  // namespace

std::shared_ptr<DemoScene> DemoScene::create() { return std::make_shared<DemoScene>(); }

void DemoScene::onEnter() {
  // The tree is built before the base class enters the scene, so the new children are entered
  // along with it. The flag keeps a second entry from adding everything twice.
  if (!built_) build();
  Scene::onEnter();
}

void DemoScene::build() {
  built_ = true;
  installDemoFrames();
  Size win = Director::getInstance().getWinSize();
  // The titles, the boundary patch and the key hint are centred on cx, while the board and the
  // samples below it have fixed coordinates. The two agree at a window width of 640, where cx is
  // 320, the same as the board's middle, 40 + 560 / 2.
  float cx = win.width / 2;

  // Siblings are added from back to front, as they share the default order: the background comes
  // first and the texts follow what they lie on.
  addChild(LayerColor::create({28, 38, 52, 255}));
  auto band = LayerColor::create({40, 56, 78, 255}, win.width, 210);
  band->setPosition(0, win.height - 210);
  addChild(band);

  auto title = makeLabel("军棋 · 引擎演示", 54, {255, 236, 180, 255}, {cx, win.height - 80});
  title->enableBold();
  title->enableShadow({0, 0, 0, 160}, {3, -3});
  addChild(title);
  addChild(makeLabel("Army Chess · Engine Demo", 28, {200, 214, 232, 255}, {cx, win.height - 150}));

  // The board: five columns, six rows, blue at the top and red at the bottom.
  const Rect board(40, 330, 560, 600);
  auto wood = LayerColor::create({226, 190, 140, 255}, board.size.width, board.size.height);
  wood->setPosition(board.origin);
  addChild(wood);
  auto lines = std::make_shared<BoardLines>();
  lines->setContentSize(board.size);
  lines->setPosition(board.origin);
  addChild(lines);
  // Listed as seen on the screen, from the top row down; the index of a row here is also its index
  // in rowY.
  const std::array<std::array<const char*, 5>, 4> rows = {{
      {"蓝司令", "蓝军长", "蓝师长", "蓝旅长", "蓝团长"},
      {"蓝营长", "蓝工兵", "蓝军旗", "蓝地雷", "蓝炸弹"},
      {"红炸弹", "红地雷", "红军旗", "红工兵", "红营长"},
      {"红团长", "红旅长", "红师长", "红军长", "红司令"},
  }};
  // Centres of rows 100 high: 880 and 780 for blue, 480 and 380 for red. The two rows around the
  // boundary at 630 stay empty. Across, the columns are 112 wide, with centres at 96, 208, 320,
  // 432 and 544.
  const float rowY[4] = {board.getMaxY() - 50, board.getMaxY() - 150, board.getMinY() + 150, board.getMinY() + 50};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 5; ++c)
      addChild(piece(rows[r][c], {board.getMinX() + board.size.width * (c + 0.5f) / 5, rowY[r]}));
  // The boundary between the halves, with a patch of wood so the middle line passes behind it.
  Vec2 middle{cx, board.getMinY() + board.size.height / 2};
  // Added after the lines and before its label, so it covers the thick line and the text lies on
  // top. The offsets of 60 and 22 are half its size and centre it.
  auto patch = LayerColor::create({226, 190, 140, 255}, 120, 44);
  patch->setPosition(middle.x - 60, middle.y - 22);
  addChild(patch);
  addChild(makeLabel("山 界", 30, {92, 64, 40, 255}, middle));

  // The clock.
  auto clock = makeLabel("已运行 0 秒 · 0 s", 28, {230, 230, 230, 255}, {cx, 285});
  // The callback belongs to the label it changes, so it captures a raw pointer; a shared one would
  // make the label keep itself alive. It shows the director's total time, not the time since this
  // scene was entered, and four checks a second keep the display at most about a quarter second
  // late.
  clock->schedule(
      [c = clock.get()](float) {
        // A hair over, so the tick at a whole second shows that second despite float steps.
        int s = static_cast<int>(Director::getInstance().getTotalTime() + 1e-3);
        c->setString("已运行 " + std::to_string(s) + " 秒 · " + std::to_string(s) + " s");
      },
      0.25f, "clock");
  addChild(clock);

  // A spinning piece and a fading one, driven by actions.
  auto spinner = piece("蓝炸弹", {110, 180});
  // A full turn ends at the angle where it began, so the repeats join without a jump.
  spinner->runAction(RepeatForever::create(RotateBy::create(4, 360)));
  addChild(spinner);
  addChild(makeLabel("旋转 Rotate", 20, {180, 190, 205, 255}, {110, 105}));
  auto fader = piece("红军旗", {320, 180});
  // Fades down to 40 and back to 255, so each round ends where the next begins and the piece never
  // vanishes completely.
  fader->runAction(RepeatForever::create(Sequence::create(FadeTo::create(1.2f, 40), FadeTo::create(1.2f, 255))));
  addChild(fader);
  addChild(makeLabel("淡入淡出 Fade", 20, {180, 190, 205, 255}, {320, 105}));

  // The tap target cycles through colours.
  static constexpr Color3B kTapColors[] = {{70, 150, 90}, {200, 140, 40}, {150, 70, 160}, {60, 130, 190}};
  // Covers x 455 to 605 and y 144 to 216, so the caption's point (530, 180) below is its centre.
  // Moving the button means moving the caption too.
  auto button = LayerColor::create(Color4B(kTapColors[0], 255), 150, 72);
  button->setPosition(455, 144);
  addChild(button);
  // A sibling, not a child: the layer would tint its children with its own colour.
  addChild(makeLabel("点我 Tap", 26, {255, 255, 255, 255}, {455 + 75, 144 + 36}));
  auto taps = makeLabel("点击 0 次", 20, {180, 190, 205, 255}, {530, 105});
  addChild(taps);
  auto listener = EventListenerTouchOneByOne::create();
  listener->setSwallowTouches(true);
  LayerColor* target = button.get();
  // Claims the touch when it starts on the button; otherwise the false leaves it to other
  // listeners, and no end is reported here.
  listener->onTouchBegan = [target](const Touch& t) { return target->containsWorldPoint(t.getLocation()); };
  // The tap count lives inside the lambda, which is why it is mutable. A finger that slides off
  // before lifting does not count as a tap.
  listener->onTouchEnded = [target, count = taps.get(), n = 0](const Touch& t) mutable {
    if (!target->containsWorldPoint(t.getLocation())) return;
    ++n;
    // The count is raised first, so the first tap shows colour 1 and the fourth returns to colour
    // 0.
    target->setColor(kTapColors[static_cast<size_t>(n) % std::size(kTapColors)]);
    count->setString("点击 " + std::to_string(n) + " 次");
  };
  // Ties the listener to the button, so its turn follows the button's place in the scene and it
  // goes when the button does.
  Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, target);

  addChild(makeLabel("Esc / Backspace: 退出 Quit", 20, {130, 140, 155, 255}, {cx, 40}));
  auto keys = EventListenerKeyboard::create();
  keys->onKeyPressed = [](KeyCode key) {
    // Reacts to the Back code alone, so the two keys named in the hint quit as far as they are
    // reported as Back.
    if (key == KeyCode::Back) Director::getInstance().end();
  };
  Director::getInstance().getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
}

}  // namespace desktop
