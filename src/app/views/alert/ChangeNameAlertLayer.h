#pragma once
// Renaming: an edit box in place of the layout's name label, the count of changes left, and the
// nickname check the device makes before it asks the server. The dialog sends the request and
// closes at once; the result reaches the player as the user manager's toast or the profile's.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "src/app/views/public/AlertLayerBase.h"

namespace engine::ui {
class EditBox;
}

namespace app::views {

inline constexpr const char* kChangeNameLayout = "ccs/app/alert/layer_change_name_alert";

// The outcome of checking a typed nickname: the trimmed name when it passes, else the text of
// the first failure, shown on the notice line or (for a taken name) as a toast.
struct NicknameVerdict {
  std::optional<std::string> name;
  std::string notice;
  std::string toast;
};

// The checks in their order (the first failure decides): surrounding white space removed;
// empty; ASCII punctuation; a sensitive word; wider than 14 units (one-byte characters 1, longer
// ones 2); a space or a line feed inside; "玩家" followed by a number.
NicknameVerdict checkNickname(std::string_view typed, const std::function<bool(std::string_view)>& hasSensitiveWord);
// Whether the whole text reads as a number: decimal digits with an optional sign, fraction and
// exponent ("1e5"), or a hexadecimal number written "0x...". No spaces, "inf" or "nan".
bool readsAsNumber(std::string_view text);

class ChangeNameAlertLayer : public AlertLayerBase {
 public:
  static constexpr int kChangeLimit = 3;
  static constexpr int kMaxWidth = 14;
  static constexpr int kMaxLength = 30;
  static constexpr float kFontSize = 30;
  static constexpr const char* kFont = "Arial";
  static constexpr const char* kPlaceholder = "请输入昵称";

  static constexpr const char* kNoticeEmpty = "昵称不能为空";
  static constexpr const char* kNoticePunctuation = "昵称含有标点符号，请重新输入";
  static constexpr const char* kNoticeSensitive = "昵称含有敏感词，请重新输入";
  static constexpr const char* kNoticeTooWide = "昵称不能超过14个字节（七个汉字），请重新输入";
  static constexpr const char* kNoticeSpace = "昵称中不能包含空格";
  static constexpr const char* kNoticeLineFeed = "昵称中不能包含换行符";
  static constexpr const char* kToastTaken = "昵称已被占用";
  static constexpr const char* kToastNoChances = "当前已经没有修改昵称的机会了";
  static constexpr const char* kToastUnchanged = "昵称没有修改，无需提交";

  // `args` is {name}: the current name, put in the box.
  explicit ChangeNameAlertLayer(const nlohmann::ordered_json& args = nullptr);
  const char* getClassName() const override { return "ChangeNameAlertLayer"; }

  void commitOnClicked();
  // The trimmed name when it passes every check; otherwise none, with the notice line or a
  // toast telling why.
  std::optional<std::string> getNewNickName();
  void onNicknameEdit(std::string_view event);

  engine::ui::EditBox* getEditBox() const { return editBox_.get(); }
  engine::Node* getLayout() const { return layout_.get(); }
  static std::string limitText(int count);

 private:
  void setNotice(const std::string& text);

  std::shared_ptr<engine::Node> layout_;
  std::shared_ptr<engine::ui::EditBox> editBox_;
  std::string oldName_;
  int count_ = 0;
};

}  // namespace app::views
