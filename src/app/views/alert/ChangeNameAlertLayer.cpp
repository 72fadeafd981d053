/*
 * Lets the player type a new nickname, checks it on the device and hands a passing one to the
 * lobby sources as a request. A commit first tests the number of changes already made, then runs
 * the pure checkNickname through getNewNickName, which turns the verdict into a notice or a toast.
 * The dialog closes only once a request has gone out; each refusal leaves it open with the text
 * still in the box. Typing again clears the notice.
 */
#include "src/app/views/alert/ChangeNameAlertLayer.h"

#include "engine/ui/Button.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Text.h"
#include "src/app/ex/EditBoxEx.h"
#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/NodeEx.h"
#include "src/app/manager.h"
#include "src/app/models/sensitive/SensitiveWordManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/views/lobby/LobbyScreenServices.h"

namespace app::views {
namespace {

constexpr engine::Color3B kTextColor{144, 95, 21};
constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";
constexpr std::string_view kTakenPrefix = "玩家";

// Returns a view into the caller's text, so it must not outlive it. Text of white space alone
// gives an empty view.
std::string_view trim(std::string_view s) {
  const auto first = s.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(kWhiteSpace);
  return s.substr(first, last - first + 1);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Space and control characters fall outside the range and are not counted here. Bytes of
// multi-byte UTF-8 characters do too, being negative or above 127 depending on whether char is
// signed, so Chinese punctuation passes.
bool hasAsciiPunctuation(std::string_view s) {
  for (char c : s)
    if (c > 32 && c < 127 && !isLetter(c) && !isDigit(c)) return true;
  return false;
}

void toast(std::string_view text) {
  toasts().showToast(text);
}

}  // namespace

bool readsAsNumber(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Once "0x" is seen the text is judged as hexadecimal only: "0x1F" is a number, while "0x" alone
  // or "0x1G" is not.
  if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    i += 2;
    const std::size_t start = i;
    while (i < s.size() && isHexDigit(s[i])) ++i;
    return i > start && i == s.size();
  }
  // Digits on both sides of the point share one count, so "5." and ".5" read as numbers but "."
  // does not.
  std::size_t digits = 0;
  while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const std::size_t start = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    // An exponent mark needs at least one digit after it: "1e5" passes, "1e" fails.
    if (i == start) return false;
  }
  return i == s.size();
}

// An empty hasSensitiveWord function skips that check. At most one of name, notice and toast is
// filled in the verdict.
NicknameVerdict checkNickname(std::string_view typed, const std::function<bool(std::string_view)>& hasSensitiveWord) {
  using L = ChangeNameAlertLayer;
  const std::string_view name = trim(typed);
  if (name.empty()) return {std::nullopt, L::kNoticeEmpty, {}};
  if (hasAsciiPunctuation(name)) return {std::nullopt, L::kNoticePunctuation, {}};
  if (hasSensitiveWord && hasSensitiveWord(name)) return {std::nullopt, L::kNoticeSensitive, {}};
  // Seven Chinese characters come to 14 units and still pass; an eighth makes 16 and is refused.
  if (ex::getNicknameCharCount(name, L::kMaxWidth).units > L::kMaxWidth) return {std::nullopt, L::kNoticeTooWide, {}};
  // Steps by whole characters. The ends are already trimmed, so a space found here stands inside
  // the name.
  for (std::size_t i = 0; i < name.size(); i += ex::utf8CharLength(name, i)) {
    if (name[i] == ' ') return {std::nullopt, L::kNoticeSpace, {}};
    if (name[i] == '\n') return {std::nullopt, L::kNoticeLineFeed, {}};
  }
  // "玩家123" and "玩家1e5" count as taken, while "玩家" alone and "玩家1号" pass. The prefix comparison
  // must come first: it proves the name is long enough for the second substr, which would throw on
  // a start past the end.
  if (name.substr(0, kTakenPrefix.size()) == kTakenPrefix && readsAsNumber(name.substr(kTakenPrefix.size())))
    return {std::nullopt, {}, L::kToastTaken};
  return {std::string(name), {}, {}};
}

ChangeNameAlertLayer::ChangeNameAlertLayer(const nlohmann::ordered_json& args) {
  setName("ChangeNameAlertLayer");
  setEnableOutside(false);
  setEnableBackKeyToClose(true);
  addBlockLayer(kAlertBgColor);
  layout_ = addScreenLayout(kChangeNameLayout);
  if (args.is_object())
    if (auto it = args.find("name"); it != args.end() && it->is_string()) oldName_ = it->get<std::string>();
  // Read before the layout test, so commitOnClicked has the real count even when no layout was
  // loaded.
  count_ = lobbySources().getChangeNameTime();
  if (!layout_) return;
  engine::Node& root = *layout_;
  if (auto* label = ex::findViewByName(root, "labName")) label->removeFromParent();
  // The box takes the input picture's place and size inside the dialog's panel.
  auto* place = ex::findViewByName(root, "imgInputBg");
  if (place && place->getParent()) {
    ex::EditBoxParams p;
    p.size = place->getContentSize();
    p.fontName = kFont;
    p.fontSize = kFontSize;
    p.textColor = kTextColor;
    p.placeHolder = kPlaceholder;
    p.placeHolderFontName = kFont;
    p.placeHolderFontSize = kFontSize;
    p.maxLength = kMaxLength;
    p.inputMode = engine::ui::EditBoxInputMode::SingleLine;
    p.text = oldName_;
    // The callback holds a bare this, so the box must not report edits after the dialog is gone.
    p.callback = [this](const ex::EditBoxEventRecord& e) { onNicknameEdit(e.name); };
    editBox_ = ex::newEditbox(p);
    // The hint takes the text's colour at alpha 102 of 255, which is 40 percent, to set it apart
    // from a typed name.
    editBox_->setPlaceholderFontColor(engine::Color4B{kTextColor.r, kTextColor.g, kTextColor.b, 102});
    editBox_->setAnchorPoint(place->getAnchorPoint());
    editBox_->setPosition(place->getPosition());
    place->getParent()->addChild(editBox_, place->getLocalZOrder() + 1);
  }
  if (auto* limit = ex::findViewByName<engine::ui::Text>(root, "labLimit")) limit->setString(limitText(count_));
  // Empties the notice line, whatever text the layout came with.
  setNotice({});
  auto wire = [&root](const char* button, auto fn) {
    if (auto* b = ex::findViewByName<engine::ui::Button>(root, button))
      ex::setClickHandler(*b, {{}, [fn](engine::ui::Widget*, engine::ui::TouchEventType) { fn(); }});
  };
  wire("btnCommit", [this] { commitOnClicked(); });
  wire("btnCancel", [this] { close(); });
  wire("btnClose", [this] { close(); });
}

// The count is of changes already made, not of those left: 2 gives "(已修改2次)", and 0 or less gives
// the plain reminder.
std::string ChangeNameAlertLayer::limitText(int count) {
  if (count >= 1) return "昵称只能修改3次(已修改" + std::to_string(count) + "次)";
  return "昵称只能修改3次哦！";
}

void ChangeNameAlertLayer::setNotice(const std::string& text) {
  if (!layout_) return;
  if (auto* notice = ex::findViewByName<engine::ui::Text>(*layout_, "labNotice")) notice->setString(text);
}

// Other edit events leave the notice standing, so it stays readable until the text really changes.
void ChangeNameAlertLayer::onNicknameEdit(std::string_view event) {
  if (event == "changed") setNotice({});
}

std::optional<std::string> ChangeNameAlertLayer::getNewNickName() {
  const std::string typed = editBox_ ? editBox_->getText() : std::string();
  NicknameVerdict verdict = checkNickname(typed, [](std::string_view text) {
    return gMgr().getSensitiveWordManager().checkWord(text);
  });
  if (!verdict.notice.empty()) setNotice(verdict.notice);
  if (!verdict.toast.empty()) toast(verdict.toast);
  // The move is written out because a member of a local variable is not moved implicitly on
  // return.
  return std::move(verdict.name);
}

void ChangeNameAlertLayer::commitOnClicked() {
  // Tested before the name, so a player with no changes left gets this toast alone and no remark
  // on the text.
  if (count_ >= kChangeLimit) {
    toast(kToastNoChances);
    return;
  }
  const std::optional<std::string> name = getNewNickName();
  // The trimmed name is compared, so adding only outer spaces to the old name counts as unchanged.
  if (name && *name == oldName_) {
    toast(kToastUnchanged);
    return;
  }
  // No message is needed here, as getNewNickName has already shown the reason.
  if (!name) return;
  lobbySources().requestChangeName(*name);
  if (editBox_) editBox_->closeKeyboard();
  close();
}

}  // namespace app::views
