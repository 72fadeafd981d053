/*
 * Turns server replies into queued notices and hands them out joined in batches. A repeating timer
 * calls tick, which sends a request only when all three queues are empty; the reply fills the
 * system and cash-out queues, and getMessage drains them. One flag marks a request in flight,
 * raised on sending and lowered by the reply, a failed send or a lost connection, so requests
 * never overlap. init has to run before any periodic fetch happens.
 */
#include "src/app/models/marquee/MarqueeManager.h"

#include "engine/scene/Director.h"
#include "src/app/manager.h"
#include "src/app/models/user/RedValues.h"
#include "src/app/network/SocketClient.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {
namespace {

using Value = MarqueeManager::Value;

// Fills only the members left empty, so a caller can replace one service and keep the running
// program's for the others.
MarqueeServices withDefaults(MarqueeServices s) {
  if (!s.send)
    s.send = [](const Value& data, RequestBase::Callback callback, std::string_view name, std::string* reason) {
      return gSocketClient().sendGameServer(data, std::move(callback), name, reason);
    };
  if (!s.configs) s.configs = [](std::string_view name) { return gMgr().getConfigs(name); };
  if (!s.userId) s.userId = [] { return red::intValue(UserDefaultManager::shared().getValueForKey("pid", 0), 0); };
  return s;
}

// Null once the director is gone, so a manager that outlives it can still be cleared and
// destroyed.
engine::Scheduler* scheduler() {
  return engine::Director::isAlive() ? &engine::Director::getInstance().getScheduler() : nullptr;
}

void cancelTimer(std::optional<std::uint64_t>& id) {
  if (id)
    if (auto* s = scheduler()) s->cancel(*id);
  // Reset even when no scheduler is left, so a second call, as in clear followed by the
  // destructor, does nothing.
  id.reset();
}

// The first `cap` whole UTF-8 characters; a broken sequence counts as one character per byte.
std::string capCharacters(std::string_view text, std::size_t cap) {
  std::size_t i = 0;
  for (std::size_t n = 0; i < text.size() && n < cap; ++n) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the sequence length: 0xE6 >> 4 is 0xE, hence 3 bytes. A
    // stray continuation byte matches no pattern and counts as 1.
    std::size_t len = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text falls back to one byte, which also keeps the check
    // below from reading past the end.
    if (i + len > text.size()) len = 1;
    // Setting len to 1 on a bad continuation byte also ends this loop.
    for (std::size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) len = 1;
    i += len;
  }
  return std::string(text.substr(0, i));
}

// Markup characters of relayed text become their full-width forms, so a name shows as written
// and can open no run or picture of its own.
std::string escaped(std::string_view text, std::size_t cap) {
  // The cap applies before the replacement, so it counts source characters: "<b>" with a cap of 2
  // gives a full-width bracket and "b". Going byte by byte cannot split a character, because the
  // bytes of multi-byte UTF-8 sequences are all 0x80 or above.
  std::string out;
  for (char c : capCharacters(text, cap)) {
    if (c == '<') out += "\xEF\xBC\x9C";
    else if (c == '>') out += "\xEF\xBC\x9E";
    else if (c == '\n' || c == '\r') out += ' ';
    else out += c;
  }
  return out;
}

// The queue must not be empty; getMessage checks that before each call.
void takeFirst(std::deque<std::string>& queue, std::vector<std::string>& into) {
  into.push_back(std::move(queue.front()));
  queue.pop_front();
}

}  // namespace

std::vector<std::string> marqueeTexts(const Value& field) {
  std::vector<std::string> texts;
  if (field.is_string()) texts.push_back(field.get<std::string>());
  if (field.is_array())
    for (const Value& entry : field)
      if (entry.is_string()) texts.push_back(entry.get<std::string>());
  return texts;
}

std::optional<std::string> cashoutNotice(std::string_view source) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  // Stops at the third field, so "Ann|5|10|x" gives Ann, 5 and 10, while "Ann|5" runs out of bars
  // with two and yields no notice. Empty fields count: "||" still makes three.
  while (fields.size() < 3) {
    const std::size_t bar = source.find('|', start);
    fields.push_back(source.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  if (fields.size() < 3) return std::nullopt;
  return "恭喜<div1 fontcolor=#00ff00>" + escaped(fields[0], MarqueeManager::kNameCap) + "</div1>升级到" +
         escaped(fields[1], MarqueeManager::kFieldCap) + "级，兑换了<div1 fontcolor=#ff245d>" +
         escaped(fields[2], MarqueeManager::kFieldCap) + "元</div1>红包";
}

MarqueeManager::MarqueeManager(MarqueeServices services) : services_(withDefaults(std::move(services))) {}

// Both timer callbacks capture this, so they must be cancelled before the members go.
MarqueeManager::~MarqueeManager() {
  cancelTimer(fetchTimer_);
  cancelTimer(clientTimer_);
}

void MarqueeManager::init() {
  ManagerBase::init();
  if (auto* s = scheduler()) fetchTimer_ = s->scheduleGlobal([this](float) { tick(); }, kFetchInterval, true);
}

// Queued texts are not dropped here and can still be taken afterwards.
void MarqueeManager::clear() {
  cancelTimer(fetchTimer_);
  cancelTimer(clientTimer_);
  ManagerBase::clear();
}

void MarqueeManager::tick() {
  // The count includes client texts, which is how they hold the fetch back.
  if (getMessageCount() > 0) return;
  getMarqueeInfo();
}

void MarqueeManager::getMarqueeInfo() { requestMarqueeInfo(services_.userId()); }

bool MarqueeManager::requestMarqueeInfo(std::int64_t, std::string* reason) {
  // A request already pending also returns false, and then reason is left untouched.
  if (requestMarqueeInfo_) return false;
  // Raised before sending, so a reply delivered from inside send can still lower it; raised
  // afterwards, it would stay up and block later fetches.
  requestMarqueeInfo_ = true;
  // Expires together with the manager, so a late reply is dropped before the captured this is
  // used.
  std::weak_ptr<int> alive = alive_;
  const bool sent = services_.send(
      Value::object(),
      [this, alive](const RequestBase& reply) {
        if (!alive.expired()) responseMarqueeInfo(reply);
      },
      "FetchPublicMsgList", reason);
  // A request that did not go out is never answered.
  if (!sent) requestMarqueeInfo_ = false;
  return sent;
}

void MarqueeManager::responseMarqueeInfo(const RequestBase& reply) {
  // Lowered whatever the code is, so a failed reply does not block the next fetch.
  requestMarqueeInfo_ = false;
  const Value& model = reply.getResponseModel();
  const int code = reply.getCode();
  if (code == 200 && model.is_object()) {
    if (auto it = model.find("sys"); it != model.end()) addSysInfo(*it);
    if (auto it = model.find("cashout"); it != model.end()) addInfo(*it);
  }
  // Sent for failures too, with an empty object as data when the model is not an object. On
  // success it follows the onSetMarqueeInfo messages of the two add calls.
  sendMsg("responseMarqueeInfo", Value{{"data", model.is_object() ? model : Value::object()}, {"code", code}});
}

// The message carries the field as received, not the texts taken from it, and goes out even when
// nothing was queued.
void MarqueeManager::addSysInfo(const Value& texts) {
  for (std::string& text : marqueeTexts(texts)) sysContentArr_.push_back(std::move(text));
  sendMsg("onSetMarqueeInfo", Value{{"data", texts}});
}

void MarqueeManager::addInfo(const Value& texts) {
  for (const std::string& text : marqueeTexts(texts))
    if (auto notice = cashoutNotice(text)) contentArr_.push_back(std::move(*notice));
  sendMsg("onSetMarqueeInfo", Value{{"data", texts}});
}

void MarqueeManager::addClientInfo(const Value& texts) {
  for (std::string& text : marqueeTexts(texts)) clientContentArr_.push_back(std::move(text));
  // One timer serves the whole queue and removes one text per run: three texts added together
  // leave after about 60, 120 and 180 s, and the run after that finds the queue empty and cancels
  // the timer. The next added text starts a new one.
  if (!clientTimer_)
    if (auto* s = scheduler())
      clientTimer_ = s->scheduleGlobal(
          [this](float) {
            if (clientContentArr_.empty()) {
              cancelTimer(clientTimer_);
              return;
            }
            clientContentArr_.pop_front();
          },
          kClientExpiry, true);
  sendMsg("onSetMarqueeInfo", Value{{"data", texts}});
}

// Treats the list as cash-out texts and then announces it like a successful reply, but without a
// data entry.
void MarqueeManager::updateMarqueeInfo(const Value& list) {
  addInfo(list);
  sendMsg("responseMarqueeInfo", Value{{"code", 200}});
}

// Removes what it returns. With two system and four cash-out texts, the first call takes both
// system texts and one cash-out text, the second the other three. Client texts are not looked at,
// so the result can be none while getMessageCount is above zero.
std::optional<std::string> MarqueeManager::getMessage() {
  std::vector<std::string> taken;
  for (int i = 0; i < kBatchSize; ++i) {
    if (!sysContentArr_.empty()) takeFirst(sysContentArr_, taken);
    else if (!contentArr_.empty()) takeFirst(contentArr_, taken);
    else break;
  }
  if (taken.empty()) return std::nullopt;
  std::string joined = taken.front();
  for (std::size_t i = 1; i < taken.size(); ++i) joined += kBatchGap + taken[i];
  return joined;
}

std::size_t MarqueeManager::getMessageCount() const {
  return sysContentArr_.size() + contentArr_.size() + clientContentArr_.size();
}

void MarqueeManager::initConfig() {
  // Made an object before the lookup, so a missing table counts as loaded and
  // getMarqueeRealConfigDict does not look it up again on every call.
  marqueeRealConfigDict_ = Value::object();
  const Value* rows = services_.configs("MarqueeRealConfig");
  if (!rows) return;
  auto add = [this](const Value& row) {
    if (!row.is_object() || !red::hasNumber(row, "id")) return;
    Value entry = row;
    if (auto f = row.find("format"); f != row.end()) entry["tplFormat"] = *f;
    // Keyed by the decimal text of the id, the form getClientMarqueeInfoById searches for; a later
    // row with the same id replaces the earlier one.
    marqueeRealConfigDict_[std::to_string(red::intOf(row, "id"))] = std::move(entry);
  };
  if (rows->is_array())
    for (const Value& row : *rows) add(row);
  // The keys of an object-shaped table are ignored; the id inside each row decides.
  if (rows->is_object())
    for (const auto& [key, row] : rows->items()) add(row);
}

const Value& MarqueeManager::getMarqueeRealConfigDict() {
  if (!marqueeRealConfigDict_.is_object()) initConfig();
  return marqueeRealConfigDict_;
}

// The pointer leads into the dictionary, so it must not be kept across initConfig or
// setMarqueeRealConfigDict.
const Value* MarqueeManager::getClientMarqueeInfoById(std::int64_t id) {
  const Value& dict = getMarqueeRealConfigDict();
  auto it = dict.find(std::to_string(id));
  return it == dict.end() ? nullptr : &*it;
}

// Registers the module on the first call, so callers need no set-up step of their own.
MarqueeManager& getMarqueeManager() {
  Manager& reg = gMgr();
  if (!reg.hasModule(ManagerPath::kMarquee)) reg.addManagerModule<MarqueeManager>(ManagerPath::kMarquee);
  return *reg.getManager<MarqueeManager>(ManagerPath::kMarquee);
}

}  // namespace app
