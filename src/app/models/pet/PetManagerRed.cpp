// Red diamonds, the economy's cash: the player server holds them and every reply that changes
// them carries the new balance. Here: the fund paid per login day, merge rewards, cash-out
// options, the timed box and draw, the partner coin code, and the real-name reminders.
#include <algorithm>
#include <cmath>

#include "src/app/models/pet/PetManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/KVTime.h"

namespace app::pet {

using red::hasNumber;
using red::intOf;
using fields::fieldOf;
using fields::finiteOf;
using red::intValue;

namespace {

// Runs each red-diamond action as a pair: the request goes out through sendPlayer, and its
// callback passes the reply to a response method that updates state on code 200 and sends a
// message with the code in any case. The balance is not summed here but taken from replies by
// takeRedDiamond. Where the response needs what was asked for, the request fills reply.sent with
// it if the reply has none. Fund status and cash-out options are written into the config rows. For
// play time, setPlayerIDCard works out grownUp_, which checkPlayTimeLimit reads later.
constexpr std::int64_t kRedDiamondItem = 202;

Value rewardList(double count) { return Value::array({{{"id", kRedDiamondItem}, {"count", count}}}); }

// Entries that are not numbers are passed over, and anything but an array holds nothing.
bool listHolds(const Value& list, std::int64_t id) {
  if (!list.is_array()) return false;
  return std::any_of(list.begin(), list.end(), [&](const Value& v) { return v.is_number() && intValue(v, -1) == id; });
}

// Refills a taken box or draw once its two hours are over and while it lasts.
void refill(Value& data, std::string_view countKey, std::string_view takenKey, std::string_view endKey,
            std::int64_t now) {
  if (!data.is_object()) return;
  const std::int64_t count = intOf(data, countKey, 0);
  // A missing time falls back to now, which fails the strict comparisons below, so incomplete data
  // never brings a refill.
  const std::int64_t taken = hasNumber(data, takenKey) ? intOf(data, takenKey, now) : now;
  const std::int64_t end = hasNumber(data, endKey) ? intOf(data, endKey, now) : now;
  // Compared on the side of now, which is in range whatever the server sent.
  if (count == 0 && taken < now - PetManager::kRdRefillSeconds && now < end) data[std::string(countKey)] = 1;
}

}  // namespace

void PetManager::takeRedDiamond(const Value& reply) {
  // A reply without a numeric balance leaves the old one standing instead of setting it to 0.
  if (hasNumber(reply, "rDiamond")) redDiamond_ = finiteOf(reply, "rDiamond");
}

// Rounds down to a whole fen before turning it into yuan: 12345 red diamonds are 123 fen, so 1.23.
double PetManager::getRmb() const {
  const double fen = std::floor(redDiamond_ / 100);
  return fen / 100;
}

// ---- the fund ----

void PetManager::setHongzuanInvestData(const Value& data) {
  investData_ = data.is_object() ? data : Value::object();
  const Value recv = investData_.value("recvIds", Value::array());
  const std::int64_t loginTl = intOf(investData_, "loginTl", 0);
  for (Value& row : investConfigs_) {
    const std::int64_t id = intOf(row, "id", 0);
    // Status 1 is received, 0 can be claimed, -1 is not open yet. A received id wins over the
    // login day; otherwise only rows still at -1 are opened, so loginTl 3 opens ids 1 to 3 and
    // leaves later ones shut.
    if (listHolds(recv, id)) row["status"] = 1;
    else if (intOf(row, "status", -1) == -1 && id <= loginTl) row["status"] = 0;
  }
}

// Counts the rows that can be claimed, plus one as long as the fund is not bought: two open rows
// without a purchase give 3.
int PetManager::getHongzuanInvestUnread() const {
  int unread = 0;
  for (const Value& row : investConfigs_) unread += intOf(row, "status", -1) == 0;
  if (intOf(investData_, "buyed", 0) != 1) ++unread;
  return unread;
}

bool PetManager::requestHongzuanInvest() {
  return sendPlayer("buyFund", Value::object(), [this](const PetReply& r) { responseHongzuanInvest(r); });
}

void PetManager::responseHongzuanInvest(const PetReply& reply) {
  switch (reply.code) {
    case 200:
      takeRedDiamond(reply.data);
      // A purchase starts the fund afresh at login day 1: only the first row can be claimed and no
      // day counts as received.
      investData_ = {{"buyed", 1}, {"loginTl", 1}, {"recvIds", Value::array()}};
      for (std::size_t i = 0; i < investConfigs_.size(); ++i) investConfigs_[i]["status"] = i == 0 ? 0 : -1;
      break;
    // This code shows no toast; listeners still get it through the message.
    case 300:
      break;
    case 301:
      s().showToast("不能重复购买红钻基金");
      break;
    case 303:
      s().showToast("不能重复领取红钻投资奖励");
      break;
    default:
      s().showToast("网络处理异常，无法领取奖励");
      break;
  }
  sendMsg("responseHongzuanInvest", Value{{"code", reply.code}});
}

bool PetManager::requestGetHongzuanbonus(std::int64_t dayId) {
  return sendPlayer("recvFundItem", Value{{"id", dayId}}, [this, dayId](const PetReply& r) {
    // The reply is copied because it arrives const, and the day is filled in so that the response
    // can tell which row was claimed.
    PetReply reply = r;
    if (!reply.sent.is_object()) reply.sent = Value{{"id", dayId}};
    responseGetHongzuanbonus(reply);
  });
}

void PetManager::responseGetHongzuanbonus(const PetReply& reply) {
  Value items = Value::array();
  if (reply.code == 200) {
    takeRedDiamond(reply.data);
    const std::int64_t dayId = intOf(reply.sent, "id", 0);
    if (!investData_.is_object()) investData_ = Value::object();
    // The lookup creates a missing recvIds as null, which the next line turns into an array. The
    // day is added once only, even if the reply comes twice.
    Value& recv = investData_["recvIds"];
    if (!recv.is_array()) recv = Value::array();
    if (!listHolds(recv, dayId)) recv.push_back(dayId);
    // The day is the row's position in the table.
    if (dayId >= 1 && dayId <= static_cast<std::int64_t>(investConfigs_.size())) {
      // setHongzuanInvestData finds rows by their id, this by position, so the table's ids must
      // run 1, 2, 3 in row order for both to mean the same day.
      Value& row = investConfigs_[static_cast<std::size_t>(dayId - 1)];
      row["status"] = 1;
      // The amount shown comes from the local table; the balance itself came with the reply.
      items = rewardList(finiteOf(row, "reward"));
    }
  }
  sendMsg("responseGetHongzuanbonus", Value{{"code", reply.code}, {"data", {{"items", items}}}});
}

// ---- merge rewards ----

void PetManager::raiseMergeCount(std::int64_t level, std::int64_t atLeast) {
  // Counts of merges stay far below what could overflow, whatever a reply says.
  constexpr std::int64_t kMostMerges = 1000000000;
  Value* row = petConfigRow(level);
  // Clamped before one is added below, so the addition cannot overflow.
  const std::int64_t old = std::clamp<std::int64_t>(row ? intOf(*row, "mergeRdCount", 0) : 0, 0, kMostMerges);
  // Goes up by at least one, or straight to atLeast if that is higher: from 4, atLeast 0 gives 5
  // and atLeast 9 gives 9.
  const std::int64_t count = std::clamp<std::int64_t>(std::max(atLeast, old + 1), 0, kMostMerges);
  if (row) (*row)["mergeRdCount"] = count;
  Value records = getValueForKey("gotpetdatas", Value::array());
  if (!records.is_array()) records = Value::array();
  bool found = false;
  // The record gets the same count as the config row, so the two stay equal.
  for (Value& record : records)
    if (record.is_object() && intOf(record, "level", -1) == level) {
      record["mergeRdCount"] = count;
      found = true;
    }
  // Without a record the count would be lost at the next start.
  if (!found)
    records.push_back({{"level", level},
                       {"gotFlag", row && row->contains("gotFlag") ? (*row)["gotFlag"] : Value(0)},
                       {"mergeRdCount", count}});
  setValueForKey("gotpetdatas", records);
}

bool PetManager::requestRecvMergePetRw(std::int64_t level, double multiple, std::int64_t newPet) {
  // Captured by the callback as well, since the response reads lv, mt and newPet from it.
  const Value body = {{"lv", level}, {"mt", multiple}, {"newPet", newPet}};
  return sendPlayer("recvMergePetRw", body, [this, body](const PetReply& r) {
    PetReply reply = r;
    if (!reply.sent.is_object()) reply.sent = body;
    responseRecvMergePetRw(reply);
  });
}

void PetManager::responseRecvMergePetRw(const PetReply& reply) {
  const std::int64_t newPet = intOf(reply.sent, "newPet", 0);
  Value items = Value::array();
  if (reply.code == 200) {
    takeRedDiamond(reply.data);
    // For a new pet the base is multiplied: baseRd 50 with mt 2 shows 100. Otherwise the plain
    // base is shown and the level's merge count goes up instead; a new pet does not raise it.
    double amount = finiteOf(fieldOf(reply.data, "cfg"), "baseRd");
    if (newPet == 1) amount *= finiteOf(reply.sent, "mt");
    else raiseMergeCount(intOf(reply.sent, "lv", 0), 0);
    items = rewardList(amount);
  }
  sendMsg("responseRecvMergePetRw", Value{{"code", reply.code}, {"data", {{"items", items}, {"newPet", newPet}}}});
}

bool PetManager::requestRecvMergePetReward(std::int64_t level, double redDiamonds) {
  const Value body = {{"nowLv", topLevel_}, {"lv", level}, {"rd", redDiamonds}};
  return sendPlayer("rcWtMergePetRw", body, [this, body](const PetReply& r) {
    PetReply reply = r;
    if (!reply.sent.is_object()) reply.sent = body;
    responseRecvMergePetReward(reply);
  });
}

void PetManager::responseRecvMergePetReward(const PetReply& reply) {
  Value items = Value::array();
  if (reply.code == 200) {
    takeRedDiamond(reply.data);
    // The server's count serves as the lower bound, so a local count that fell behind catches up.
    raiseMergeCount(intOf(reply.sent, "lv", 0), intOf(reply.data, "count", 0));
    // Shows the amount that was sent with the request, not one from the reply.
    items = rewardList(finiteOf(reply.sent, "rd"));
  }
  sendMsg("responseRecvMergePetReward", Value{{"code", reply.code}, {"data", {{"items", items}}}});
}

// ---- cash-out options ----

void PetManager::setRedPacketData(const Value& data) {
  redPacketData_ = data.is_object() ? data : Value::object();
  // Reset for every row first, so an option absent from the new data does not keep an old
  // cool-down.
  for (Value& row : txConfigs_) row["coolEndTime"] = 0;
  const Value opts = redPacketData_.value("opts", Value::array());
  if (opts.is_array())
    for (const Value& opt : opts) {
      // Without this check an option lacking an id would read as 0 and could match a row with that
      // id.
      if (!hasNumber(opt, "id")) continue;
      const std::int64_t id = intOf(opt, "id", 0);
      for (Value& row : txConfigs_) {
        if (!hasNumber(row, "id") || intOf(row, "id", 0) != id) continue;
        // Only keys the option carries are copied; for the others the row keeps its value.
        for (std::string_view key : {"level", "adTl", "loginDayTl", "inviteLimit"})
          if (opt.contains(key)) row[std::string(key)] = opt[std::string(key)];
        if (opt.contains("endTp")) row["coolEndTime"] = opt["endTp"];
      }
    }
  // The index by id holds copies of the rows.
  for (const Value& row : txConfigs_)
    if (hasNumber(row, "id")) txById_[std::to_string(intOf(row, "id", 0))] = row;
}

bool PetManager::requestRedPacketPullData() {
  return sendPlayer("redPacketPullData", Value::object(), [this](const PetReply& r) { responseRedPacketPullData(r); });
}

void PetManager::responseRedPacketPullData(const PetReply& reply) {
  if (reply.code == 200) {
    setRedPacketData(reply.data);
    alipayData_ = {{"account", fieldOf(reply.data, "account")}, {"name", fieldOf(reply.data, "name")}};
  } else if (reply.code != 300) {
    // Code 300 is left out of the toast, as in the fund's response.
    s().showToast("网络处理异常，无法获取红钻信息");
  }
  sendMsg("responseRedPacketPullData", Value{{"code", reply.code}, {"data", reply.data}});
}

// ---- box and draws ----

void PetManager::setRdBoxData(const Value& data) {
  rdBoxData_ = data.is_object() ? data : Value::object();
  // The refill is worked out only when data is set. A box whose wait ends later stays empty until
  // the next call.
  refill(rdBoxData_, "rem_count", "rec_time", "end_time", nowSeconds());
}

void PetManager::setRdDrawData(const Value& data) {
  rdDrawData_ = data.is_object() ? data : Value::object();
  // Same rule as for the box, under the draw's own keys.
  refill(rdDrawData_, "count", "rcEndTp", "endTp", nowSeconds());
}

void PetManager::setHongzuanDrawData(const Value& data) { hongzuanDrawData_ = data.is_object() ? data : Value::object(); }

// Always an array, so callers can loop without checking.
Value PetManager::getDrawConfigs() const {
  const Value rows = hongzuanDrawData_.value("rdRws", Value::array());
  return rows.is_array() ? rows : Value::array();
}

bool PetManager::requestRotDrawOpenAd() {
  return sendPlayer("rotDwOpenAd", Value::object(), [this](const PetReply& r) { responseRotDrawOpenAd(r); });
}

void PetManager::responseRotDrawOpenAd(const PetReply& reply) {
  if (reply.code == 200)
    for (std::string_view key : {"freeCount", "adCount"})
      if (hasNumber(reply.data, key)) hongzuanDrawData_[std::string(key)] = reply.data[std::string(key)];
  sendMsg("responseRotDrawOpenAd", Value{{"code", reply.code}});
}

// ---- partner coin code ----

void PetManager::setVmcData(const Value& data) { vmcData_ = data.is_object() ? data : Value::object(); }

bool PetManager::isNeedShowVmc() const {
  const std::int64_t now = nowSeconds();
  // An unknown registration time counts as now, so the code shows whenever dtHour is above 0.
  const std::int64_t registered = s().registerTime().value_or(now);
  const double hours = finiteOf(vmcData_, "dtHour");
  // With dtHour 24 it shows until 86400 seconds after registration. The sum is done in doubles, so
  // a huge dtHour cannot overflow an integer.
  return static_cast<double>(now) < static_cast<double>(registered) + hours * 3600;
}

bool PetManager::requestGetVmcCode() {
  if (vmcRequesting_) return false;
  // Set before sending, so that a reply arriving before sendPlayer returns would still have the
  // last word on the flag.
  vmcRequesting_ = true;
  const bool sent = sendPlayer("getVmcCode", Value::object(), [this](const PetReply& r) { responseGetVmcCode(r); });
  // No reply comes for a request that did not go out.
  if (!sent) vmcRequesting_ = false;
  return sent;
}

void PetManager::responseGetVmcCode(const PetReply& reply) {
  // Cleared for every code, or one failed reply would block all later requests.
  vmcRequesting_ = false;
  switch (reply.code) {
    case 200:
      if (!vmcData_.is_object()) vmcData_ = Value::object();
      vmcData_["code"] = fieldOf(reply.data, "code");
      break;
    case 300:
      break;
    case 976:
      s().showToast("活动已经过期，无法获得任务码");
      break;
    case 977:
      s().showToast("任务码获取失败，请稍后再试");
      break;
    default:
      s().showToast("网络处理异常，请稍后再试(" + std::to_string(reply.code) + ")");
      break;
  }
  sendMsg("responseGetVmcCode", Value{{"code", reply.code}});
}

// ---- new players, real name and play time ----

Value PetManager::getNewRecvRdFlag() const {
  // On register days 1 and 2 the stored flag is returned, from day 3 on 0 whatever it holds.
  if (s().registerDay() > 2) return 0;
  return newRecvRdFlag_;
}

// A missing or malformed id leaves idCard_ empty and grownUp_ true. checkPlayTimeLimit therefore
// has to test idCard_ first, since grownUp_ alone does not tell an adult from an unknown player.
void PetManager::setPlayerIDCard(const Value& idCard) {
  idCard_.reset();
  grownUp_ = true;
  if (!idCard.is_string()) return;
  const std::string id = idCard.get<std::string>();
  if (id.size() != 18) return;
  // Checks the form only: 17 digits, then a digit or an X.
  for (std::size_t i = 0; i < 17; ++i)
    if (id[i] < '0' || id[i] > '9') return;
  if (!(id[17] >= '0' && id[17] <= '9') && id[17] != 'X' && id[17] != 'x') return;
  idCard_ = id;
  // Adult from the eighteenth birthday on, by the full birth date at UTC+8.
  const long birth = std::stol(id.substr(6, 8));
  const std::string today = KVTime::GetTimeString("%Y%m%d", nowSeconds());
  // If today's date cannot be read, the player stays counted as adult.
  if (today.size() != 8 || today.find_first_not_of("0123456789") != std::string::npos) return;
  // Written as year, month, day, one year is 10000, so eighteen years are 180000. On the birthday
  // the difference is exactly that and counts as adult; the day before it is at most 179999.
  if (std::stol(today) - birth < 180000) grownUp_ = false;
}

void PetManager::checkPlayTimeLimit() {
  if (!s().isMainlineGuideFinish()) return;
  if (!idCard_) {
    // A player without an id is only reminded at attest level 2, and without a limit value.
    if (s().attestLevel() == 2) s().showAttestAlert(std::nullopt);
    return;
  }
  if (grownUp_) return;
  const int limit = s().playTimeLimit();
  // For minors just limits 3 and 4 raise the alert, which is told which of the two it was.
  if (limit == 3 || limit == 4) s().showAttestAlert(limit);
}

}  // namespace app::pet
