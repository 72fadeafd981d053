#pragma once
// The layout editor's text field: a label that a tap attaches to the keyboard (TextInput).
// Shows the placeholder in its colour while empty, the text (or one mask per character in
// password mode) otherwise. The optional maximum length counts whole UTF-8 characters. Events:
// AttachWithIme, DetachWithIme, InsertText, DeleteBackward.
//
// Its size follows the text unless a text area size is set (or content adaptation is off).
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/TextInput.h"
#include "engine/ui/Widget.h"

namespace engine {
class Label;
}

namespace engine::ui {

enum class TextFieldEventType { AttachWithIme, DetachWithIme, InsertText, DeleteBackward };

class TextField : public Widget, public Editable {
 public:
  using TextFieldCallback = std::function<void(TextField*, TextFieldEventType)>;

  TextField();
  ~TextField() override;
  static std::shared_ptr<TextField> create(std::string placeholder = {}, std::string fontName = {}, float fontSize = 24);
  const char* getClassName() const override { return "TextField"; }

  void setString(std::string_view text);
  const std::string& getString() const { return text_; }
  std::size_t getStringLength() const;
  void setPlaceHolder(std::string text);
  const std::string& getPlaceHolder() const { return placeholder_; }
  void setPlaceHolderColor(Color3B color) { setPlaceHolderColor(Color4B(color, 255)); }
  void setPlaceHolderColor(Color4B color);
  Color4B getPlaceHolderColor() const { return placeholderColor_; }
  void setTextColor(Color4B color);
  Color4B getTextColor() const { return textColor_; }
  void setFontName(std::string name);
  const std::string& getFontName() const { return fontName_; }
  void setFontSize(float size);
  float getFontSize() const { return fontSize_; }
  void setTextHorizontalAlignment(TextHAlign align);
  void setTextVerticalAlignment(TextVAlign align);
  // A fixed box for the text (0 x 0: follow the text).
  void setTextAreaSize(Size size);

  void setMaxLengthEnabled(bool on);
  bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
  void setMaxLength(int length);
  int getMaxLength() const { return maxLength_; }
  void setPasswordEnabled(bool on);
  bool isPasswordEnabled() const { return password_; }
  // The mask shown per character (one character of UTF-8; default "*").
  void setPasswordStyleText(std::string_view mask);
  const std::string& getPasswordStyleText() const { return mask_; }
  // What the label shows.
  std::string getDisplayedText() const;

  void attachWithIME();
  void detachWithIME();
  bool getAttachWithIME() const { return TextInput::instance().focused() == this; }
  void addEventListener(TextFieldCallback cb) { fieldCb_ = std::move(cb); }

  // Editable
  void insertText(std::string_view utf8) override;
  void deleteBackward() override;
  void didAttach() override;
  void didDetach() override;
  bool containsTouch(Vec2 world) const override;
  Rect inputRect() const override;

  Size getVirtualRendererSize() const override;
  void onExit() override;

 protected:
  std::shared_ptr<Widget> createCloneInstance() const override;
  void copySpecialProperties(const Widget& from) override;
  void releaseUpEvent() override;
  void onSizeChanged() override;

 private:
  std::size_t limit() const;
  void refreshLabel();
  void emit(TextFieldEventType type);

  std::string text_;
  std::string placeholder_;
  std::string fontName_;
  float fontSize_ = 24;
  Color4B textColor_{255, 255, 255, 255};
  Color4B placeholderColor_{166, 166, 166, 255};
  TextHAlign hAlign_ = TextHAlign::Left;
  TextVAlign vAlign_ = TextVAlign::Top;
  Size areaSize_;
  bool maxLengthEnabled_ = false;
  int maxLength_ = 10;
  bool password_ = false;
  std::string mask_ = "*";
  TextFieldCallback fieldCb_;
  std::shared_ptr<Label> label_;
};

}  // namespace engine::ui
