#pragma once
// The decisions of the invitation and mail dialogs, apart from any node: whether the inviter's
// code may still be entered and how an entered code is checked, which task row an award cell
// shows, what a friend row and the list's tail row say, what a mail row shows, the cuts of
// titles and bodies by width, and the untrusted mail markup made safe for the rich label.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"

namespace app::views::social {

using json = nlohmann::ordered_json;

// ---- the inviter's code ----
// The entry is open for 48 hours from the registration and while at most 20 matches were played.
inline constexpr std::int64_t kInviteWindowSeconds = 172800;
inline constexpr std::int64_t kInviteMaxMatches = 20;
inline constexpr std::size_t kInviteCodeMinBytes = 8;
inline constexpr std::size_t kInviteCodeMaxBytes = 20;
inline constexpr int kInviteBoxMaxLength = 20;

inline constexpr const char* kNoCode = "----";
inline constexpr const char* kEntryClosed = "已经不能填写邀请码";
inline constexpr const char* kInviterPrefix = "邀请我的人的账号：";
inline constexpr const char* kRemainPrefix = "填写倒计时：";
inline constexpr const char* kWindowPassed = "您已经超过了填写邀请码的限制";

// Open while now is before the end of the window and the matches allow it.
bool inviteEntryOpen(std::int64_t now, std::int64_t registerTime, std::int64_t matchesPlayed);
// The confirm button refuses from the instant the window ends on, as the entry closes then.
bool inviteWindowPassed(std::int64_t now, std::int64_t registerTime);

// What the first tab shows of the inviter.
struct InviterPanel {
  enum class Mode { Entry, Closed, Known };
  Mode mode = Mode::Entry;
  std::string text;  // labInviter; empty in Entry
  bool operator==(const InviterPanel&) const = default;
};
InviterPanel inviterPanel(std::int64_t parentPid, std::int64_t now, std::int64_t registerTime,
                          std::int64_t matchesPlayed);
// The own invite code as shown: "----" when there is none.
std::string shownCode(const json& inviteInfo);

// The entered code: trimmed and sent, or refused with the toast's text.
struct CodeCheck {
  bool send = false;
  std::string code;   // the trimmed text that goes out
  std::string toast;  // why not
  bool operator==(const CodeCheck&) const = default;
};
CodeCheck checkInviteCode(std::string_view entered, std::string_view ownCode);

// ---- the award list ----
inline constexpr engine::Size kAwardCellSize{380, 100};
inline constexpr int kAwardCellsInView = 6;

// One task group as its cell shows it, through its current row: the first row not claimed,
// or the last row when every row is claimed. None for a group without rows.
struct AwardRow {
  std::int64_t childTotal = 0;
  std::int64_t matchTotal = 0;
  std::int64_t amount = 0;
  int status = 0;  // 0 not reached, 1 claimable, 2 claimed; a row without one counts 0
  std::string desc, award, progress;
  int percent = 0;
  bool showClaimed = false;
  bool showGet = false;
  bool enableGet = false;
  bool operator==(const AwardRow&) const = default;
};
std::optional<AwardRow> awardRow(const json& group);
// The gap between award cells for a panel of that height, 0 when it would be negative.
float awardCellGap(float panelHeight);

// ---- the friend list ----
inline constexpr engine::Size kFriendRowSize{380, 100};
inline constexpr int kFriendPageSize = 10;
inline constexpr std::int64_t kFriendRefreshSeconds = 60;
inline constexpr const char* kFriendsEmpty = "您还没有成功邀请过任何玩家";
inline constexpr const char* kFriendsLoading = "正在加载更多好友...";
inline constexpr const char* kFriendsEnd = "已经到底啦^_^";

struct FriendRow {
  std::string name, inviteTime, loginTime, level;
  bool operator==(const FriendRow&) const = default;
};
FriendRow friendRow(const json& record);
// The tail row after `records` rows: its text, and whether it takes no height (it shows
// nothing and no page will come).
struct FriendTail {
  std::string text;
  bool zeroHeight = false;
  bool operator==(const FriendTail&) const = default;
};
FriendTail friendTail(std::size_t records, bool hasMore);
// Whether building row `row` (from 0) asks for the next page.
bool asksNextPage(long row, std::size_t records, bool hasMore);
// Whether the list is old enough for a new first page: asked before, more than 60 s ago.
bool friendsStale(std::optional<std::int64_t> lastFirstPage, std::int64_t now);
// The container's place after a reload that grew the content from `oldHeight` to `newHeight`,
// so the rows in view stay where they were (`oldY`: the place before; the view's height).
float keptOffsetY(float oldY, float oldHeight, float newHeight, float viewHeight);

// ---- mail ----
inline constexpr int kMailTitleWidth = 20;
inline constexpr int kMailDetailWidth = 24;
// Mail bodies longer than this are cut (on a whole character) before they are read.
inline constexpr std::size_t kMailBodyMaxBytes = 3000;
inline constexpr float kMailMinFontSize = 12;
inline constexpr float kMailMaxFontSize = 40;
inline constexpr float kMailMaxPictureHeight = 160;
inline constexpr const char* kMailWaiting = "邮件获取中，请稍候……";
inline constexpr const char* kMailEmpty = "收件箱空空如也~";
inline constexpr const char* kIconClosed = "icon_email_close.png";
inline constexpr const char* kIconOpen = "icon_email_open.png";
inline constexpr const char* kClaimedStamp = "icon_ylq.png";
inline constexpr engine::Color3B kServiceTitleColor{0, 104, 218};
inline constexpr engine::Color3B kNoticeTitleColor{254, 0, 0};

// The text cut to `width` units (one for a one-byte character, two for any longer one, on
// whole UTF-8 characters), with "..." when the whole text is wider.
std::string cutToWidth(std::string_view text, int width);

bool hasAttachment(const json& mail);
// The count of an item as a row shows it: cash (202) as an amount, others as a number.
std::string itemCountText(const json& item);

// A row of the mail list.
struct MailRow {
  bool showMark = false;   // pnlMark: the mail wants nothing more
  bool showStamp = false;  // imgState: the attachment is claimed
  bool known = false;      // kind 1 or 2; other kinds keep the layout's texts
  std::string icon;        // sprite frame of imgIcon
  std::string count;       // labCount
  std::string title;       // cut to width 20
  engine::Color3B titleColor{0, 0, 0};
  std::string time;        // "%Y/%m/%d %H:%M" at UTC+8
  std::string detail;      // the body's plain text without line feeds, cut to width 24
  bool operator==(const MailRow&) const = default;
};
MailRow mailRow(const json& mail);

// The frame's size when the sprite frame exists.
using FrameSize = std::function<std::optional<engine::Size>(std::string_view frame)>;
// The mail body as markup the rich label may take: at most kMailBodyMaxBytes read; text only in
// "div" runs (which wrap) with a checked colour and a size in 12..40; pictures only of sprite
// frames that exist, scaled to fit `maxWidth` and 160 px; every other tag's text as plain text;
// fonts, outlines, shadows and bold runs dropped. The text itself is escaped, so nothing in it
// is read as markup.
std::string mailBodyMarkup(std::string_view content, const FrameSize& frameSize = {}, float maxWidth = 0);
// What the body says without its markup (pictures left out).
std::string mailPlainText(std::string_view content);

}  // namespace app::views::social
