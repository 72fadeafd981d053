/*
 * Holds the text, placeholder and style of an input field and mirrors them into a label. Changes
 * to what is shown end in refreshLabel, which rewrites the whole label from the fields. A released
 * tap asks TextInput for the focus; TextInput then sends typed text and deletions to insertText
 * and deleteBackward, which edit text_ and report through emit. Setting the text from code raises
 * no event.
 */
#include "engine/ui/TextField.h"

#include <cmath>

#include "engine/scene/Label.h"
#include "engine/ui/Utf8Text.h"

namespace engine::ui {

TextField::TextField() {
  ignoreSize_ = true;
  label_ = Label::create();
  label_->setAnchorPoint({0, 0});
  addProtectedChild(label_);
  setTouchEnabled(true);
  refreshLabel();
}

TextField::~TextField() = default;

std::shared_ptr<TextField> TextField::create(std::string placeholder, std::string fontName, float fontSize) {
  auto field = std::make_shared<TextField>();
  // The fields are written directly so that setPlaceHolder's one refresh applies them all.
  field->fontName_ = std::move(fontName);
  field->fontSize_ = fontSize;
  field->setPlaceHolder(std::move(placeholder));
  return field;
}

// 0 stands for no limit, so a maximum of 0 or less limits nothing even when enabled.
std::size_t TextField::limit() const {
  return maxLengthEnabled_ && maxLength_ > 0 ? static_cast<std::size_t>(maxLength_) : 0;
}

// The text must not be a view of text_, which is cleared before the argument is read.
void TextField::setString(std::string_view text) {
  text_.clear();
  utf8::appendLimited(text_, utf8::sanitize(text), limit());
  refreshLabel();
}

std::size_t TextField::getStringLength() const { return utf8::length(text_); }

void TextField::setPlaceHolder(std::string text) {
  placeholder_ = utf8::sanitize(text);
  refreshLabel();
}

void TextField::setPlaceHolderColor(Color4B color) {
  placeholderColor_ = color;
  refreshLabel();
}

void TextField::setTextColor(Color4B color) {
  textColor_ = color;
  refreshLabel();
}

void TextField::setFontName(std::string name) {
  fontName_ = std::move(name);
  refreshLabel();
}

void TextField::setFontSize(float size) {
  fontSize_ = size;
  refreshLabel();
}

void TextField::setTextHorizontalAlignment(TextHAlign align) {
  hAlign_ = align;
  refreshLabel();
}

void TextField::setTextVerticalAlignment(TextVAlign align) {
  vAlign_ = align;
  refreshLabel();
}

void TextField::setTextAreaSize(Size size) {
  areaSize_ = size;
  if (size.width > 0 && size.height > 0) {
    ignoreContentAdaptWithSize(false);
    setContentSize(size);
  }
  refreshLabel();
}

void TextField::setMaxLengthEnabled(bool on) {
  maxLengthEnabled_ = on;
  // Passes a copy, as setString requires, to apply the limit to the text already there.
  setString(std::string(text_));
}

// With the limit enabled, a maximum of 3 cuts "hello" to "hel" at once; raising it later does not
// bring the rest back.
void TextField::setMaxLength(int length) {
  maxLength_ = length;
  setString(std::string(text_));
}

void TextField::setPasswordEnabled(bool on) {
  password_ = on;
  refreshLabel();
}

void TextField::setPasswordStyleText(std::string_view mask) {
  std::string clean = utf8::sanitize(mask);
  std::string_view first = utf8::prefix(clean, 1);
  // Only the first character counts, so "ab" masks with "a"; an empty mask keeps the previous one.
  if (!first.empty()) mask_ = std::string(first);
  refreshLabel();
}

std::string TextField::getDisplayedText() const {
  if (text_.empty()) return placeholder_;
  return password_ ? utf8::masked(text_, mask_) : text_;
}

Size TextField::getVirtualRendererSize() const { return label_ ? label_->getContentSize() : Size{}; }

void TextField::refreshLabel() {
  if (!label_) return;
  bool empty = text_.empty();
  label_->setFontName(fontName_);
  label_->setSystemFontSize(fontSize_);
  label_->setTextColor(empty ? placeholderColor_ : textColor_);
  label_->setAlignment(hAlign_, vAlign_);
  // A fixed box is passed on to the label; otherwise 0 x 0 lets the label measure its text. The
  // size update comes last because it depends on the new string.
  bool fixed = !isIgnoreContentAdaptWithSize();
  Size box = getContentSize();
  label_->setDimensions(fixed ? box.width : 0, fixed ? box.height : 0);
  label_->setString(getDisplayedText());
  updateSizeFromRenderer();
}

// In follow-the-text mode the label's dimensions are left to refreshLabel.
void TextField::onSizeChanged() {
  if (!label_) return;
  if (!isIgnoreContentAdaptWithSize()) {
    Size box = getContentSize();
    if (!(label_->getDimensions() == box)) label_->setDimensions(box.width, box.height);
  }
}

// ---- Editing ----

void TextField::insertText(std::string_view utf8) {
  if (!isEnabled()) return;
  // Control characters are dropped from typed input, which setString does not do.
  std::string add = utf8::withoutControls(utf8::sanitize(utf8));
  if (!utf8::appendLimited(text_, add, limit())) return;
  refreshLabel();
  emit(TextFieldEventType::InsertText);
}

void TextField::deleteBackward() {
  if (text_.empty() || !isEnabled()) return;
  // dropLast returns a shorter view, and text_ is cut to its byte length.
  text_.resize(utf8::dropLast(text_).size());
  refreshLabel();
  emit(TextFieldEventType::DeleteBackward);
}

void TextField::didAttach() { emit(TextFieldEventType::AttachWithIme); }

void TextField::didDetach() { emit(TextFieldEventType::DetachWithIme); }

void TextField::emit(TextFieldEventType type) {
  if (!fieldCb_) return;
  // The callback may drop the last owner of the field or set another listener, so both are held
  // for the call. The field must be owned by a shared_ptr.
  auto keep = shared_from_this();
  auto cb = fieldCb_;
  cb(this, type);
}

void TextField::attachWithIME() {
  if (!isEnabled() || !isRunning()) return;
  TextInput::instance().focus(this);
}

// Checks the focus first, so that one field cannot blur another.
void TextField::detachWithIME() {
  if (getAttachWithIME()) TextInput::instance().blur();
}

bool TextField::containsTouch(Vec2 world) const { return hitTest(world); }

Rect TextField::inputRect() const {
  // A mirrored node swaps its corners, hence min and fabs: x values 100 and 20 give x = 20 and
  // width 80.
  Vec2 a = convertToWorldSpace({0, 0});
  Vec2 b = convertToWorldSpace({getContentSize().width, getContentSize().height});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

void TextField::releaseUpEvent() {
  Widget::releaseUpEvent();
  attachWithIME();
}

// Gives up the focus before leaving the scene, so typed text no longer reaches a field that is not
// running.
void TextField::onExit() {
  detachWithIME();
  Widget::onExit();
}

// ---- Copies ----

std::shared_ptr<Widget> TextField::createCloneInstance() const { return std::make_shared<TextField>(); }

// The listener is copied too and receives the copy as its first argument. text_ needs no cut,
// since the limit comes from the same source.
void TextField::copySpecialProperties(const Widget& from) {
  Widget::copySpecialProperties(from);
  auto* other = dynamic_cast<const TextField*>(&from);
  if (!other) return;
  placeholder_ = other->placeholder_;
  fontName_ = other->fontName_;
  fontSize_ = other->fontSize_;
  textColor_ = other->textColor_;
  placeholderColor_ = other->placeholderColor_;
  hAlign_ = other->hAlign_;
  vAlign_ = other->vAlign_;
  areaSize_ = other->areaSize_;
  maxLengthEnabled_ = other->maxLengthEnabled_;
  maxLength_ = other->maxLength_;
  password_ = other->password_;
  mask_ = other->mask_;
  fieldCb_ = other->fieldCb_;
  text_ = other->text_;
  refreshLabel();
}

}  // namespace engine::ui
