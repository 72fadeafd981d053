// The decisions of the invitation and mail dialogs, row by row: the inviter entry's window and
// the code check, the award row rule, the friend rows and tail, the mail-row state matrix, the
// title cuts by width on whole UTF-8 characters, and the untrusted mail markup made safe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/app/uikit/richlabel/LabelParser.h"
#include "src/app/views/alert/SocialRules.h"

namespace app::views::social {
namespace {

// Runs pure decision functions over tables: a row holds the inputs beside the exact value wanted,
// and SCOPED_TRACE names the row, so a failure points at its case. The builders task and mailOf
// make the json, and frames answers picture sizes for the markup test. Times are passed in as
// whole seconds, with kReg as the registration moment, so no row depends on the current time and
// rows can be added or moved freely.
constexpr std::int64_t kReg = 1700000000;

// A known inviter wins over both limits, so the last row stays Known at 99 matches. Otherwise the
// entry needs less than 172800 seconds (48 * 3600) since registration and at most 20 matches.
TEST(SocialRules, TheInviterEntryIsOpenFor48HoursAndTwentyMatches) {
  using M = InviterPanel::Mode;
  struct Row {
    const char* label;
    std::int64_t parent, now, matches;
    InviterPanel want;
    // Depends on time alone, unlike the panel: 21 matches after 10 seconds close the panel while
    // inviteWindowPassed is still false.
    bool okRefuses;
  } rows[] = {
      {"just registered", 0, kReg, 0, {M::Entry, ""}, false},
      {"a second before the end", 0, kReg + 172799, 20, {M::Entry, ""}, false},
      {"exactly 48 hours", 0, kReg + 172800, 0, {M::Closed, "已经不能填写邀请码"}, true},
      {"later", 0, kReg + 999999, 0, {M::Closed, "已经不能填写邀请码"}, true},
      {"21 matches within the window", 0, kReg + 10, 21, {M::Closed, "已经不能填写邀请码"}, false},
      {"an inviter is known", 5005, kReg + 10, 0, {M::Known, "邀请我的人的账号：5005"}, false},
      {"an inviter is known after the window", 5005, kReg + 999999, 99, {M::Known, "邀请我的人的账号：5005"}, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(inviterPanel(r.parent, r.now, kReg, r.matches), r.want);
    EXPECT_EQ(inviteWindowPassed(r.now, kReg), r.okRefuses);
  }
}

// White space is trimmed before anything is judged. The length limit is 8 to 20 bytes, not
// characters: six CJK characters are 18 bytes and pass, two are 6 and fail, seven are 21 and fail.
TEST(SocialRules, EnteredCodesAreTrimmedAndChecked) {
  struct Row {
    const char* entered;
    CodeCheck want;
  } rows[] = {
      {"", {false, "", "邀请码不能为空"}},
      {" \t\n ", {false, "", "邀请码不能为空"}},
      {"ABCDEFG", {false, "", "邀请码不准确"}},                          // 7 bytes
      {"ABCDEFGH", {true, "ABCDEFGH", ""}},                              // 8
      {"  0000A1B2  ", {true, "0000A1B2", ""}},                          // white space removed
      {"ABCDEFGHIJKLMNOPQRST", {true, "ABCDEFGHIJKLMNOPQRST", ""}},      // 20
      {"ABCDEFGHIJKLMNOPQRSTU", {false, "", "邀请码不准确"}},            // 21
      {"邀请码邀请码邀", {false, "", "邀请码不准确"}},                   // 7 characters, 21 bytes
      {"邀请", {false, "", "邀请码不准确"}},                             // 2 characters, 6 bytes
      {"邀请码邀请码", {true, "邀请码邀请码", ""}},                      // 6 characters, 18 bytes
      {"OWNCODE1", {false, "", "不能填自己的邀请码"}},
      {" OWNCODE1\t", {false, "", "不能填自己的邀请码"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.entered);
    EXPECT_EQ(checkInviteCode(r.entered, "OWNCODE1"), r.want);
  }
  // Without an own code nothing counts as one's own.
  EXPECT_EQ(checkInviteCode("ABCDEFGH", ""), (CodeCheck{true, "ABCDEFGH", ""}));
  EXPECT_EQ(shownCode(json()), "----");
  EXPECT_EQ(shownCode(json{{"code", ""}}), "----");
  EXPECT_EQ(shownCode(json{{"code", "0000A1B2"}}), "0000A1B2");
}

// match_total is the matches a friend must play, task_total the friends who have done so, and
// amount is in hundredths of a yuan. A null status leaves the key out, to test that a missing one
// counts as 0.
json task(int matches, int amount, json status, int done) {
  json r{{"match_total", matches}, {"amount", amount}, {"task_total", done}, {"rwed_total", 0}};
  if (!status.is_null()) r["status"] = status;
  return r;
}

// Status 1 is claimable and 2 claimed. The cell takes the first row whose status is not 2:
// statuses 2 and 0 show the row for 10 matches. When all are 2 it stays on the last row, with the
// mark in place of the button.
TEST(SocialRules, AnAwardCellShowsItsFirstUnclaimedRowOrTheLastWhenAllAreClaimed) {
  struct Row {
    const char* label;
    json group;
    std::int64_t matchTotal;
    int status;
    std::string progress;
    // Rounded down, so 2 of 3 gives 66, and capped, so 7 of 3 gives 100. A group of 0 friends
    // gives 100 instead of dividing by zero, yet its button stays off because its status is 0.
    int percent;
    bool claimed, get, enabled;
  } rows[] = {
      {"no status yet counts 0", {{"childTotal", 3}, {"taskCfgs", {task(3, 300, nullptr, 0), task(10, 900, nullptr, 0)}}},
       3, 0, "0/3", 0, false, true, false},
      {"partly reached", {{"childTotal", 3}, {"taskCfgs", {task(3, 300, 0, 2)}}}, 3, 0, "2/3", 66, false, true, false},
      {"claimable", {{"childTotal", 3}, {"taskCfgs", {task(3, 300, 1, 3)}}}, 3, 1, "3/3", 100, false, true, true},
      {"more friends than needed", {{"childTotal", 3}, {"taskCfgs", {task(3, 300, 1, 7)}}}, 3, 1, "3/3", 100, false, true,
       true},
      {"first claimed, the next shows",
       {{"childTotal", 1}, {"taskCfgs", {task(3, 100, 2, 1), task(10, 500, 0, 0)}}}, 10, 0, "0/1", 0, false, true, false},
      {"every row claimed: the last, with the mark",
       {{"childTotal", 1}, {"taskCfgs", {task(3, 100, 2, 1), task(10, 500, 2, 1)}}}, 10, 2, "1/1", 100, true, false,
       false},
      {"a group of no friends", {{"childTotal", 0}, {"taskCfgs", {task(3, 100, 0, 0)}}}, 3, 0, "0/0", 100, false, true,
       false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const std::optional<AwardRow> row = awardRow(r.group);
    // Has to be an ASSERT, since the lines below dereference the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->matchTotal, r.matchTotal);
    EXPECT_EQ(row->status, r.status);
    EXPECT_EQ(row->progress, r.progress);
    EXPECT_EQ(row->percent, r.percent);
    EXPECT_EQ(row->showClaimed, r.claimed);
    EXPECT_EQ(row->showGet, r.get);
    EXPECT_EQ(row->enableGet, r.enabled);
  }
  const AwardRow texts = *awardRow({{"childTotal", 5}, {"taskCfgs", {task(10, 12345, 0, 0)}}});
  EXPECT_EQ(texts.desc, "邀请5人完成10棋局");
  EXPECT_EQ(texts.award, "123.45元");
  EXPECT_EQ(awardRow(json{{"childTotal", 5}, {"taskCfgs", json::array()}}), std::nullopt);
  EXPECT_EQ(awardRow(json()), std::nullopt);
  // Six cells fill a panel of 720: (720 - 612) / 6 between them; never a negative gap.
  EXPECT_FLOAT_EQ(awardCellGap(720), 18);
  EXPECT_FLOAT_EQ(awardCellGap(500), 0);
}

TEST(SocialRules, FriendRowsTheTailAndTheNextPage) {
  // 2024-02-29 23:59:59 and 2024-03-01 00:00:00 at UTC+8.
  const FriendRow row = friendRow({{"idx", 1}, {"name", "小\n兵"}, {"invite_tp", 1709222399}, {"login_tp", 1709222400},
                                   {"match_total", 12}});
  // Both times fall on 29 February in UTC and are one second apart, so the two different dates
  // prove the shift to UTC+8.
  EXPECT_EQ(row, (FriendRow{"小兵", "2024年02月29日", "2024年03月01日", "总局数：12"}));
  // While hasMore is true the loading text shows, whatever the count. Once it is false, up to 10
  // records leave the text empty and set the flag; from 11 on the end-of-list text appears.
  struct Tail {
    std::size_t records;
    bool hasMore;
    FriendTail want;
  } tails[] = {
      {0, true, {"正在加载更多好友...", false}},
      {10, true, {"正在加载更多好友...", false}},
      {3, false, {"", true}},
      {10, false, {"", true}},
      {11, false, {"已经到底啦^_^", false}},
  };
  for (const Tail& t : tails) {
    SCOPED_TRACE(t.records);
    EXPECT_EQ(friendTail(t.records, t.hasMore), t.want);
  }
  // One row alone asks, at index records - 3: 10 - 3 = 7. Rows 6 and 8 stay quiet, so scrolling
  // past does not ask several times. With 2 or 0 records the difference is negative and row 0 asks
  // instead.
  struct Page {
    long row;
    std::size_t records;
    bool hasMore;
    bool asks;
  } pages[] = {
      {0, 0, true, true},  // the first opening: the tail row asks for the first page
      {7, 10, true, true}, {6, 10, true, false}, {8, 10, true, false}, {7, 10, false, false},
      {0, 2, true, true},  {1, 2, true, false},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(std::to_string(p.row) + " of " + std::to_string(p.records));
    EXPECT_EQ(asksNextPage(p.row, p.records, p.hasMore), p.asks);
  }
  // No load time yet is not stale, and an age of exactly 60 seconds is still fresh.
  EXPECT_FALSE(friendsStale(std::nullopt, kReg));
  EXPECT_FALSE(friendsStale(kReg, kReg + 60));
  EXPECT_TRUE(friendsStale(kReg, kReg + 61));
  // A view of 600: at the top the top stays; scrolled 250 down it stays 250 down; a short list
  // keeps the top.
  EXPECT_FLOAT_EQ(keptOffsetY(-400, 1000, 2000, 600), -1400);
  // The offset falls by what the content grew: -150 - (2000 - 1000) = -1150.
  EXPECT_FLOAT_EQ(keptOffsetY(-150, 1000, 2000, 600), -1150);
  EXPECT_FLOAT_EQ(keptOffsetY(0, 600, 300, 600), 0);
  EXPECT_FLOAT_EQ(keptOffsetY(0, 600, 1100, 600), -500);
}

// An ASCII character counts 1 and the others tried here 2, whatever their byte length. The dots
// come on top of the width. A character that would cross the limit is left out whole: 19 letters
// and a CJK character make 21, so only the letters stay.
TEST(SocialRules, TitlesAreCutAtWidthOnWholeCharacters) {
  struct Row {
    const char* label;
    std::string text;
    int width;
    std::string want;
  } rows[] = {
      {"ASCII of width 20 whole", "abcdefghijklmnopqrst", 20, "abcdefghijklmnopqrst"},
      {"ASCII of 21", "abcdefghijklmnopqrstu", 20, "abcdefghijklmnopqrst..."},
      {"ten CJK whole", "一二三四五六七八九十", 20, "一二三四五六七八九十"},
      {"eleven CJK", "一二三四五六七八九十百", 20, "一二三四五六七八九十..."},
      {"a CJK up to the limit", "abcdefghijklmnopqr一", 20, "abcdefghijklmnopqr一"},
      {"a CJK past the limit", "abcdefghijklmnopqrst一", 20, "abcdefghijklmnopqrst..."},
      {"one unit short for a CJK", "abcdefghijklmnopqrs一二", 20, "abcdefghijklmnopqrs..."},
      {"emoji count 2 and stay whole", "😀😀😀😀😀😀😀😀😀😀", 20, "😀😀😀😀😀😀😀😀😀😀"},
      {"an emoji past the limit", "abcdefghijklmnopqrs😀", 20, "abcdefghijklmnopqrs..."},
      {"mixed", "邮件😀mail一二三四五六七", 20, "邮件😀mail一二三四五..."},
      {"two-byte characters count 2", "ééééééééééé", 20, "éééééééééé..."},
      {"empty", "", 20, ""},
      {"a truncated sequence at the end", std::string("abc\xe4\xb8"), 20, std::string("abc\xe4\xb8")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(cutToWidth(r.text, r.width), r.want);
  }
}

json mailOf(int kind, int status, json attachment = json::array(), std::string content = "正文") {
  return {{"id", 1}, {"t", kind}, {"status", status}, {"tp", 1709222399}, {"title", "标题"},
          {"content", content}, {"attachment", attachment}};
}

TEST(SocialRules, MailRowStateMatrix) {
  const json cash = json::array({{{"id", 202}, {"count", 150}}});
  // The first attachment decides icon and count, so the cash behind the gold is not shown. Id 101
  // is a whole number with grouped digits, 202 is hundredths of a yuan: 150 becomes 1.50.
  const json gold = json::array({{{"id", 101}, {"count", 12345}}, {{"id", 202}, {"count", 5}}});
  struct Row {
    const char* label;
    json mail;
    // The mark needs a mail with nothing left to collect, so status 1 with cash waiting stays
    // unmarked. The stamp needs status 2. An unknown status 9 is treated as read, and an unknown
    // kind gets no icon or count even with cash attached.
    bool mark, stamp, known;
    std::string icon, count;
  } rows[] = {
      {"unread, no attachment", mailOf(1, 0), false, false, true, "icon_email_close.png", ""},
      {"read, no attachment", mailOf(1, 1), true, false, true, "icon_email_open.png", ""},
      {"claimed, no attachment", mailOf(1, 2), true, true, true, "icon_email_open.png", ""},
      {"unread with cash", mailOf(2, 0, cash), false, false, true, "icon_hongbao.png", "1.50元"},
      {"read with unclaimed cash", mailOf(2, 1, cash), false, false, true, "icon_hongbao.png", "1.50元"},
      {"claimed cash", mailOf(2, 2, cash), true, true, true, "icon_hongbao.png", "1.50元"},
      {"gold first", mailOf(1, 0, gold), false, false, true, "icon_gold_mid.png", "12,345"},
      {"an unknown kind keeps its texts", mailOf(7, 1), true, false, false, "", ""},
      {"an unknown kind unread", mailOf(0, 0, cash), false, false, false, "", ""},
      {"an unknown status", mailOf(1, 9), true, false, true, "icon_email_open.png", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    const MailRow row = mailRow(r.mail);
    EXPECT_EQ(row.showMark, r.mark);
    EXPECT_EQ(row.showStamp, r.stamp);
    EXPECT_EQ(row.known, r.known);
    EXPECT_EQ(row.icon, r.icon);
    EXPECT_EQ(row.count, r.count);
  }
  const MailRow service = mailRow(mailOf(1, 0));
  EXPECT_EQ(service.titleColor, kServiceTitleColor);
  EXPECT_EQ(service.time, "2024/02/29 23:59");
  EXPECT_EQ(mailRow(mailOf(2, 0)).titleColor, kNoticeTitleColor);
  // The list's detail: markup and line feeds gone before the cut at width 24.
  const MailRow body = mailRow(mailOf(2, 0, json::array(), "<div fontcolor=#ff0000>第一行\n第二行</div><img src='#x.png'/>尾"));
  EXPECT_EQ(body.detail, "第一行第二行尾");
  const MailRow longBody = mailRow(mailOf(2, 0, json::array(), "一二三四五六七八九十\n一二三四"));
  // Fourteen CJK characters make 28 units; twelve fill the 24. The line feed is removed first and
  // costs no width.
  EXPECT_EQ(longBody.detail, "一二三四五六七八九十一二...");
  // A title is one line.
  json twoLines = mailOf(1, 0);
  twoLines["title"] = "上\n下";
  EXPECT_EQ(mailRow(twoLines).title, "上下");
}

// Receives the name without its leading #. Returning nullopt makes mailBodyMarkup drop the
// picture.
std::optional<engine::Size> frames(std::string_view name) {
  if (name == "icon_hongbao.png") return engine::Size{64, 64};
  if (name == "lobby_bg.png") return engine::Size{640, 1138};
  return std::nullopt;
}

// Only div and img come out, with their values rewritten in one format. Font sizes are clamped to
// 12 to 40, and scale 9 ends at 2. The 640 x 1138 frame gets 0.141, about 90 x 160, so its height
// decides; the width of 520 alone would allow 0.81. A stray opening bracket becomes the full-width
// sign, so it cannot start a tag when the result is parsed.
TEST(SocialRules, MailMarkupIsMadeSafeForTheRichLabel) {
  struct Row {
    const char* label;
    std::string in;
    std::string want;
  } rows[] = {
      {"plain text", "你好", "<div>你好</div>"},
      {"colour and size kept, checked", "<div fontcolor=#FF8000 fontsize=30>橙</div>",
       "<div fontcolor=#ff8000 fontsize=30.000>橙</div>"},
      {"a size clamped", "<div fontsize=500>大</div><div fontsize=1>小</div>",
       "<div fontsize=40.000>大</div><div fontsize=12.000>小</div>"},
      {"a bad colour dropped", "<div fontcolor=red>字</div>", "<div>字</div>"},
      {"fonts, outlines and shadows dropped",
       "<div fontname='/etc/passwd' outline=99,#fff shadow=1,1,0,#000>字</div>", "<div>字</div>"},
      {"a run becomes wrapping text", "<div1 bold=true>粗</div1>", "<div>粗</div>"},
      {"an unknown tag shows its text alone", "<font color=#f00>欢迎</font>", "<div>欢迎</div>"},
      {"a script tag is only text", "<script>alert(1)</script>", "<div>alert(1)</div>"},
      {"markup inside text is escaped", "<div>a＜b</div>", "<div>a＜b</div>"},
      {"a known frame, fitted", "<img src='#lobby_bg.png'/>", "<img src='#lobby_bg.png' scale=0.141 />"},
      {"a frame scaled within bounds", "<img src='#icon_hongbao.png' scale=9 />",
       "<img src='#icon_hongbao.png' scale=2.000 />"},
      {"an unknown frame dropped", "<img src='#nope.png'/>", ""},
      {"a file path dropped", "<img src='../../secret.png'/>", ""},
      {"an absolute path dropped", "<img src='/tmp/x.png'/>", ""},
      {"a frame name with a path dropped", "<img src='#../x.png'/>", ""},
      {"unbalanced tags do not break it", "<div>a<div>b</div>", "<div>a</div><div>b</div>"},
      {"a tag left open is text", "<div>a</div><div fontsize=", "<div>a</div><div>＜div fontsize=</div>"},
      {"control characters go, line feeds stay", "<div>a\x01\r\nb</div>", "<div>a\nb</div>"},
      {"nothing", "", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    EXPECT_EQ(mailBodyMarkup(r.in, frames, 520), r.want);
  }
  // What it gives parses back to text runs and pictures only.
  for (const Row& r : rows)
    for (const auto& seg : uikit::labelparser::parse(mailBodyMarkup(r.in, frames, 520)))
      EXPECT_TRUE(seg.labelname == "div" || seg.labelname == "img") << r.label;
  // A body is read up to its limit, on a whole character.
  std::string huge;
  // 6000 bytes in all, which must stay above kMailBodyMaxBytes or the cut is never reached.
  for (int i = 0; i < 2000; ++i) huge += "字";
  const std::string safe = mailBodyMarkup(huge);
  // 11 is the length of one opening and closing div pair round the text: 5 + 6.
  EXPECT_LE(safe.size(), kMailBodyMaxBytes + 11);
  // Equality holds only while the limit is a multiple of 3, because the cut keeps whole 3-byte
  // characters; another limit would leave the text a byte or two short.
  EXPECT_EQ(mailPlainText(huge).size(), kMailBodyMaxBytes);
  EXPECT_EQ(mailPlainText("<div>一</div><img src='#a'/><div>二</div>"), "一二");
}

}  // namespace
}  // namespace app::views::social
