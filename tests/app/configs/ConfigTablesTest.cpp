/*
 * Checks the constant tables of error codes, ids, colours, button styles and names through plain
 * tests that share no state. Row counts are pinned exactly, so adding or removing a row fails a
 * test until its number here is changed too. Uniqueness is shown by collecting values in a set or
 * a counting map and comparing sizes, with the intended repeats written out as exceptions. The
 * lookup helpers are tried with absent keys as well as present ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/configs/ButtonConfig.h"
#include "src/app/configs/ColorConfig.h"
#include "src/app/configs/ErrorCodeConfig.h"
#include "src/app/configs/EventActionConfig.h"
#include "src/app/configs/KVEventKeyConfig.h"
#include "src/app/configs/ProtoConfig.h"
#include "src/app/configs/TaskIdConfig.h"
#include "src/app/configs/ToastIdConfig.h"
#include "src/app/configs/UmEventKeyConfig.h"
#include "src/app/configs/VemoConfig.h"

namespace app {
namespace {

TEST(ErrorCodeMap, OnlyTwoHundredSucceedsAndLookupFindsEveryRow) {
  auto rows = ErrorCodeMap();
  EXPECT_EQ(rows.size(), 79u);
  // Lookup is a binary search: the rows must be strictly ascending.
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                             [](const auto& a, const auto& b) { return a.code <= b.code; }));
  for (const auto& row : rows) {
    EXPECT_EQ(row.success, row.code == 200) << row.code;
    // Compares addresses, not contents: the lookup has to return the row inside the storage that
    // rows refers to, so ErrorCodeMap() must give a view and not a copy.
    EXPECT_EQ(findErrorCode(row.code), &row);
  }
  struct Case { int code; const char* message; };
  for (const Case& c : {Case{40, "该用户被限制登录"}, Case{52, "该账户在其他设备登录了"},
                        Case{200, "成功"}, Case{300, "网络连接异常"},
                        Case{319, "好友提現條件不滿足（lv/total）"},
                        Case{533, "幸运抽奖活动时间已过"},
                        Case{2012, "今日对局红包领取次数超限"}}) {
    const ErrorCodeRow* row = findErrorCode(c.code);
    ASSERT_NE(row, nullptr) << c.code;
    EXPECT_EQ(row->message, c.message);
  }
  // Most of these sit beside a code that exists, such as 301 after 300 and 2013 after 2012. The
  // search must give null there, not the nearest row.
  for (int missing : {0, 1, 2, 212, 215, 301, 1999, 2013, -1}) {
    EXPECT_EQ(findErrorCode(missing), nullptr) << missing;
  }
}

TEST(IdTables, SpotChecksOfValuesOthersCompareAgainst) {
  EXPECT_EQ(kAdRegisterRD, 92);
  EXPECT_EQ(kAdPosSettleWin, 102);
  EXPECT_EQ(kAdPosSettleDraw, 79);
  EXPECT_EQ(kAdPosSettleLose, 112);
  EXPECT_EQ(kRdFuncWdAmount, 115);
  EXPECT_EQ(kRdFuncWxCashOut, 202);
  EXPECT_EQ(kVemoAuthWX, 20000);
  EXPECT_EQ(kVemoAuthZFB, 20001);

  EXPECT_EQ(kTaskIdTable.size(), 12u);
  EXPECT_EQ(findByKey<NamedInt>(kTaskIdTable, "kCompMatch"), 3);
  // An absent name gives an empty optional, which a caller can tell apart from an id of zero.
  EXPECT_EQ(findByKey<NamedInt>(kTaskIdTable, "kLevelUp"), std::nullopt);
  // Capture tasks are formed from the base and the piece kind: engineer 1 .. division 6.
  EXPECT_EQ(TaskId::kMatchTaskStartId + 1, TaskId::kEatGongbing);
  EXPECT_EQ(TaskId::kMatchTaskStartId + 6, TaskId::kEatShizhang);

  EXPECT_EQ(kEventActionIdTable.size(), 22u);
  EXPECT_EQ(EventActionId::kOpenWebLink, 35);
  EXPECT_EQ(EventActionId::kShowContactAlertLayer, 15);
  // The set drops repeats, so equal sizes mean that no two names share an action id.
  std::set<int> actionIds;
  for (const auto& row : kEventActionIdTable) actionIds.insert(row.value);
  EXPECT_EQ(actionIds.size(), kEventActionIdTable.size());
}

TEST(KVEventKeys, ThreeGuideNamesShareOneCode) {
  EXPECT_EQ(kKVEventKeyTable.size(), 53u);
  // Counts names per code. Code 110 must have exactly three and the others one each, so the 53
  // rows hold 51 different codes.
  std::map<int, int> perCode;
  for (const auto& row : kKVEventKeyTable) ++perCode[row.value];
  EXPECT_EQ(perCode[110], 3);
  for (const auto& [code, n] : perCode) {
    if (code != 110) {
      EXPECT_EQ(n, 1) << code;
    }
  }
  EXPECT_EQ(kLEActive, 100);
  EXPECT_EQ(kLEClientError, 104);
  EXPECT_EQ(kLEShareGameAlertClicked, 160);
  EXPECT_EQ(kLEHelpAlertClicked, 926);
}

TEST(Colours, OrangeIsYellowAndTheDimmerIsSeventyPerCent) {
  EXPECT_EQ(kOrangeColor, kYellowColor);
  EXPECT_EQ(kRedColor, (engine::Color4B{255, 3, 3, 255}));
  // Seventy per cent of 255 is 178.5; the alpha is that number without its fraction.
  EXPECT_EQ(kAlertBgColor, (engine::Color4B{0, 0, 0, 178}));
}

TEST(ButtonStyles, FoundByIdWithTheirImages) {
  const ButtonStyle* a2 = findButtonStyle(kA2YellowButton);
  ASSERT_NE(a2, nullptr);
  EXPECT_EQ(a2->height, 74);
  EXPECT_EQ(a2->minWidth, 158);
  EXPECT_EQ(a2->normalFontSize, 28);
  EXPECT_EQ(a2->disImage, "#btn_a2_gray.png");
  ASSERT_NE(findButtonStyle(kNewYellowButton), nullptr);
  EXPECT_EQ(findButtonStyle(kNewYellowButton)->normalImage, "#btn_a4_blue.png");
  // An id without a style gives null, so a caller has to check before reading a field.
  EXPECT_EQ(findButtonStyle(2), nullptr);
}

TEST(ToastIds, RunFromOneToEightySevenWithSixGaps) {
  EXPECT_EQ(kToastIdTable.size(), 81u);
  std::set<int> ids;
  for (const auto& row : kToastIdTable) ids.insert(row.value);
  EXPECT_EQ(ids.size(), kToastIdTable.size());
  // The 87 numbers less the 6 gaps leave 81, which is the table's size. As the ids are also
  // distinct, none can lie outside 1 to 87.
  std::set<int> gaps;
  for (int id = 1; id <= 87; ++id) {
    if (!ids.count(id)) gaps.insert(id);
  }
  EXPECT_EQ(gaps, (std::set<int>{24, 32, 37, 38, 48, 49}));
  EXPECT_EQ(ToastId::kCopySuccess, 79);
  EXPECT_EQ(ToastId::kChangeNameFail, 87);
}

TEST(NameLists, OnlyThePlayerDetailRequestsShareAName) {
  EXPECT_EQ(ProtoConfig::kTable.size(), 137u);
  EXPECT_EQ(ProtoConfig::REQUEST_RANKMATCH_GET_PLAYER_DETAIL,
            ProtoConfig::REQUEST_RANK_GET_PLAYER_DETAIL);
  std::map<std::string_view, int> perValue;
  for (const auto& row : ProtoConfig::kTable) ++perValue[row.value];
  // One value shared by two names leaves 136 different values for 137 rows; a second accidental
  // match would lower the count again and fail.
  EXPECT_EQ(perValue.size(), ProtoConfig::kTable.size() - 1);
  EXPECT_EQ(ProtoConfig::REQUEST_NET_HEADBEAT, "keepalive");
  EXPECT_EQ(ProtoConfig::ON_USER_SIGN02022_STATUS, "on_user_sign02022_status");

  EXPECT_EQ(kUmEventKeyTable.size(), 106u);
  for (const auto& row : kUmEventKeyTable) EXPECT_TRUE(row.key.starts_with("kST")) << row.key;
  EXPECT_EQ(kSTSwitchAccountConfirmClicked, "17_11_2");
  EXPECT_EQ(kSTLoadingTime, "loading_time");
}

}  // namespace
}  // namespace app
