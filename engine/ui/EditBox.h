#pragma once
// A single-line text box typed into from the keyboard (through TextInput). A tap opens it; it
// reports Began, then Changed after every change of the text, Returned when Return is pressed
// and Ended when it loses the focus (after Return, a tap elsewhere, or closeKeyboard()).
//
// What can be typed: well-formed UTF-8 without control characters, narrowed by the input mode
// (numeric: digits; decimal: digits and '.'; phone: digits and "+-*#() "), at most the maximum
// length in whole characters. The password flag shows one dot per character.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Scale9Sprite.h"
#include "engine/ui/TextInput.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

enum class EditBoxInputMode { Any, EmailAddress, Numeric, PhoneNumber, Url, Decimal, SingleLine };
enum class EditBoxInputFlag {
  InitialCapsSentence,  // the default: no change on the desktop
  Password, Sensitive, InitialCapsWord, InitialCapsAllCharacters, LowercaseAllCharacters,
};
enum class EditBoxReturnType { Default, Done, Send, Search, Go, Next };
enum class EditBoxEvent { Began, Changed, Returned, Ended };

class EditBox;

class EditBoxDelegate {
 public:
  virtual ~EditBoxDelegate() = default;
  virtual void editBoxEditingDidBegin(EditBox*) {}
  virtual void editBoxTextChanged(EditBox*, const std::string& text) {}
  virtual void editBoxReturn(EditBox*) {}
  virtual void editBoxEditingDidEnd(EditBox*) {}
};

class EditBox : public Widget, public Editable {
 public:
  using EventHandler = std::function<void(EditBoxEvent, EditBox*)>;
  static constexpr float kTextInset = 6;  // between the frame and the text, left and right
  static constexpr const char* kDefaultFont = "Arial";

  EditBox();
  ~EditBox() override;
  // `background`: a nine-patch frame ("#name") or image file for the normal state; may be empty.
  static std::shared_ptr<EditBox> create(Size size, const std::string& background = {},
                                         TextureResType type = TextureResType::Local);
  const char* getClassName() const override { return "EditBox"; }

  // ---- Text ----
  // Trimmed to what may be typed (see the header comment); reports no event.
  void setText(std::string_view text);
  const std::string& getText() const { return text_; }
  void setFont(std::string name, float size);
  void setFontName(std::string name);
  const std::string& getFontName() const { return fontName_; }
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  void setFontColor(Color3B color) { setFontColor(Color4B(color, 255)); }
  void setFontColor(Color4B color);
  Color4B getFontColor() const { return fontColor_; }
  void setTextHorizontalAlignment(TextHAlign align);

  // ---- Placeholder ----
  void setPlaceHolder(std::string text);
  const std::string& getPlaceHolder() const { return placeholder_; }
  void setPlaceholderFont(std::string name, float size);
  void setPlaceholderFontName(std::string name);
  void setPlaceholderFontSize(float size);
  void setPlaceholderFontColor(Color3B color) { setPlaceholderFontColor(Color4B(color, 255)); }
  void setPlaceholderFontColor(Color4B color);
  Color4B getPlaceholderFontColor() const { return placeholderColor_; }

  // ---- Input ----
  // Characters; 0 or less: no limit.
  void setMaxLength(int length);
  int getMaxLength() const { return maxLength_; }
  void setInputMode(EditBoxInputMode mode) { inputMode_ = mode; }
  EditBoxInputMode getInputMode() const { return inputMode_; }
  void setInputFlag(EditBoxInputFlag flag);
  EditBoxInputFlag getInputFlag() const { return inputFlag_; }
  void setReturnType(EditBoxReturnType type) { returnType_ = type; }
  EditBoxReturnType getReturnType() const { return returnType_; }

  // ---- Background (nine-patch frames for the normal, pressed and disabled looks) ----
  void setBackground(const std::string& normal, TextureResType type = TextureResType::Local);
  // A nine-patch frame cut by `capInsets` (the centre rectangle in frame pixels; empty: the
  // middle third).
  void setBackground(const std::string& normal, Rect capInsets, TextureResType type = TextureResType::Local);
  // The given nine-patch's picture and cap insets.
  void setBackground(const Scale9Sprite& normal);
  // The normal look's nine-patch; null without one.
  const Scale9Sprite* getBackground() const { return backgrounds_[0].get(); }
  void setBackgroundPressed(const std::string& pressed, TextureResType type = TextureResType::Local);
  void setBackgroundDisabled(const std::string& disabled, TextureResType type = TextureResType::Local);

  // ---- Events and focus ----
  void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
  EditBoxDelegate* getDelegate() const { return delegate_; }
  void setEventHandler(EventHandler handler) { handler_ = std::move(handler); }
  void openKeyboard();
  void closeKeyboard();
  bool isEditing() const { return TextInput::instance().focused() == this; }
  // What the box shows: the text (masked for passwords) or the placeholder.
  std::string getDisplayedText() const;
  bool isShowingPlaceholder() const { return text_.empty(); }

  // Editable
  void insertText(std::string_view utf8) override;
  void deleteBackward() override;
  void submit() override;
  void didAttach() override;
  void didDetach() override;
  bool containsTouch(Vec2 world) const override;
  Rect inputRect() const override;

  void setEnabled(bool on) override;
  void onExit() override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void releaseUpEvent() override;
  void onSizeChanged() override;
  void onPressStateChanged() override;

 private:
  class Caret;
  std::string acceptable(std::string_view utf8) const;
  void refreshLabel();
  void emit(EditBoxEvent event);
  std::shared_ptr<Scale9Sprite>& backgroundFor(int state);
  void loadBackground(int state, const std::string& name, TextureResType type, Rect capInsets = {});

  std::string text_;
  std::string placeholder_;
  std::string fontName_ = kDefaultFont;
  float fontSize_ = 24;
  Color4B fontColor_{255, 255, 255, 255};
  std::string placeholderFontName_ = kDefaultFont;
  float placeholderFontSize_ = 24;
  Color4B placeholderColor_{128, 128, 128, 255};
  TextHAlign align_ = TextHAlign::Left;
  int maxLength_ = 0;
  EditBoxInputMode inputMode_ = EditBoxInputMode::Any;
  EditBoxInputFlag inputFlag_ = EditBoxInputFlag::InitialCapsSentence;
  EditBoxReturnType returnType_ = EditBoxReturnType::Default;
  EditBoxDelegate* delegate_ = nullptr;
  EventHandler handler_;
  std::shared_ptr<Label> label_;
  std::shared_ptr<Caret> caret_;
  std::shared_ptr<Scale9Sprite> backgrounds_[3];  // normal, pressed, disabled
  std::string backgroundNames_[3];
  TextureResType backgroundTypes_[3] = {TextureResType::Local, TextureResType::Local, TextureResType::Local};
  Rect backgroundInsets_[3];
};

}  // namespace engine::ui
