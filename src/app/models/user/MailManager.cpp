/*
 * Keeps the current player's mails in memory and turns each server reply into a bus event that
 * screens listen for. The attention count starts as the number given at login and is counted from
 * the list once a fetch succeeds. getMailDatas drives the fetching: it returns the sorted list
 * while the copy is fresh, otherwise it sends a request and returns null, and the caller asks
 * again after responsePullMails. Reading a mail takes two steps, markMailRead for the local copy
 * and requestReadMail for the server. A player change discards the list, the count and the fetch
 * time.
 */
#include "src/app/models/user/MailManager.h"

#include <algorithm>

#include "src/app/manager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/utils/AppMiddleManager.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {

using red::intOf;

namespace {

MailServices withDefaults(MailServices s) {
  // The device fields are gathered when a feedback is sent, not when the manager is built.
  if (!s.feedbackDevice)
    s.feedbackDevice = [] {
      AppMiddleManager& host = gAppMiddleMgr();
      return MailServices::Value{{"pid", UserDefaultManager::shared().getValueForKey(kPid, 0)},
                                 {"device", host.device_getDeviceName()},
                                 {"sysVer", host.device_getDeviceInfo()},
                                 {"channel", host.device_getChannelId()},
                                 {"apn", host.getApnTypeName()},
                                 {"operator", host.getOperatorName()},
                                 {"version", host.getVersion()}};
    };
  return s;
}

bool hasAttachment(const MailManager::Value& mail) {
  auto it = mail.find("attachment");
  return it != mail.end() && it->is_array() && !it->empty();
}

}  // namespace

// The base receives its own copy of the shared services and fills in their defaults there; extra_
// gets only the feedbackDevice default, so the shared services must be used through services_.
MailManager::MailManager(MailServices services) : PlayerManagerBase(services), extra_(withDefaults(services)) {}
MailManager::~MailManager() = default;

void MailManager::init() {
  ManagerBase::init();
  if (services_.onPlayerChange) {
    std::weak_ptr<int> alive = lifetime();
    services_.onPlayerChange([this, alive] {
      // The listener can outlive this manager, so it checks the lifetime token before touching any
      // member.
      if (alive.expired()) return;
      mailUnreadNum_ = 0;
      mailDatas_.reset();
      requestMailTime_.reset();
    });
  }
}

void MailManager::takeLoginData(const Value& data) {
  if (!data.is_object() || !data.contains("mail")) return;
  const Value& mail = data["mail"];
  // A login without the number leaves the present count as it is.
  if (red::hasNumber(mail, "red_dot_count")) setMailUnreadNum(static_cast<int>(intOf(mail, "red_dot_count")));
}

MailManager& getMailManager() {
  Manager& reg = gMgr();
  if (!reg.hasModule(ManagerPath::kMail)) reg.addManagerModule<MailManager>(ManagerPath::kMail);
  return *reg.getManager<MailManager>(ManagerPath::kMail);
}

int MailManager::getMailUnreadNum() const {
  // Before the first fetch this is the login's number; a successful fetch sets it to 0, so nothing
  // is counted twice. A list with two unread mails, one read mail with an attachment and one
  // claimed mail then gives 3.
  int n = mailUnreadNum_;
  if (mailDatas_)
    for (const Value& mail : *mailDatas_) {
      std::int64_t status = intOf(mail, "status");
      // A read mail keeps counting until its attachment is claimed.
      if (status == 0 || (status == 1 && hasAttachment(mail))) ++n;
    }
  return n;
}

const std::vector<MailManager::Value>* MailManager::getMailDatas() {
  // The age runs from the sending of the request, not from its reply. A copy exactly 300 s old
  // still serves; at 301 s a new fetch is sent.
  if (!mailDatas_ || !requestMailTime_ || now() - *requestMailTime_ > kRefreshSeconds) {
    requestPullMails();
    return nullptr;
  }
  // Unread mails first, each part oldest first.
  std::stable_sort(mailDatas_->begin(), mailDatas_->end(), [](const Value& x, const Value& y) {
    // Status 0 is unread, while read and claimed mails form one group. Sorting on each call moves
    // a mail just marked read to its new place, and mails with equal tp keep their order.
    bool ux = intOf(x, "status") == 0, uy = intOf(y, "status") == 0;
    if (ux != uy) return ux;
    return intOf(x, "tp") < intOf(y, "tp");
  });
  // The pointer leads into the manager's own list, so it must not be kept past the next fetch
  // reply or player change.
  return &*mailDatas_;
}

bool MailManager::markMailRead(std::int64_t mailId) {
  if (!mailDatas_) return false;
  for (Value& mail : *mailDatas_)
    if (intOf(mail, "id") == mailId) {
      if (intOf(mail, "status") != 0) return false;
      mail["status"] = 1;
      return true;
    }
  return false;
}

bool MailManager::requestPullMails(std::string* reason) {
  requestMailTime_ = now();
  return send("FetchMails", Value::object(), [this](int code, const Value& reply, const Value&) {
    if (code == NetCode::OK) {
      mailUnreadNum_ = 0;
      std::vector<Value> list;
      auto it = reply.find("mails");
      if (it != reply.end() && it->is_array())
        for (const Value& mail : *it)
          if (mail.is_object()) list.push_back(mail);
      // A successful reply without a mails array stores an empty list, which counts as a valid
      // copy; a failed one leaves the old list in place.
      mailDatas_ = std::move(list);
    }
    // Sent on failure too, so a waiting screen must look at the code.
    broadcast("responsePullMails", {{"data", reply}, {"code", code}});
  }, reason);
}

bool MailManager::requestReadMail(std::int64_t mailId, std::string* reason) {
  // Renews the age of the local copy, so a list already held serves for another 300 s without a
  // fetch.
  requestMailTime_ = now();
  return send("ReadMail", Value{{"mail_id", mailId}}, [](int, const Value&, const Value&) {}, reason);
}

bool MailManager::requestRCMailAttachment(std::int64_t mailId, std::string* reason) {
  return send("RcMailAttachment", Value{{"mail_id", mailId}}, [this, mailId](int code, const Value& reply, const Value&) {
    Value data = reply;
    if (code == NetCode::OK) {
      // The mail's own list; a mail the list does not hold shows what the server says it paid.
      Value items = reply.contains("items") && reply["items"].is_array() ? reply["items"] : Value::array();
      if (mailDatas_)
        for (Value& mail : *mailDatas_)
          if (intOf(mail, "id") == mailId) {
            // Status 2 ends the mail's part in the attention count, although its attachment stays
            // in the record.
            mail["status"] = 2;
            items = hasAttachment(mail) ? mail["attachment"] : Value::array();
            break;
          }
      // The new balance is passed on before the event goes out, so it precedes whatever listeners
      // do with the reply.
      updateBalance(reply);
      data["items"] = std::move(items);
    }
    broadcast("responseRCMailAttachment", {{"data", std::move(data)}, {"code", code}});
  }, reason);
}

bool MailManager::requestFeedback(const std::string& text, std::string* reason) {
  Value data = extra_.feedbackDevice ? extra_.feedbackDevice() : Value::object();
  if (!data.is_object()) data = Value::object();
  // Rebuilt key by key because ordered_json keeps insertion order: the request has the same fields
  // in the same order even when the device callback leaves some out. A missing pid becomes 0,
  // other missing fields empty text.
  Value ordered = {{"pid", data.value("pid", Value(0))}, {"content", text}};
  for (const char* key : {"device", "sysVer", "channel", "apn", "operator", "version"})
    ordered[key] = data.value(key, Value(""));
  return send("feedback", std::move(ordered), [this](int code, const Value& reply, const Value&) {
    if (code == NetCode::OK) showToast("问题反馈提交成功");
    else toastFailure(code, "问题反馈失败");
    broadcast("responseFeedback", {{"data", reply}, {"code", code}});
  }, reason);
}

}  // namespace app
