#pragma once
// The decisions of the cash-out dialogs, apart from any node: what a withdraw tier still
// requires, what a cash-out tap does, which tier is chosen first and where the tier buttons
// sit, the resident ID number check, the payout form's name rule, the cells of the withdrawal
// history, the no-threshold activity's progress and the partner dialog's texts.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Types.h"

namespace app::views::cashout {

using json = nlohmann::ordered_json;

// Option ids in the order the cash-out centre shows them.
inline constexpr int kDisplayOrder[] = {1, 2, 3, 4, 5, 6, 99};
inline constexpr int kNewUserOpt = 99;
// Above this amount (fen) a tier needs a verified real name.
inline constexpr std::int64_t kRealNameFreeAmount = 100;
// The remembered reply code that blocks a tier until another reply for it.
inline constexpr int kRequirementCode = 715;

inline constexpr const char* kAllMet = "所有要求已达成，当前可提现";

// What the requirement check reads of the player.
struct CwdPlayer {
  std::int64_t balance = 0;
  std::int64_t signTotal = 0;
  std::int64_t adTotal = 0;
  std::int64_t level = 0;
  std::int64_t matchTotal = 0;
  // The title of a level row, empty when there is none.
  std::function<std::string(std::int64_t level)> levelTitle;
  // Invited friends that have played `matchTotal` matches.
  std::function<std::int64_t(std::int64_t matchTotal)> invitedFriends;
};

struct CwdCheck {
  bool met = false;
  std::string text;
  bool operator==(const CwdCheck&) const = default;
};

// The first requirement of the tier that applies decides; an absent requirement counts 0.
CwdCheck chkForCwd(const json& tier, const CwdPlayer& player);

// What a cash-out tap on the selected tier leads to.
struct TapOutcome {
  enum class Kind { Nothing, Toast, Attest, Proceed };
  Kind kind = Kind::Nothing;
  std::string toast;
  bool operator==(const TapOutcome&) const = default;
};
struct TapInputs {
  const json* tier = nullptr;  // the selected tier, or none
  std::int64_t balance = 0;
  int rememberedCode = 0;
  bool requirementsMet = false;
  bool hasIdCard = false;
};
TapOutcome cashoutTapCheck(const TapInputs& in);

// The tier selected when none is: option 99 for a new player, else the last affordable of the
// shown options (option 1 when none is).
int defaultTierOpt(const std::vector<std::pair<int, std::int64_t>>& shownAmounts, std::int64_t balance, int onceOpt);

// Places of the tier buttons in the middle panel, for the shown ids in display order.
std::vector<engine::Vec2> tierGridPositions(const std::vector<int>& shownIds);

// The fen amount as yuan without trailing zeros: 30 -> "0.3", 1999 -> "19.99", 20000 -> "200".
std::string yuanText(std::int64_t fen);

// ---- real name ----
// 0 valid; 1 not 18 bytes; 2 not 17 digits and a digit or X; 3 region outside 11-65; 4 no date
// from 1900 to 2100; 5 wrong check character. The caller upper-cases first.
int checkIdCardNumber(std::string_view number);
// ASCII white space cut from both ends.
std::string trimSpace(std::string_view text);
std::string upperAscii(std::string_view text);

// ---- payout forms ----
// The payout form's holder name rule: no ASCII character, walked by UTF-8 lead bytes.
bool isAllMultibyteName(std::string_view name);

// ---- withdrawal history ----
struct OrderCell {
  std::string rmb, title, order, time, status;
  engine::Color3B statusColor{244, 0, 0};
  bool showStatus = false;
  bool showCopy = false;
};
OrderCell orderCell(const json& order);
// The orders newest first; entries that are not records are dropped.
std::vector<json> sortedOrders(const json& orders);
// The text cut to at most `bytes` bytes on a whole character, with "..." when cut.
std::string cutBytes(std::string_view text, std::size_t bytes);

// ---- no-threshold activity ----
struct ActivityProgress {
  std::string text;  // shown + "/" + cash-out amount, in yuan
  int percent = 0;
};
ActivityProgress activityProgress(std::int64_t own, std::int64_t cashout);
// The description with its own count and condition, every capital X replaced by the condition.
std::string activityTaskText(std::string_view desc, std::int64_t own, std::int64_t condition);

// ---- partner dialog ----
struct VemoTexts {
  std::string title, account, caption, notice;
  bool bound = false;
};
VemoTexts vemoTexts(bool wechat, const json& binding);

}  // namespace app::views::cashout
