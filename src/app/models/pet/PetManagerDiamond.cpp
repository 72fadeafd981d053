// Diamonds live on the player server: each change is asked for together with the action it pays
// for, and the action runs only once the server confirms. A change whose reply was lost stays
// pending (its key in the save file) until a diamond total tells whether it went through.
#include <cmath>

#include "src/app/configs/AdPositionIdConfig.h"
#include "src/app/configs/KVEventKeyConfig.h"
#include "src/app/configs/ToastIdConfig.h"
#include "src/app/models/pet/PetManager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AppLog.h"

namespace app::pet {

using red::hasNumber;
using red::intOf;
using fields::fieldOf;
using fields::finiteOf;

namespace {

// The value under this key is the request's own JSON text. It serves both to recognise the change
// in a later total and to rebuild its parameters.
constexpr std::string_view kChgDiamondKey = "kChgDiamondKey";

std::string labelPart(const Value& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "nil";
  return v.dump();
}

}  // namespace

// The checks run in order and the first that fails gives the reason. A success means that the
// request went out, not that the diamonds changed: the paid action follows in
// responseChangeDiamond or, after a lost reply, in setTotalData.
PetManager::ChangeResult PetManager::requestChangeDiamond(int actId, double change, const Value& params,
                                                          std::optional<std::string> stAdId,
                                                          std::optional<int> adSubNo) {
  // This flag covers the time until a reply arrives; pendingChange_ can outlast it when the reply
  // leaves the outcome open.
  if (changeSending_) return {false, "上次联网请求尚未结束"};
  if (actId < 0 && stAdId)
    s().statistic(kLERmbFuncActived, *stAdId + "_" + std::to_string(adSubNo.value_or(0)) + ";5;nil;nil");
  // With 30 diamonds a change of -30 passes and leaves 0, while -50 is refused. The finite test is
  // needed because a comparison with NaN is false and would let it through.
  if (!std::isfinite(change) || diamond_ + change < 0) {
    s().showDiamondNotenough("钻石不足");
    return {false, "钻石不足"};
  }
  if (!s().checkNetword()) {
    s().showToastById(ToastId::kNetworkNotAvailable);
    return {false, "网络未开"};
  }
  if (pendingChange_) {
    s().showToastById(ToastId::kChangeDiamondRequesting);
    // Asks for the total instead of sending again, because that answer clears the old change and
    // so makes room for a new attempt.
    requestGetDiamond();
    return {false, "上次钻石请求尚未处理完成！！"};
  }

  Value body = params.is_object() ? params : Value::object();
  body["curValue"] = diamond_;
  body["chgValue"] = change;
  body["actId"] = actId;
  body["time"] = nowSeconds();
  // Taken before actKey is added, so the key is the text of the body without the key itself. It
  // includes the time and the balance, so the same purchase at another second gets a different
  // key.
  const std::string key = body.dump();
  body["actKey"] = key;
  // Recorded in memory and in the save file before sending, so that the change can still be
  // settled if the reply does not come.
  pendingChange_ = body;
  setValueForKey(kChgDiamondKey, key);
  // Set before the call, so that a reply handled within it would still find the flag to clear.
  changeSending_ = true;
  const bool sent = sendPlayer("chgDiamond", body, [this, body](const PetReply& r) {
    PetReply reply = r;
    // The handler reads the action from the sent body, so a reply that comes without one gets the
    // captured copy.
    if (reply.sent.is_null()) reply.sent = body;
    responseChangeDiamond(reply);
  });
  if (sent) return {true, {}};
  // Nothing went out, so no reply will settle it: the change is dropped, not left pending.
  changeSending_ = false;
  clearPendingChange();
  return {false, "网络未连接无法请求"};
}

// Memory and save file are cleared together; if one were left, the change would either block new
// requests or be matched again later.
void PetManager::clearPendingChange() {
  pendingChange_.reset();
  setValueForKey(kChgDiamondKey, nullptr);
}

void PetManager::responseChangeDiamond(const PetReply& reply) {
  changeSending_ = false;
  // A copy, because diamondUp is added to it before the message goes out.
  Value data = reply.data;
  const Value& body = reply.sent;
  switch (reply.code) {
    case 200: {
      // Kept from before the update, to tell listeners below whether the balance rose.
      const double before = diamond_;
      if (hasNumber(data, "diamond")) {
        diamond_ = finiteOf(data, "diamond");
        recompute();
      }
      if (data.is_object()) data["diamondUp"] = diamond_ > before;
      // The body belongs to the reply and not to pendingChange_, so clearing the latter afterwards
      // does not affect it.
      dealWithChangeDiamond(body);
      clearPendingChange();
      break;
    }
    case kCodeReauthorised:
      s().showToastById(ToastId::kNetworkRetry);
      clearPendingChange();
      break;
    case kCodeDiamondMismatch:
      if (hasNumber(data, "diamond")) {
        diamond_ = finiteOf(data, "diamond");
        recompute();
      }
      s().showToast("钻石数量异常，钻石不足");
      clearPendingChange();
      break;
    case kCodeAlreadySigned:
      clearPendingChange();
      break;
    // Any other code leaves open whether the server made the change. It therefore stays pending,
    // and the total asked for here decides.
    default:
      s().showToastById(ToastId::kNetworkRetry);
      requestGetDiamond();
      break;
  }
  sendMsg("responseChangeDiamond",
          Value{{"data", data}, {"code", reply.code}, {"actId", fieldOf(body, "actId")}, {"params", body}});
}

bool PetManager::requestGetDiamond() {
  return sendPlayer("getDiamond", Value::object(), [this](const PetReply& r) { responseGetDiamond(r); });
}

void PetManager::responseGetDiamond(const PetReply& reply) {
  if (reply.code == 200) setTotalData(reply.data);
  sendMsg("responseGetDiamond", Value{{"data", reply.data}, {"code", reply.code}});
}

// Takes over the server's balance and settles the pending change in one go. If the reported key
// equals the saved one, the action runs now; if not, the change is dropped without its action.
void PetManager::setTotalData(const Value& total) {
  if (!total.is_object()) return;
  if (hasNumber(total, "diamond")) {
    diamond_ = finiteOf(total, "diamond");
    recompute();
  }
  // Read before the clearing, which wipes it. Clearing ahead of the action means the same saved
  // key cannot start the action a second time.
  const Value saved = getValueForKey(kChgDiamondKey, nullptr);
  clearPendingChange();
  const Value& done = fieldOf(total, "actKey");
  if (done.is_string() && !done.get<std::string>().empty() && saved.is_string() && done == saved) {
    s().showToast("上次联网请求成功了！");
    // The last argument turns exceptions off, so unreadable text comes back as a discarded value
    // and is tested for below.
    const Value body = Value::parse(saved.get<std::string>(), nullptr, false);
    if (!body.is_discarded() && body.is_object()) dealWithChangeDiamond(body);
    else printInfo("pet: the pending diamond change could not be read back");
  }
  if (hasNumber(total, "rDiamond")) redDiamond_ = finiteOf(total, "rDiamond");
}

// Runs the action named by actId, taking its parameters from the body that was sent, so it works
// the same for a direct reply and for a body read back from the save. An unknown id does nothing.
void PetManager::dealWithChangeDiamond(const Value& body) {
  if (!body.is_object()) return;
  const std::int64_t actId = intOf(body, "actId", 0);
  const Value& awardItems = fieldOf(body, "awardItems");
  switch (actId) {
    case kAdPosSignDraw:
      s().signDrawSuccess(0);
      break;
    case kDiamondAddFightRw:
      for (const Value& item : fieldOf(body, "items").is_array() ? fieldOf(body, "items") : Value::array()) {
        const std::int64_t id = intOf(item, "id", 0);
        // Id 101 pays gold and 301 pays trial; items with other ids are passed over.
        if (id == 101) goldReward(finiteOf(item, "count"));
        else if (id == 301) addTrial(finiteOf(item, "count"));
      }
      break;
    case kDiamondBuyGold:
      goldReward(finiteOf(body, "gold"));
      s().receiptRelieve();
      break;
    case kDiamondUseSkill:
      startSkills(fieldOf(body, "skillIds"));
      break;
    case kDiamondAddOfflineRw:
      goldReward(finiteOf(body, "gold"));
      s().addAwardedCountById(kAdPosOffline, nullptr);
      s().addCompletedCountById(kAdPosOffline);
      break;
    case kDiamondExgGold:
      goldReward(finiteOf(fieldOf(body, "exgData"), "goldTotal"));
      break;
    case kDiamondBuyEgg: {
      const std::int64_t level = intOf(body, "level", 0);
      // Records the purchase first, then hands out one egg of that level and tells the listeners.
      didPetByDiamond(level);
      gotFreePetEggs(level, 1);
      sendMsg("event_diamond_buy_egg", Value{{"count", 1}, {"level", level}});
      break;
    }
    case kDiamondBuyTrial: {
      const Value& buffId = fieldOf(body, "buffId");
      // The buff is added even when the pet named in the body is not found.
      buyTrialBuff(buffId, 1);
      if (Value* pet = getPetDataById(intOf(body, "petId", -1))) changePetProperty(*pet, buffId);
      break;
    }
    case kDiamondEndHatch:
      // The save happens within this branch, so a missing pet leaves the data untouched.
      if (Value* pet = getPetDataById(intOf(body, "petId", -1))) {
        (*pet)["hatchEndTime"] = 0;
        savePetDatas();
      }
      break;
    case kAdPosFrog:
      s().addAwardedCountById(kAdPosFrog, fieldOf(awardItems, "taskId"));
      s().setAdTaskComplete(kAdPosFrog, fieldOf(awardItems, "taskId"));
      break;
    case kAdPosDiamondStore:
      s().didGotDiamondFromStore(fieldOf(awardItems, "gid"));
      break;
    default:
      break;
  }
}

// ---- least forms of the operations the paid actions call ----

void PetManager::didPetByDiamond(std::int64_t level) {
  // Kept among the egg purchases, which the server copy uploads.
  Value boughts = getValueForKey("eggboughts", Value::array());
  // A saved value of another type is replaced by an empty list, since push_back on it could throw.
  if (!boughts.is_array()) boughts = Value::array();
  boughts.push_back({{"level", level}});
  setValueForKey("eggboughts", boughts);
}

void PetManager::startSkills(const Value& skillIds) {
  // Skills have no running state in this build: the ids are only logged.
  printInfo("pet: skills started by diamonds: {}", labelPart(skillIds));
}

void PetManager::buyTrialBuff(const Value& buffId, std::int64_t count) {
  // The id is added once per count, so buying two gives two entries, and a count of 0 or less
  // gives none.
  for (std::int64_t i = 0; i < count; ++i) fightBuffs_.push_back(buffId);
}

void PetManager::changePetProperty(Value&, const Value& buffId) {
  // No rule says what a tower buff does to a pet's property; the pet stays as it is.
  printInfo("pet: buff {} bought for a pet", labelPart(buffId));
}

}  // namespace app::pet
