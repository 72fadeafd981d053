/*
 * Builds the game's buttons from pictures, nodes or a style description, and swaps engine buttons
 * from a layout for KVButtons. The picture and node helpers end in createScaleButtonEx, the typed
 * ones in createButtonWithConfig, which fills missing style values before it measures the title.
 * The exchange functions build the new button first and then let takePlace move it into the old
 * widget's place. createImageTitleButton stands apart and returns a plain engine button, while
 * createAutoButtonWithType adds a child node that clicks its button when time runs out.
 */
#include "src/app/uikit/button/ButtonHelper.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Scale9Sprite.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/configs/ButtonConfig.h"
#include "src/app/ex/UpdateAgentFix.h"
#include "src/app/uikit/richlabel/LabelBuilders.h"
#include "src/app/uikit/richlabel/RichLabel.h"

namespace app::uikit {
namespace {

// An unset colour takes the default button colour; text that convertColor cannot read gives white.
engine::Color3B colorOf(const std::optional<std::string>& text) {
  return convertColor(text.value_or(std::string(kDefaultButtonColor))).value_or(engine::Color3B{255, 255, 255});
}

// The image is deliberately absent from the copied fields: a state without its own picture gets no
// background node, whereas colour, font and shadow fall back to the normal state.
ButtonStateStyle inherit(const ButtonStateStyle& own, const ButtonStateStyle& normal) {
  ButtonStateStyle s = own;
  if (!s.imageColor) s.imageColor = normal.imageColor;
  if (!s.fontSize) s.fontSize = normal.fontSize;
  if (!s.fontColor) s.fontColor = normal.fontColor;
  if (!s.shadow) s.shadow = normal.shadow;
  return s;
}

// Null for a style without an image; otherwise the picture is stretched to the button's size and
// tinted.
std::shared_ptr<engine::Node> backgroundFor(const ButtonStateStyle& style, engine::Size size) {
  if (style.image.empty()) return nullptr;
  auto sprite = engine::ui::Scale9Sprite::create(style.image);
  sprite->setPreferredSize(size);
  sprite->setColor(colorOf(style.imageColor));
  return sprite;
}

// The braces fill TitleProperties by position, so this order must follow its members.
TitleProperties propsFor(const ButtonStateStyle& style, std::string text) {
  return {style.fontSize, colorOf(style.fontColor), style.shadow, std::move(text)};
}

// Counts down on the button and clicks it once the time is over.
class AutoCountdown final : public mvc::NodeBase {
 public:
  AutoCountdown(KVButton& button, std::string baseTitle, float seconds)
      : button_(&button), baseTitle_(std::move(baseTitle)), left_(seconds) {}
  // The timer's callback holds a bare this, so it must be cancelled before the node goes.
  ~AutoCountdown() override { stop(); }
  const char* getClassName() const override { return "AutoCountdown"; }

  void onEnterTransitionDidFinish() override {
    NodeBase::onEnterTransitionDidFinish();
    // The timer check prevents a second timer, which would count at double speed. finished_ keeps
    // a button that comes back on screen from clicking again.
    if (timer_ != engine::kInvalidTimer || finished_) return;
    timer_ = engine::Director::getInstance().getScheduler().scheduleGlobal([this](float dt) { tick(dt); }, 0, true);
  }
  // Leaving the screen only pauses the count: left_ is kept, and the next entry goes on from
  // there.
  void onExitTransitionDidStart() override {
    NodeBase::onExitTransitionDidStart();
    stop();
  }

 private:
  void stop() {
    if (timer_ == engine::kInvalidTimer) return;
    // The node may be destroyed when the director is already gone; then only the handle is
    // cleared. Calling stop twice is harmless because the handle is reset.
    if (engine::Director::isAlive()) engine::Director::getInstance().getScheduler().cancel(timer_);
    timer_ = engine::kInvalidTimer;
  }
  // The time left is rounded up for display. From 2.5 with ticks of one second the title shows
  // (2), (1) and (0), and the click comes in that last tick, when left_ is -0.5. A value of
  // exactly 0 waits for one more tick.
  void tick(float dt) {
    if (left_ >= 0) {
      left_ -= dt;
      int shown = std::max(0, static_cast<int>(std::ceil(left_)));
      button_->showTitleText(baseTitle_ + "(" + std::to_string(shown) + ")");
    }
    if (left_ >= 0) return;
    // Stopped with or without a listener, so the end is reported once.
    finished_ = true;
    stop();
    engine::log(engine::LogLevel::Info, "button", "...........auto button time over.........");
    // The listener may take the button off the screen, and this node is the button's child, so a
    // strong reference keeps both alive until the call returns.
    auto keep = button_->weak_from_this().lock();
    if (button_->getClickedListener()) button_->getClickedListener()(*button_, true);
  }

  KVButton* button_;  // our parent: it outlives us
  std::string baseTitle_;
  float left_;
  engine::TimerId timer_ = engine::kInvalidTimer;
  bool finished_ = false;
};

// The widget stores a sprite-sheet frame without the "#" that newSprite expects, so "a.png" of
// type Plist becomes "#a.png". An empty name gives no node.
std::shared_ptr<engine::Node> spriteOfPicture(const std::string& name, engine::ui::TextureResType type) {
  if (name.empty()) return nullptr;
  return ex::newSprite(type == engine::ui::TextureResType::Plist ? "#" + name : name);
}

// Copies placement, name and visibility from the widget, then replaces it under its parent at the
// same z-order. Without a parent only the properties are copied and the caller has to add the
// button. Afterwards the widget is detached, so a caller who needs it must hold its own pointer.
std::shared_ptr<KVButton> takePlace(engine::ui::Button& widget, std::shared_ptr<KVButton> button, bool withOpacity) {
  engine::Node* parent = widget.getParent();
  button->setVisible(widget.isVisible());
  if (withOpacity) button->setOpacity(widget.getOpacity());
  button->setPosition(widget.getPosition());
  button->setScaleX(widget.getScaleX());
  button->setScaleY(widget.getScaleY());
  button->setAnchorPoint(widget.getAnchorPoint());
  button->setRotation(widget.getRotation());
  button->setName(widget.getName());
  if (parent) {
    // The parent may own the last reference, and widget is still read until it is removed.
    auto keep = widget.shared_from_this();
    parent->addChild(button, widget.getLocalZOrder());
    // Points the parent's lookup by name at the new button, so code that finds the view by its old
    // name gets this one.
    ex::cacheViewByName(*parent, widget.getName(), *button);
    widget.removeFromParent();
  }
  return button;
}

}  // namespace

std::shared_ptr<engine::ui::Button> createImageTitleButton(const PushImages& images, const std::string& titleImage,
                                                           float rotation,
                                                           std::function<void(engine::ui::Widget*)> onClick) {
  using engine::ui::TextureResType;
  // The reverse of spriteOfPicture: "#a.png" becomes "a.png" of type Plist, and a name without "#"
  // is a local file.
  auto picture = [](const std::string& name) {
    bool frame = !name.empty() && name[0] == '#';
    return std::pair{frame ? name.substr(1) : name, frame ? TextureResType::Plist : TextureResType::Local};
  };
  auto button = engine::ui::Button::create();
  for (auto [load, name] :
       {std::pair{&engine::ui::Button::loadTextureNormal, &images.normal},
        std::pair{&engine::ui::Button::loadTexturePressed, &images.pressed},
        std::pair{&engine::ui::Button::loadTextureDisabled, &images.disabled}}) {
    // A state without a picture is left unloaded.
    if (name->empty()) continue;
    auto [file, type] = picture(*name);
    ((*button).*load)(file, type);
  }
  button->setRotation(rotation);
  // The widget arrives as an argument and is not captured, so the listener does not keep its own
  // button alive. The scales are absolute: a touch ends at 1, whatever scale the button had
  // before.
  button->addTouchEventListener([onClick = std::move(onClick)](engine::ui::Widget* w, engine::ui::TouchEventType type) {
    switch (type) {
      case engine::ui::TouchEventType::Began: w->setScale(1.1f); break;
      case engine::ui::TouchEventType::Ended:
        // Scale and sound come before onClick, so the widget is not touched after a callback that
        // may remove it.
        w->setScale(1);
        playButtonSound("click");
        if (onClick) onClick(w);
        break;
      case engine::ui::TouchEventType::Canceled: w->setScale(1); break;
      case engine::ui::TouchEventType::Moved: break;
    }
  });
  if (!titleImage.empty()) {
    auto [file, type] = picture(titleImage);
    auto title = engine::ui::ImageView::create(file, type);
    title->setRotation(rotation);
    title->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    // Read after the textures are loaded, so that the title is centred on the loaded picture.
    engine::Size s = button->getContentSize();
    title->setPosition(s.width / 2, s.height / 2);
    button->addChild(title);
  }
  return button;
}

// The pictures are read from the widget before takePlace detaches it. noPressed and noDisabled
// leave out that state's picture even if the widget has one.
std::shared_ptr<KVButton> exchangeCcsScaleButton(engine::ui::Button& widget, const ExchangeScaleOptions& options) {
  auto normal = spriteOfPicture(widget.getNormalFileName(), widget.getNormalTextureType());
  auto pressed = options.noPressed ? nullptr : spriteOfPicture(widget.getPressedFileName(), widget.getPressedTextureType());
  auto disabled =
      options.noDisabled ? nullptr : spriteOfPicture(widget.getDisabledFileName(), widget.getDisabledTextureType());
  return takePlace(widget,
                   createScaleButtonEx(std::move(normal), std::move(pressed), std::move(disabled), options.pressedScale,
                                       options.size, options.swallow),
                   true);
}

// Takes only the widget's place, not its pictures or opacity; the look comes from the button type.
std::shared_ptr<KVButton> exchangeCcsButton(engine::ui::Button& widget, int type, const ButtonTitle& title,
                                            std::optional<float> width, bool swallow) {
  return takePlace(widget, createButtonWithType(type, title, width, swallow), false);
}

std::shared_ptr<KVButton> createScaleButton(std::shared_ptr<engine::Node> node, std::optional<float> pressedScale,
                                            std::optional<engine::Size> size, bool swallow) {
  return createScaleButtonEx(std::move(node), nullptr, nullptr, pressedScale, size, swallow);
}

std::shared_ptr<KVButton> createScaleButtonEx(std::shared_ptr<engine::Node> normal, std::shared_ptr<engine::Node> pressed,
                                              std::shared_ptr<engine::Node> disabled,
                                              std::optional<float> pressedScale, std::optional<engine::Size> size,
                                              bool swallow) {
  // The size has to be read before normal is moved into the button below. An explicit size wins,
  // and with neither size nor node it is a default Size.
  engine::Size s = size ? *size : (normal ? normal->getContentSize() : engine::Size{});
  auto button = KVButton::createWithNode(s, std::move(normal), std::move(pressed), std::move(disabled), nullptr,
                                         nullptr, swallow);
  button->setOnScale(pressedScale);
  return button;
}

// Names go to newSprite unchanged, "#" included; an empty one gives a null node for that state.
std::shared_ptr<KVButton> createPushButton(const PushImages& images, std::optional<float> pressedScale,
                                           std::optional<engine::Size> size, bool swallow) {
  auto sprite = [](const std::string& name) -> std::shared_ptr<engine::Node> {
    if (name.empty()) return nullptr;
    return ex::newSprite(name);
  };
  return createScaleButtonEx(sprite(images.normal), sprite(images.pressed), sprite(images.disabled), pressedScale, size,
                             swallow);
}

std::shared_ptr<KVButton> createButtonWithConfig(const ButtonConfig& config, const ButtonTitle& title,
                                                 std::optional<float> width, bool swallow) {
  // Works on a copy so the shared configuration stays as it is. The defaults go in before inherit
  // runs, so the other states receive them too.
  ButtonStateStyle normal = config.normal;
  if (!normal.imageColor) normal.imageColor = std::string(kDefaultButtonColor);
  if (!normal.fontSize) normal.fontSize = kDefaultButtonFontSize;
  if (!normal.fontColor) normal.fontColor = std::string(kDefaultButtonColor);
  ButtonStateStyle on = inherit(config.on, normal), dis = inherit(config.dis, normal),
                   selected = inherit(config.selected, normal);

  ButtonTitles titles;
  // A single string serves all four states. With ButtonTitles, a state without a title falls back
  // to the normal one below.
  if (const auto* text = std::get_if<std::string>(&title)) {
    titles = {*text, *text, *text, *text};
  } else {
    titles = std::get<ButtonTitles>(title);
  }
  std::string onTitle = titles.on.value_or(titles.normal), disTitle = titles.disabled.value_or(titles.normal),
              selTitle = titles.selected.value_or(titles.normal);

  RichLabelOptions options;
  options.fontSize = normal.fontSize;
  options.fontColor = colorOf(normal.fontColor);
  options.shadow = normal.shadow;
  auto label = RichLabel::create(options);
  label->setDefaultLabelType(RichLabel::DEFAULT_TYPE_DIV1);
  // Escaped so that markup characters in a title are shown as text. The label type is set before
  // the string is laid out.
  label->setString(escapeRichText(titles.normal));

  // An explicit width overrides both padding and minimum. With the standard padding of 20 and
  // minimum of 164, a label 100 wide gives 140 and so 164, and one 150 wide gives 190. Only the
  // normal title is measured, so a longer title in another state does not widen the button.
  float w = width ? *width : std::max(label->getSize().width + 2 * config.minPaddingX, config.minWidth);
  engine::Size size{w, config.height};

  auto button = KVButton::createWithNode(size, backgroundFor(normal, size), backgroundFor(on, size),
                                         backgroundFor(dis, size), backgroundFor(selected, size), label, swallow);
  button->setOnScale(config.onScale);
  button->setTitlePropertiesForState(propsFor(normal, titles.normal), kNormalButtonState);
  button->setTitlePropertiesForState(propsFor(on, onTitle), kOnButtonState);
  button->setTitlePropertiesForState(propsFor(dis, disTitle), kDisabledButtonState);
  button->setTitlePropertiesForState(propsFor(selected, selTitle), kSelectedButtonState);
  return button;
}

// Built once and shared by reference. Only the normal state has an image; the disabled and
// selected states are left unset and take their colours and font from normal.
const ButtonConfig& standardButtonConfig() {
  static const ButtonConfig config = [] {
    ButtonConfig c;
    c.height = 63;
    c.minWidth = 164;
    c.minPaddingX = 20;
    c.normal.image = "#btn_a2_green.png";
    c.normal.fontSize = 24;
    c.normal.fontColor = "#0000ff";
    c.on.fontSize = 24;
    c.on.fontColor = "#00ff00";
    c.onScale = 1.1f;
    return c;
  }();
  return config;
}

// The type number is ignored, so each type gives the standard look.
std::shared_ptr<KVButton> createButtonWithType(int /*type*/, const ButtonTitle& title, std::optional<float> width,
                                               bool swallow) {
  return createButtonWithConfig(standardButtonConfig(), title, width, swallow);
}

// The on font, the disabled image colour and the whole selected state are not set here;
// createButtonWithConfig fills them from the normal state.
ButtonConfig buttonConfigFromStyle(const ButtonStyle& style) {
  ButtonConfig c;
  c.height = static_cast<float>(style.height);
  c.minWidth = static_cast<float>(style.minWidth);
  c.minPaddingX = static_cast<float>(style.minPaddingX);
  c.normal.image = std::string(style.normalImage);
  c.normal.fontColor = std::string(style.normalFontColor);
  c.normal.fontSize = static_cast<float>(style.normalFontSize);
  c.on.image = std::string(style.onImage);
  c.on.imageColor = std::string(style.onImageColor);
  c.onScale = style.onScale;
  c.dis.image = std::string(style.disImage);
  c.dis.fontColor = std::string(style.disFontColor);
  return c;
}

// Without seconds the count starts at 0 and the button clicks itself on the first tick that takes
// time. The width is measured on the bare title, without the "(3)" that is added later.
std::shared_ptr<KVButton> createAutoButtonWithType(int type, const std::string& title, std::optional<float> width,
                                                   std::optional<float> seconds, bool swallow) {
  auto button = createButtonWithType(type, title, width, swallow);
  auto countdown = std::make_shared<AutoCountdown>(*button, title, seconds.value_or(0));
  // The button owns the countdown as its child, which is why the countdown can keep a plain
  // pointer back to it.
  button->addChild(countdown, 0, "autoNode");
  return button;
}

}  // namespace app::uikit
