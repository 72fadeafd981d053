/*
 * Keeps the typed text of a one-line input box and turns it into what a label, a caret and up to
 * three background pictures show. Text set from code or typed passes through one filter, then a
 * length limit, and lands in text_; refreshLabel then redraws label and caret from it. Focus
 * belongs to the shared TextInput, which the box asks for on a tap and gives up when it is
 * disabled or leaves the scene. Edits and focus changes go out through emit, first to the delegate
 * and then to the handler.
 */
#include "engine/ui/EditBox.h"

#include <cctype>
#include <cmath>

#include "engine/scene/Canvas.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/Utf8Text.h"

namespace engine::ui {

namespace {
constexpr const char* kPasswordDot = "\u25CF";
// Indices into backgrounds_ and the name, type and inset arrays beside it. The loops over these
// arrays run from 0 to 2, so a further state means changing them as well.
enum { kNormal = 0, kPressed = 1, kDisabled = 2 };

// Judges one byte at a time. The bytes of a multi-byte UTF-8 character are never digits or ASCII
// signs, so the three number modes drop such a character whole: "1é.5" becomes "1.5" in Decimal.
bool allowedIn(EditBoxInputMode mode, char c) {
  bool digit = c >= '0' && c <= '9';
  switch (mode) {
    case EditBoxInputMode::Numeric: return digit;
    case EditBoxInputMode::Decimal: return digit || c == '.';
    case EditBoxInputMode::PhoneNumber: return digit || std::string_view("+-*#() ").find(c) != std::string_view::npos;
    default: return true;
  }
}
}  // namespace

// A blinking bar after the text while the box has the focus (the director's clock drives it).
class EditBox::Caret final : public Node {
 public:
  // Holds a plain reference, so the caret must not outlive its box.
  explicit Caret(const EditBox& box) : box_(box) {}
  void draw(Canvas& canvas, const AffineTransform& world, uint8_t opacity) override {
    if (!box_.isEditing()) return;
    // Drawn in the first half of each second: at 12.3 the remainder 0.3 shows the bar, at 12.7 it
    // is hidden.
    if (std::fmod(Director::getInstance().getTotalTime(), 1.0) >= 0.5) return;
    Size s = getContentSize();
    canvas.fillRect(world, Rect(0, 0, s.width, s.height), Color4B(box_.fontColor_.r, box_.fontColor_.g, box_.fontColor_.b, opacity));
  }

 private:
  const EditBox& box_;
};

// Label and caret must both exist before refreshLabel runs, since it uses them without a null
// check. Their orders 1 and 2 put them above the backgrounds, which are added at -1.
EditBox::EditBox() {
  label_ = Label::create();
  label_->setAnchorPoint({0, 0.5f});
  addProtectedChild(label_, 1);
  caret_ = std::make_shared<Caret>(*this);
  addProtectedChild(caret_, 2);
  setClippingEnabled(true);
  setTouchEnabled(true);
  refreshLabel();
}

EditBox::~EditBox() = default;

std::shared_ptr<EditBox> EditBox::create(Size size, const std::string& background, TextureResType type) {
  auto box = std::make_shared<EditBox>();
  box->setContentSize(size);
  if (!background.empty()) box->setBackground(background, type);
  return box;
}

// ---- Text ----

std::string EditBox::acceptable(std::string_view utf8) const {
  // Cleaning comes first, so the loop below sees repaired text. Characters that the mode refuses
  // are skipped and the rest kept, so a paste of "12ab3" in Numeric gives "123".
  std::string clean = utf8::withoutControls(utf8::sanitize(utf8));
  std::string out;
  out.reserve(clean.size());
  for (char c : clean) {
    if (!allowedIn(inputMode_, c)) continue;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which UTF-8 bytes can be where char is signed.
    if (inputFlag_ == EditBoxInputFlag::InitialCapsAllCharacters) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (inputFlag_ == EditBoxInputFlag::LowercaseAllCharacters) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out.push_back(c);
  }
  return out;
}

void EditBox::setText(std::string_view text) {
  text_.clear();
  // A negative maximum is turned into 0 before it reaches the unsigned parameter, where the cast
  // would make it huge. Unlike insertText, this path emits no Changed event.
  utf8::appendLimited(text_, acceptable(text), maxLength_ > 0 ? static_cast<std::size_t>(maxLength_) : 0);
  refreshLabel();
}

void EditBox::setFont(std::string name, float size) {
  fontName_ = std::move(name);
  fontSize_ = size;
  refreshLabel();
}

void EditBox::setFontName(std::string name) {
  fontName_ = std::move(name);
  refreshLabel();
}

void EditBox::setFontSize(float size) {
  fontSize_ = size;
  refreshLabel();
}

void EditBox::setFontColor(Color4B color) {
  fontColor_ = color;
  refreshLabel();
}

void EditBox::setTextHorizontalAlignment(TextHAlign align) {
  align_ = align;
  refreshLabel();
}

void EditBox::setPlaceHolder(std::string text) {
  placeholder_ = utf8::sanitize(text);
  refreshLabel();
}

void EditBox::setPlaceholderFont(std::string name, float size) {
  placeholderFontName_ = std::move(name);
  placeholderFontSize_ = size;
  refreshLabel();
}

void EditBox::setPlaceholderFontName(std::string name) {
  placeholderFontName_ = std::move(name);
  refreshLabel();
}

void EditBox::setPlaceholderFontSize(float size) {
  placeholderFontSize_ = size;
  refreshLabel();
}

void EditBox::setPlaceholderFontColor(Color4B color) {
  placeholderColor_ = color;
  refreshLabel();
}

void EditBox::setMaxLength(int length) {
  maxLength_ = length;
  // Text that is already too long is cut at once, without a Changed event. Zero or a negative
  // length leaves it as it is.
  if (length > 0) text_ = std::string(utf8::prefix(text_, static_cast<std::size_t>(length)));
  refreshLabel();
}

void EditBox::setInputFlag(EditBoxInputFlag flag) {
  // Text already entered keeps its letter case, as only new input goes through acceptable; masking
  // for Password follows the flag right away.
  inputFlag_ = flag;
  refreshLabel();
}

std::string EditBox::getDisplayedText() const {
  // Tested before the password flag, so the placeholder of an empty password box stays readable.
  if (text_.empty()) return placeholder_;
  if (inputFlag_ == EditBoxInputFlag::Password) return utf8::masked(text_, kPasswordDot);
  return text_;
}

// Font, size and string are set before the label is measured, because the alignment needs the new
// width. With a box 200 wide and centred text 60 wide, x is 70 and the caret stands at 131; with a
// placeholder of that width the caret stands at 71.
void EditBox::refreshLabel() {
  bool placeholder = text_.empty();
  label_->setFontName(placeholder ? placeholderFontName_ : fontName_);
  label_->setSystemFontSize(placeholder ? placeholderFontSize_ : fontSize_);
  label_->setTextColor(placeholder ? placeholderColor_ : fontColor_);
  label_->setString(getDisplayedText());
  Size box = getContentSize();
  Size text = label_->getContentSize();
  float x = kTextInset;
  if (align_ == TextHAlign::Center) x = (box.width - text.width) / 2;
  else if (align_ == TextHAlign::Right) x = box.width - kTextInset - text.width;
  label_->setPosition(x, box.height / 2);
  // The caret follows the typed text (at the start while the placeholder shows).
  float caretX = placeholder ? x : x + text.width;
  // Taken from the text font even while the placeholder shows, so the caret keeps its height when
  // typing begins: size 20 gives 22.
  float caretH = fontSize_ * 1.1f;
  caret_->setContentSize({2, caretH});
  caret_->setPosition(caretX + 1, (box.height - caretH) / 2);
}

// ---- Editing ----

void EditBox::insertText(std::string_view utf8) {
  if (!isEnabled()) return;
  std::string add = acceptable(utf8);
  // When appendLimited reports false, the call ends with no redraw and no event.
  if (!utf8::appendLimited(text_, add, maxLength_ > 0 ? static_cast<std::size_t>(maxLength_) : 0)) return;
  refreshLabel();
  emit(EditBoxEvent::Changed);
}

void EditBox::deleteBackward() {
  if (text_.empty() || !isEnabled()) return;
  // Only the size of the shortened text is used, and text_ is cut in place.
  text_.resize(utf8::dropLast(text_).size());
  refreshLabel();
  emit(EditBoxEvent::Changed);
}

void EditBox::submit() { emit(EditBoxEvent::Returned); }

void EditBox::didAttach() { emit(EditBoxEvent::Began); }

void EditBox::didDetach() { emit(EditBoxEvent::Ended); }

void EditBox::emit(EditBoxEvent event) {
  // Needs a box owned by a shared_ptr, so no event may be emitted from the constructor.
  auto keep = shared_from_this();  // a handler may remove the box
  if (delegate_) {
    switch (event) {
      case EditBoxEvent::Began: delegate_->editBoxEditingDidBegin(this); break;
      case EditBoxEvent::Changed: delegate_->editBoxTextChanged(this, text_); break;
      case EditBoxEvent::Returned: delegate_->editBoxReturn(this); break;
      case EditBoxEvent::Ended: delegate_->editBoxEditingDidEnd(this); break;
    }
  }
  if (handler_) {
    // Calls a copy, so a handler that replaces handler_ does not destroy the function while it is
    // running.
    auto handler = handler_;
    handler(event, this);
  }
}

void EditBox::openKeyboard() {
  if (!isEnabled() || !isRunning()) return;
  TextInput::instance().focus(this);
}

void EditBox::closeKeyboard() {
  // TextInput is shared, so blurring without this test could take the focus from another box.
  if (isEditing()) TextInput::instance().blur();
}

bool EditBox::containsTouch(Vec2 world) const { return hitTest(world); }

Rect EditBox::inputRect() const {
  Vec2 a = convertToWorldSpace({0, 0});
  Vec2 b = convertToWorldSpace({getContentSize().width, getContentSize().height});
  // A flipped node can swap the corners, hence the minimum and the absolute value: (300, 50) and
  // (100, 90) give x 100, y 50, width 200, height 40.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void EditBox::releaseUpEvent() {
  Widget::releaseUpEvent();
  openKeyboard();
}

void EditBox::setEnabled(bool on) {
  Widget::setEnabled(on);
  if (!on) closeKeyboard();
}

void EditBox::onExit() {
  // Gives up the focus before the base class handles the exit, so TextInput does not keep a box
  // that has left the scene.
  closeKeyboard();
  Widget::onExit();
}

// ---- Background ----

std::shared_ptr<Scale9Sprite>& EditBox::backgroundFor(int state) { return backgrounds_[state]; }

void EditBox::loadBackground(int state, const std::string& name, TextureResType type, Rect capInsets) {
  // Recorded so that copySpecialProperties can load the same picture into a copy.
  backgroundNames_[state] = name;
  backgroundTypes_[state] = type;
  backgroundInsets_[state] = capInsets;
  auto& bg = backgroundFor(state);
  if (!bg) {
    bg = Scale9Sprite::create();
    bg->setAnchorPoint({0, 0});
    addProtectedChild(bg, -1);
  }
  bg->load(name, type, false);
  bg->setCapInsets(capInsets);
  bg->setPreferredSize(getContentSize());
  // Picks the visible picture again; otherwise a pressed look loaded while the box is idle could
  // show along with the normal one.
  onPressStateChanged();
}

void EditBox::setBackground(const std::string& normal, TextureResType type) { loadBackground(kNormal, normal, type); }

void EditBox::setBackground(const std::string& normal, Rect capInsets, TextureResType type) {
  loadBackground(kNormal, normal, type, capInsets);
}

void EditBox::setBackground(const Scale9Sprite& normal) {
  // Takes just the resource name and the insets; the given sprite itself does not become a child.
  loadBackground(kNormal, normal.getResourceName(), TextureResType::Local, normal.getCapInsets());
}

void EditBox::setBackgroundPressed(const std::string& pressed, TextureResType type) {
  loadBackground(kPressed, pressed, type);
}

void EditBox::setBackgroundDisabled(const std::string& disabled, TextureResType type) {
  loadBackground(kDisabled, disabled, type);
}

void EditBox::onPressStateChanged() {
  // Disabled wins over pressed.
  int state = !isEnabled() ? kDisabled : isHighlighted() ? kPressed : kNormal;
  if (!backgrounds_[state]) state = kNormal;  // a missing look falls back to the normal one
  for (int i = 0; i < 3; ++i)
    if (backgrounds_[i]) backgrounds_[i]->setVisible(i == state);
}

void EditBox::onSizeChanged() {
  for (auto& bg : backgrounds_)
    if (bg) bg->setPreferredSize(getContentSize());
  if (label_) refreshLabel();
}

// ---- Copies ----

std::shared_ptr<Widget> EditBox::createCloneInstance() const { return std::make_shared<EditBox>(); }

void EditBox::copySpecialProperties(const Widget& from) {
  Widget::copySpecialProperties(from);
  auto* other = dynamic_cast<const EditBox*>(&from);
  if (!other) return;
  placeholder_ = other->placeholder_;
  fontName_ = other->fontName_;
  fontSize_ = other->fontSize_;
  fontColor_ = other->fontColor_;
  placeholderFontName_ = other->placeholderFontName_;
  placeholderFontSize_ = other->placeholderFontSize_;
  placeholderColor_ = other->placeholderColor_;
  align_ = other->align_;
  maxLength_ = other->maxLength_;
  inputMode_ = other->inputMode_;
  inputFlag_ = other->inputFlag_;
  returnType_ = other->returnType_;
  // The copy reports to the same delegate and an equal handler; the box passed with each event
  // tells the two apart.
  delegate_ = other->delegate_;
  handler_ = other->handler_;
  // Copied as it stands, without filter, limit or event.
  text_ = other->text_;
  for (int i = 0; i < 3; ++i)
    if (other->backgrounds_[i])
      loadBackground(i, other->backgroundNames_[i], other->backgroundTypes_[i], other->backgroundInsets_[i]);
  refreshLabel();
}

}  // namespace engine::ui
