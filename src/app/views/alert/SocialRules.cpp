/*
 * Turns the server's JSON records and a few plain numbers into small value structs and strings
 * that the invitation and mail dialogs can show, without touching a node or keeping state between
 * calls. Fields are read through intOf and textOf, and the row builders then settle texts, flags
 * and percentages in one pass. Mail content takes a longer path: it is cut to a byte limit, parsed
 * into segments, and then either rebuilt as fresh markup for the detail view or flattened to plain
 * text for the list row.
 */
#include "src/app/views/alert/SocialRules.h"

#include <algorithm>
#include <cstdio>

#include "src/app/ex/FunctionsEx.h"
#include "src/app/ex/GlobalHelpers.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/uikit/richlabel/LabelBuilders.h"
#include "src/app/uikit/richlabel/LabelParser.h"
#include "src/app/utils/KVTime.h"

namespace app::views::social {
namespace {

using red::intOf;
using red::textOf;

std::string str(std::int64_t n) { return std::to_string(n); }

std::string trimSpace(std::string_view t) {
  constexpr std::string_view kSpace = " \t\n\v\f\r";
  const auto first = t.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = t.find_last_not_of(kSpace);
  return std::string(t.substr(first, last - first + 1));
}

// At most `bytes` bytes, ending on a whole character.
std::string_view cutOnCharacter(std::string_view text, std::size_t bytes) {
  if (text.size() <= bytes) return text;
  // Steps over whole characters and stops before the one that would cross the limit: with a limit
  // of 4, two three-byte characters give 3 bytes, not a broken second character.
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t next = end + ex::utf8CharLength(text, end);
    if (next > bytes) break;
    end = next;
  }
  return text.substr(0, end);
}

// Control characters other than the line feed go; a carriage return with them.
std::string withoutControls(std::string_view text, bool keepLineFeeds) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // The cast matters where char is signed: bytes of multi-byte UTF-8 characters would be
    // negative, fall below 0x20 and be dropped.
    const auto u = static_cast<unsigned char>(c);
    if (c == '\n' && keepLineFeeds) out += c;
    else if (u < 0x20 || u == 0x7f) continue;
    else out += c;
  }
  return out;
}

std::string numberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

std::string hexColour(engine::Color3B c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c.r, c.g, c.b);
  return buf;
}

// The narrow character set keeps quotes, spaces, brackets and slashes out of the src attribute
// that mailBodyMarkup builds from the name.
bool isFrameName(std::string_view name) {
  if (name.empty() || name.size() > 64 || name.find("..") != std::string_view::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.';
  });
}

bool isTextTag(const std::string& name) { return name != "img"; }

}  // namespace

// ---------------------------------------------------------------- the inviter's code

bool inviteWindowPassed(std::int64_t now, std::int64_t registerTime) {
  // The end instant itself counts as passed: a registration at 1000 closes the entry at exactly
  // 173800.
  return now >= registerTime + kInviteWindowSeconds;
}

bool inviteEntryOpen(std::int64_t now, std::int64_t registerTime, std::int64_t matchesPlayed) {
  return !inviteWindowPassed(now, registerTime) && matchesPlayed <= kInviteMaxMatches;
}

InviterPanel inviterPanel(std::int64_t parentPid, std::int64_t now, std::int64_t registerTime,
                          std::int64_t matchesPlayed) {
  using M = InviterPanel::Mode;
  // A known inviter is tested first, so it still shows after the window or the match limit has
  // closed the entry.
  if (parentPid != 0) return {M::Known, kInviterPrefix + str(parentPid)};
  if (inviteEntryOpen(now, registerTime, matchesPlayed)) return {M::Entry, ""};
  return {M::Closed, kEntryClosed};
}

std::string shownCode(const json& inviteInfo) {
  if (!inviteInfo.is_object()) return kNoCode;
  auto it = inviteInfo.find("code");
  if (it == inviteInfo.end() || it->is_null()) return kNoCode;
  // A code sent as a number is shown by its JSON text, so 12345678 reads the same as "12345678".
  std::string code = it->is_string() ? it->get<std::string>() : it->dump();
  return code.empty() ? kNoCode : code;
}

CodeCheck checkInviteCode(std::string_view entered, std::string_view ownCode) {
  const std::string code = trimSpace(entered);
  if (code.empty()) return {false, "", "邀请码不能为空"};
  // The length is in bytes after trimming, not in characters: three three-byte characters make 9
  // and pass this test.
  if (code.size() > kInviteCodeMaxBytes || code.size() < kInviteCodeMinBytes) return {false, "", "邀请码不准确"};
  if (code == ownCode) return {false, "", "不能填自己的邀请码"};
  return {true, code, ""};
}

// ---------------------------------------------------------------- the award list

std::optional<AwardRow> awardRow(const json& group) {
  if (!group.is_object()) return std::nullopt;
  auto rows = group.find("taskCfgs");
  if (rows == group.end() || !rows->is_array() || rows->empty()) return std::nullopt;
  // Starts at the last row, which stays the choice when the loop finds every row claimed.
  const json* current = &rows->back();
  for (const json& row : *rows)
    if (intOf(row, "status") != 2) {
      current = &row;
      break;
    }
  AwardRow out;
  out.childTotal = intOf(group, "childTotal");
  out.matchTotal = intOf(*current, "match_total");
  out.amount = intOf(*current, "amount");
  const std::int64_t status = intOf(*current, "status");
  out.status = status == 1 || status == 2 ? static_cast<int>(status) : 0;
  const std::int64_t c = out.childTotal;
  const std::int64_t done = intOf(*current, "task_total");
  out.desc = "邀请" + str(c) + "人完成" + str(out.matchTotal) + "棋局";
  out.award = ex::getCurrencyStr(out.amount);
  // Progress beyond the goal is capped in the text too: 5 done of 3 reads "3/3" at 100 per cent,
  // while 2 of 3 reads "2/3" at 66, as the division drops the fraction.
  if (done > c) {
    out.progress = str(c) + "/" + str(c);
    out.percent = 100;
  } else {
    out.progress = str(done) + "/" + str(c);
    // A group of no friends is reached at once; a negative count shows an empty bar.
    out.percent = c <= 0 ? 100 : static_cast<int>(std::clamp<std::int64_t>(100 * done / c, 0, 100));
  }
  out.showClaimed = out.status == 2;
  // The get button is also visible for a row not yet reached, but only status 1 enables it.
  out.showGet = out.status != 2;
  out.enableGet = out.status == 1;
  return out;
}

float awardCellGap(float panelHeight) {
  // Six cells of 100 and 12 spare units come off the height before it is shared out: a panel of
  // 672 leaves 60, a gap of 10.
  const float gap = (panelHeight - kAwardCellsInView * kAwardCellSize.height - 12) / kAwardCellsInView;
  return gap > 0 ? gap : 0;
}

// ---------------------------------------------------------------- the friend list

FriendRow friendRow(const json& record) {
  FriendRow out;
  out.name = withoutControls(textOf(record, "name"), false);
  out.inviteTime = KVTime::GetTimeString("%Y年%m月%d日", intOf(record, "invite_tp"));
  out.loginTime = KVTime::GetTimeString("%Y年%m月%d日", intOf(record, "login_tp"));
  out.level = "总局数：" + str(intOf(record, "match_total"));
  return out;
}

FriendTail friendTail(std::size_t records, bool hasMore) {
  if (hasMore) return {kFriendsLoading, false};
  // The end text needs more than one page of rows; with 10 or fewer and nothing to follow, the
  // tail collapses.
  if (records > static_cast<std::size_t>(kFriendPageSize)) return {kFriendsEnd, false};
  return {"", true};
}

bool asksNextPage(long row, std::size_t records, bool hasMore) {
  if (!hasMore) return false;
  // The third row from the end triggers the request, row 7 of 10, and row 0 when there are three
  // or fewer. Testing for equality keeps the other rows from asking too.
  const long at = std::max(0L, static_cast<long>(records) - 3);
  return row == at;
}

bool friendsStale(std::optional<std::int64_t> lastFirstPage, std::int64_t now) {
  // Without an earlier first page the list is not stale, and an age of exactly 60 seconds is not
  // enough.
  return lastFirstPage && now - *lastFirstPage > kFriendRefreshSeconds;
}

float keptOffsetY(float oldY, float oldHeight, float newHeight, float viewHeight) {
  // How far the view's top lies below the content's top, kept; then inside the scroll range.
  const float below = std::max(0.f, oldHeight + oldY - viewHeight);
  // The lowest offset, which shows the content's top. With a view of 400, growing from 1000 to
  // 1500 at offset -200 keeps 400 above the view: top is -1100 and the result -700. Content
  // shorter than the view makes top 0, so the offset is 0.
  const float top = viewHeight - std::max(newHeight, viewHeight);
  return std::clamp(top + below, top, 0.f);
}

// ---------------------------------------------------------------- mail

std::string cutToWidth(std::string_view text, int width) {
  const ex::NicknameCount count = ex::getNicknameCharCount(text, width);
  if (count.units <= width) return std::string(text);
  return count.prefix + "...";
}

bool hasAttachment(const json& mail) {
  if (!mail.is_object()) return false;
  auto it = mail.find("attachment");
  return it != mail.end() && it->is_array() && !it->empty();
}

std::string itemCountText(const json& item) {
  const std::int64_t count = intOf(item, "count");
  if (intOf(item, "id") == 202) return ex::getCurrencyStr(count);
  return ex::getNumberStr(static_cast<double>(count));
}

MailRow mailRow(const json& mail) {
  MailRow out;
  const std::int64_t status = intOf(mail, "status");
  const bool attached = hasAttachment(mail);
  // Unread mail and read mail with an unclaimed attachment stay unmarked; status 1 without an
  // attachment is marked.
  out.showMark = !(status == 0 || (status == 1 && attached));
  out.showStamp = status == 2;
  const std::int64_t kind = intOf(mail, "t");
  // Mark and stamp are already set here, so an unknown kind still returns them, with known false
  // and the texts empty.
  if (kind != 1 && kind != 2) return out;
  out.known = true;
  // A title is one line: control characters go before the cut.
  out.title = cutToWidth(withoutControls(textOf(mail, "title"), false), kMailTitleWidth);
  out.titleColor = kind == 1 ? kServiceTitleColor : kNoticeTitleColor;
  out.time = KVTime::GetTimeString("%Y/%m/%d %H:%M", intOf(mail, "tp"));
  // Line feeds go before the cut, so the text after them still shows.
  out.detail = cutToWidth(withoutControls(mailPlainText(textOf(mail, "content")), false), kMailDetailWidth);
  if (attached) {
    // Indexing a const json needs the key and element to exist; hasAttachment has established
    // both.
    const json& first = mail["attachment"][0];
    out.icon = ex::getItemIcon(static_cast<int>(intOf(first, "id")));
    out.count = itemCountText(first);
  } else {
    out.icon = status == 0 ? kIconClosed : kIconOpen;
  }
  return out;
}

std::string mailBodyMarkup(std::string_view content, const FrameSize& frameSize, float maxWidth) {
  using uikit::LabelSegment;
  const std::string_view read = cutOnCharacter(content, kMailBodyMaxBytes);
  std::string out;
  for (const LabelSegment& seg : uikit::labelparser::parse(read)) {
    if (seg.labelname == "img") {
      const std::optional<std::string> src = uikit::attrText(seg, "src");
      if (!src || src->size() < 2 || (*src)[0] != '#') continue;
      const std::string frame = src->substr(1);
      // An empty frameSize, the default argument, drops every picture, since no size can be
      // checked.
      if (!isFrameName(frame) || !frameSize) continue;
      const std::optional<engine::Size> size = frameSize(frame);
      if (!size || size->width <= 0 || size->height <= 0) continue;
      // A missing scale counts as 1. The fits below only shrink: a 400 by 320 picture with
      // maxWidth 300 goes to 0.75 for the width, then to 0.5 for the height. A maxWidth of 0 skips
      // the width fit.
      double scale = std::clamp(uikit::attrNumber(seg, "scale").value_or(1.0), 0.1, 2.0);
      if (maxWidth > 0) scale = std::min(scale, static_cast<double>(maxWidth / size->width));
      scale = std::min(scale, static_cast<double>(kMailMaxPictureHeight / size->height));
      out += "<img src='#" + frame + "' scale=" + numberText(scale) + " />";
      continue;
    }
    if (!isTextTag(seg.labelname) || !seg.content || seg.content->empty()) continue;
    // Line feeds stay in the body, unlike in the list row, where mailRow strips them.
    const std::string text = withoutControls(*seg.content, true);
    if (text.empty()) continue;
    std::string attrs;
    // Colours and sizes only from the tags the label knows; other tags keep their text alone.
    if (seg.labelname == "div" || seg.labelname == "div1") {
      if (auto colour = uikit::convertColor(uikit::attrText(seg, "fontcolor"))) attrs += " fontcolor=" + hexColour(*colour);
      if (auto size = uikit::attrNumber(seg, "fontsize"))
        attrs += " fontsize=" + numberText(std::clamp(*size, double{kMailMinFontSize}, double{kMailMaxFontSize}));
    }
    // The tag is written anew from checked values, and escaping comes last so that it covers
    // exactly the text put between the tags.
    out += "<div" + attrs + ">" + uikit::escapeRichText(text) + "</div>";
  }
  return out;
}

// The result is neither escaped nor stripped of control characters, so it must not be used as
// markup; mailRow strips it before the width cut.
std::string mailPlainText(std::string_view content) {
  std::string out;
  for (const uikit::LabelSegment& seg : uikit::labelparser::parse(cutOnCharacter(content, kMailBodyMaxBytes)))
    if (isTextTag(seg.labelname) && seg.content) out += *seg.content;
  return out;
}

}  // namespace app::views::social
