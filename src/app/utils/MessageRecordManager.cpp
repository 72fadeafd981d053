/*
 * Holds the open chat conversations in one process-wide map, each entry pairing a message list
 * with the store that writes it. A lookup turns the two ids into a key, loads the file the first
 * time that key is used and from then on hands out a pointer to the list in memory. Adding and
 * deleting change that list in place and then schedule a short delayed save, so memory is ahead of
 * the file until the delay ends.
 */
#include "src/app/utils/MessageRecordManager.h"

#include <algorithm>
#include <cstdio>

#include "src/app/utils/GameState.h"
#include "src/app/utils/GameStateList.h"
#include "src/app/utils/GameStateConfig.h"
#include "src/app/utils/MessageRecordPlace.h"
#include "src/app/utils/ServiceSlot.h"
#include "src/app/utils/StoreHost.h"
#include "src/app/utils/UserDefaultManager.h"

namespace app {

namespace {

struct Conversation {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // A list other than `list` handed to a delayed save, held until that save has written it.
  nlohmann::ordered_json given;
  // Declared last so that it is destroyed first, while the lists a pending save may still point at
  // are alive.
  std::unique_ptr<GameState> store;
};

class StoredPlace final : public MessageRecordPlace {
 public:
  nlohmann::ordered_json pid() override { return UserDefaultManager::shared().getValueForKey(kPid, 0); }
  std::string folder() override { return storeHost().userDataSavePath(); }
};

ServiceSlot<MessageRecordPlace, WhenMissing::FirstUse>& placeSlot() {
  static ServiceSlot<MessageRecordPlace, WhenMissing::FirstUse> s(
      "message record place", []() -> std::unique_ptr<MessageRecordPlace> { return std::make_unique<StoredPlace>(); });
  return s;
}

// A std::map keeps its elements in place when others are added, so list pointers handed out
// earlier stay valid until reset().
std::map<std::string, Conversation>& conversations() {
  static std::map<std::string, Conversation> open;
  return open;
}

// Twenty characters is the length of the largest unsigned 64-bit number. A negative number fails
// on its minus sign, and a fraction leaves the text empty and is refused too.
std::optional<std::string> digits(const nlohmann::ordered_json& id) {
  std::string text;
  if (id.is_number_unsigned()) text = std::to_string(id.get<std::uint64_t>());
  else if (id.is_number_integer()) text = std::to_string(id.get<std::int64_t>());
  else if (id.is_string()) text = id.get<std::string>();
  if (text.empty() || text.size() > 20 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  return text;
}

// A message without a numeric time counts as 0 and so sorts ahead of those with positive times.
double timeOf(const nlohmann::ordered_json& message) {
  if (!message.is_object() || !message.contains("time") || !message["time"].is_number()) return 0;
  return message["time"].get<double>();
}

}  // namespace

MessageRecordPlace& messageRecordPlace() { return placeSlot().get(); }
// Conversations already open keep their stores, because the folder is read only when one is first
// opened.
void replaceService(std::unique_ptr<MessageRecordPlace> place) { placeSlot().replace(std::move(place)); }

// The player's id comes first: player 12 talking to 345 gives "12_345". Digits cannot contain the
// underscore, so two different pairs never share a key.
std::optional<std::string> MessageRecordManager::conversationKey(const Value& otherId) {
  const Value pid = messageRecordPlace().pid();
  auto own = digits(pid);
  auto other = digits(otherId);
  if (!own || !other) return std::nullopt;
  return *own + "_" + *other;
}

MessageRecordManager::Value* MessageRecordManager::initGameState(const std::string& key) {
  auto [it, made] = conversations().try_emplace(key);
  Conversation& c = it->second;
  if (!made && c.store) return &c.list;
  const std::string folder = messageRecordPlace().folder();
  char name[128];
  // A key from conversationKey has at most 41 characters, which makes a name of 53 and fits the
  // buffer.
  std::snprintf(name, sizeof name, std::string(kMessageRecordFileName).c_str(), key.c_str());
  const SaveFileKeys keys = SaveFileKeys::fromSettings();
  c.store = GameState::create(keys.xxteaKey, folder + name, keys.secretKey);
  setHoldsList(*c.store, true);
  // A refused file is moved aside by the load; the conversation then starts empty.
  auto loaded = c.store->load();
  if (loaded && loaded->is_array()) c.list = std::move(*loaded);
  else if (loaded && loaded->is_object() && loaded->contains("list") && (*loaded)["list"].is_array())
    c.list = std::move((*loaded)["list"]);
  else c.list = Value::array();
  c.store->delaySave(c.list, kSaveDelay);
  return &c.list;
}

MessageRecordManager::Value* MessageRecordManager::getMessageRecordByUid(const Value& otherId) {
  auto key = conversationKey(otherId);
  if (!key) return nullptr;
  return initGameState(*key);
}

void MessageRecordManager::delaySaveRecordBuyUid(const Value& otherId, const Value& list, double seconds) {
  auto key = conversationKey(otherId);
  if (!key) return;
  initGameState(*key);
  Conversation& c = conversations()[*key];
  // Compared by address, not by content: an equal copy takes the path below.
  if (&list == &c.list) {
    c.store->delaySave(c.list, seconds);
    return;
  }
  // The pending save writes what it was first given, so a held copy is not replaced under it.
  if (c.store->hasPendingSave()) return;
  c.given = list;
  c.store->delaySave(c.given, seconds);
}

std::optional<MessageRecordManager::Value> MessageRecordManager::addMessageRecordByUid(const Value& otherId, Value message) {
  Value* list = getMessageRecordByUid(otherId);
  if (!list || !message.is_object()) return std::nullopt;
  if (message.contains("msgId"))
    for (Value& stored : *list)
      if (stored.is_object() && stored.contains("msgId") && stored["msgId"] == message["msgId"]) {
        message["sendStatus"] = 0;
        stored = message;
        delaySaveRecordBuyUid(otherId, *list, kSaveDelay);
        return message;
      }
  list->push_back(std::move(message));
  // The sort is stable, so messages with equal times stay in order of arrival. With 10 and 30
  // stored, a new 20 lands between them.
  std::stable_sort(list->begin(), list->end(), [](const Value& a, const Value& b) { return timeOf(a) < timeOf(b); });
  delaySaveRecordBuyUid(otherId, *list, kSaveDelay);
  // None is also the answer for a refused message, so it does not prove that the message was
  // stored.
  return std::nullopt;
}

bool MessageRecordManager::delMessageRecordByUid(const Value& otherId, const Value& msgId) {
  Value* list = getMessageRecordByUid(otherId);
  if (!list) return false;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const Value& m = (*list)[i];
    if (m.is_object() && m.contains("msgId") && m["msgId"] == msgId) {
      // Erasing shifts the later elements and invalidates `m`, so the loop must not go on after
      // it.
      list->erase(list->begin() + static_cast<std::ptrdiff_t>(i));
      delaySaveRecordBuyUid(otherId, *list, kSaveDelay);
      return true;
    }
  }
  return false;
}

void MessageRecordManager::reset() {
  // Flushing comes before clearing, since clearing destroys the lists that pending saves read.
  for (auto& [key, c] : conversations())
    if (c.store) c.store->flush();
  conversations().clear();
}

}  // namespace app
