// The red-packet box and the lucky wheel: their state from the login and the replies, the
// player's wheel rows and the four requests.
#include "src/app/models/user/RedManager.h"
#include "src/app/models/user/RedValues.h"

namespace app {

using red::intOf;

// Each field missing from the record takes a fallback, so a null record gives count 0 with both
// end times equal to now. That state earns no recovery, because now is not before endTp.
void RedManager::applyOpening(Value& state, const Value& record, bool isBox) {
  const std::int64_t t = now();
  auto field = [&](std::string_view key, std::int64_t fallback) {
    return red::hasNumber(record, key) ? intOf(record, key) : fallback;
  };
  state["endTp"] = field("end_time", t);
  state["rcEndTp"] = field("rec_time", t);
  state["count"] = field("rem_count", 0);
  if (isBox) state["maxAmount"] = field("max_amount", 0);
  state["recoverTime"] = field("recover_time", isBox ? t : 0);
  // One opening came back while the player was away.
  std::int64_t endTp = state["endTp"].get<std::int64_t>();
  // An end time of -1 means no end. Otherwise the end is exclusive: at t == endTp nothing is given
  // back.
  bool runs = endTp == -1 || t < endTp;
  // Only an empty count is topped up, and to 1 however long the player was away. With recoverTime_
  // at 7200 and rcEndTp at 1000, t = 8200 still gives nothing and t = 8201 gives one. The wait
  // comes from the member, not from the record's recover_time stored above.
  if (state["count"].get<std::int64_t>() == 0 && state["rcEndTp"].get<std::int64_t>() + recoverTime_ < t && runs)
    state["count"] = 1;
}

// The state is built afresh and replaces the old one whole, so no field of an earlier login
// survives. Even a null record leaves rdBoxData_ set.
void RedManager::setRdBoxData(const Value& record) {
  Value state = Value::object();
  applyOpening(state, record, true);
  rdBoxData_ = std::move(state);
}

// Unlike the box, the wheel's object is updated in place, so keys that applyOpening does not write
// are kept.
void RedManager::setRdDrawData(const Value& record) {
  if (!rdDrawData_.is_object()) rdDrawData_ = Value::object();
  applyOpening(rdDrawData_, record, false);
}

// Without box data this makes a record holding only count, so readers cannot count on the other
// keys being there.
void RedManager::setRdBoxCount(int count) {
  if (!rdBoxData_) rdBoxData_ = Value::object();
  (*rdBoxData_)["count"] = count;
}

void RedManager::setRdDrawCount(int count) {
  if (!rdDrawData_.is_object()) rdDrawData_ = Value::object();
  rdDrawData_["count"] = count;
}

// The player check comes before the cache test, so that rows built for another player are not
// returned. The rows are then built once and handed out by reference.
const std::vector<RedManager::Value>& RedManager::getRdDrawConfig() {
  checkPlayer();
  if (!rdDrawConfig_) rdDrawConfig_ = groupRows(&rdDrawConfigs_);
  return *rdDrawConfig_;
}

namespace {

// The reward replies' fields; a field such a reply lacks stays as it was.
void copyFields(RedManager::Value& state, const RedManager::Value& reply,
                std::initializer_list<std::pair<const char*, const char*>> fields) {
  for (const auto& [from, to] : fields)
    if (auto it = reply.find(from); it != reply.end() && !it->is_null()) state[to] = *it;
}

// The reply's fields as they were sent: a field it lacks is gone from the state too.
void setFields(RedManager::Value& state, const RedManager::Value& reply,
               std::initializer_list<std::pair<const char*, const char*>> fields) {
  // A null value counts as missing and erases the key, so code reading the state after a data
  // reply must cope with absent keys.
  for (const auto& [from, to] : fields) {
    if (auto it = reply.find(from); it != reply.end() && !it->is_null())
      state[to] = *it;
    else
      state.erase(to);
  }
}

}  // namespace

// End time and maxAmount are not taken from a reward reply; they stay as the login or the last
// data reply left them.
void RedManager::takeOpeningReply(Value& state, const Value& reply) const {
  copyFields(state, reply, {{"rem_count", "count"}, {"rec_time", "rcEndTp"}, {"recover_time", "recoverTime"}});
}

bool RedManager::requestGetRdBoxData(std::string* reason) {
  return send("GetAmountBoxData", Value::object(), [this](int code, const Value& reply, const Value&) {
    if (code == NetCode::OK) {
      if (!rdBoxData_) rdBoxData_ = Value::object();
      setFields(*rdBoxData_, reply,
                {{"rem_count", "count"}, {"rec_time", "rcEndTp"}, {"end_time", "endTp"},
                 {"max_amount", "maxAmount"}, {"recover_time", "recoverTime"}});
    } else {
      toastFailure(code, "获取红包宝箱数据失败");
    }
    broadcast("responseGetRdBoxData", code, reply);
  }, reason);
}

bool RedManager::requestRecRdBoxRw(std::string* reason) {
  return send("GetAmountBoxReward", Value::object(), [this](int code, const Value& reply, const Value&) {
    Value items = Value::array();
    if (code == NetCode::OK) {
      // A reward reply does not create box data, whereas a data reply does.
      if (rdBoxData_) takeOpeningReply(*rdBoxData_, reply);
      updateBalance(reply);
      rewardStep();
      items = rewardItems(reply);
    } else {
      toastFailure(code, "领取红包宝箱奖励失败");
    }
    // On failure items is an empty array, so listeners find the key either way.
    broadcast("responseRecRdBoxRw", code, Value{{"items", std::move(items)}});
  }, reason);
}

bool RedManager::requestGetRdDrawData(std::string* reason) {
  return send("GetLuckDrawData", Value::object(), [this](int code, const Value& reply, const Value&) {
    if (code == NetCode::OK) {
      setFields(rdDrawData_, reply,
                {{"rem_count", "count"}, {"rec_time", "rcEndTp"}, {"end_time", "endTp"},
                 {"recover_time", "recoverTime"}});
    } else {
      toastFailure(code, "网络处理异常，请稍后再试");
    }
    broadcast("responseGetRdDrawData", code, reply);
  }, reason);
}

bool RedManager::requestRecRdDrawRw(std::string* reason) {
  return send("GetLuckDrawReward", Value::object(), [this](int code, const Value& reply, const Value&) {
    // A failed spin also reports index 0, so listeners must look at the code before using the
    // index.
    std::int64_t index = 0;
    Value items = Value::array();
    if (code == NetCode::OK) {
      takeOpeningReply(rdDrawData_, reply);
      index = intOf(reply, "index");
      updateBalance(reply);
      rewardStep();
      items = rewardItems(reply);
    } else {
      toastFailure(code, "网络处理异常，请稍后再试");
    }
    broadcast("responseRecRdDrawRw", code, Value{{"index", index}, {"items", std::move(items)}});
  }, reason);
}

}  // namespace app
