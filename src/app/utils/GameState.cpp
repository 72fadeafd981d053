/*
 * Turns records into signed, encrypted files and back, and postpones writes on the director's
 * scheduler. save() checks the shape, dumps, signs and passes the text through the listener before
 * writing; load() undoes those steps in reverse, and its file failures go through refuse(), which
 * records the code. Two process-wide lists of unowned pointers back this: the live objects, for
 * flushing or discarding together, and the stores whose table is a list. The destructor takes an
 * object out of both.
 */
#include "src/app/utils/GameState.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/JsonLimits.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/app/utils/GameStateList.h"
#include "src/app/utils/AppLog.h"
#include "src/app/utils/Cipher.h"

namespace app {
namespace {

void console(std::string_view line) { engine::log(engine::LogLevel::Error, "GameState", line); }

// Every live object, for the process-wide flush.
std::vector<GameState*>& liveStates() {
  static std::vector<GameState*> states;
  return states;
}

// The stores whose table is a list.
std::vector<const GameState*>& listStates() {
  static std::vector<const GameState*> states;
  return states;
}

// An array passes only after setHoldsList(state, true), so a list store must be marked before its
// first load(); otherwise its file is refused and moved aside.
bool isTable(const GameState& state, const nlohmann::ordered_json& record) {
  return record.is_object() || (record.is_array() && holdsList(state));
}

// A record is a few kilobytes of flat tables; a file beyond these is not one of ours.
constexpr engine::JsonLimits kRecordLimits{std::size_t{16} << 20, 32};

// Names tried for keeping damaged files aside before giving up (the file then stays in place).
constexpr int kMaxAside = 100;

engine::Scheduler& scheduler() { return engine::Director::getInstance().getScheduler(); }

// JSON text of a record; none when it cannot be encoded (a text that is not UTF-8).
std::optional<std::string> encode(const GameState::Record& record) {
  try {
    return record.dump();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace

GameState::GameState(Listener listener, std::string path, std::optional<std::string> secretKey,
                     std::optional<std::string> sign)
    : sign_(sign.value_or(std::string(kDefaultSign))) {
  liveStates().push_back(this);
  // Both early returns leave listener_ empty, which is what makes load() and save() give up at
  // once on a store built with bad arguments.
  if (!listener) {
    console("GameState.ctor() - invalid eventListener");
    return;
  }
  if (path.empty()) {
    console("GameState.ctor() - invalid dataFilename");
    return;
  }
  listener_ = std::move(listener);
  path_ = std::move(path);
  secretKey_ = std::move(secretKey);
  // Sent last, when the members are set, and the answer is ignored. The event's views point into
  // this object, so a listener that keeps them must copy the text.
  listener_(Event{"new", path_, {}, secretKey_.has_value(), std::nullopt});
}

GameState::~GameState() {
  // The timer's callback captures this, so it must be cancelled before the object goes. A pending
  // save is dropped unwritten here; call flush() first to keep it.
  cancelPending();
  auto& live = liveStates();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  setHoldsList(*this, false);
}

void setHoldsList(GameState& state, bool on) {
  auto& lists = listStates();
  // Removing before adding keeps a single entry however often a store is marked.
  lists.erase(std::remove(lists.begin(), lists.end(), &state), lists.end());
  if (on) lists.push_back(&state);
}

bool holdsList(const GameState& state) {
  const auto& lists = listStates();
  return std::find(lists.begin(), lists.end(), &state) != lists.end();
}

std::unique_ptr<GameState> GameState::create(std::string xxteaKey, std::string path,
                                             std::optional<std::string> secretKey,
                                             std::optional<std::string> sign) {
  Listener listener = [key = std::move(xxteaKey)](const Event& e) -> std::optional<std::string> {
    if (e.errorCode) {
      // A missing file is every store's first start: nothing to say.
      if (*e.errorCode != ERROR_STATE_FILE_NOT_FOUND)
        engine::log(engine::LogLevel::Error, "GameState", "errorCode" + std::to_string(*e.errorCode));
      return std::nullopt;
    }
    if (e.name == "save") return encryptXXTEA(e.values, key);
    if (e.name == "load") return decryptXXTEA(e.values, key);
    return std::nullopt;
  };
  return std::make_unique<GameState>(std::move(listener), std::move(path), std::move(secretKey),
                                     std::move(sign));
}

std::optional<GameState::Record> GameState::refuse(int code, bool report) {
  lastError_ = code;
  // The file is moved before the listener hears the code. A missing file has nothing to move, and
  // an unreadable one may be intact.
  if (code != ERROR_STATE_FILE_NOT_FOUND && code != ERROR_STATE_FILE_UNREADABLE) keepAside();
  if (report) listener_(Event{"load", path_, {}, secretKey_.has_value(), code});
  return std::nullopt;
}

void GameState::keepAside() {
  auto& files = engine::FileUtils::getInstance();
  // Every damaged file is kept: the first free name of ".bad", ".bad.2", ….
  std::string aside = getAsidePath();
  // With "a.data.bad" taken the next try is "a.data.bad.2", up to ".bad.100". The loop can end on
  // a taken name, hence the second check before renaming.
  for (int n = 2; files.isFileExist(aside) && n <= kMaxAside; ++n) aside = getAsidePath() + "." + std::to_string(n);
  if (files.isFileExist(aside)) return;
  if (files.renameFile(path_, aside)) {
    console("GameState.load() - refused file kept as \"" + aside + "\"");
    print_app("GameState.load() - refused file kept as \"{}\"", aside);
  }
}

std::optional<GameState::Record> GameState::load() {
  if (!listener_) return std::nullopt;
  lastError_.reset();
  // Cleared on each load, so a later one that reads the file, or finds it gone, lets save() write
  // again.
  unreadHeld_ = false;
  auto& files = engine::FileUtils::getInstance();
  files.removeLeftoverTemporaries(path_);
  if (!files.isFileExist(path_)) return refuse(ERROR_STATE_FILE_NOT_FOUND, true);
  const std::optional<std::string> bytes = files.getDataFromFile(path_);
  if (!bytes) {
    // No descriptor left, no permission: the file may well be intact, so it stays untouched.
    console("GameState.load() - cannot read \"" + path_ + "\"");
    unreadHeld_ = true;
    return refuse(ERROR_STATE_FILE_UNREADABLE, true);
  }
  if (bytes->empty()) return refuse(ERROR_INVALID_FILE_CONTENTS, true);
  const std::optional<std::string> text =
      listener_(Event{"load", path_, *bytes, secretKey_.has_value(), std::nullopt});
  // No answer from the listener, as after a wrong key, becomes empty text, which a signed store
  // refuses as invalid contents rather than as a hash mismatch.
  return decode(text ? std::string_view(*text) : std::string_view());
}

std::optional<GameState::Record> GameState::decode(std::string_view text) {
  if (!secretKey_) {
    Record record = engine::parseBoundedJson<Record>(text, kRecordLimits);
    if (record.is_discarded() || !isTable(*this, record)) {
      return refuse(ERROR_INVALID_FILE_CONTENTS, true);
    }
    return record;
  }
  if (text.empty()) return refuse(ERROR_INVALID_FILE_CONTENTS, true);
  if (!text.starts_with(sign_)) return refuse(ERROR_HASH_MISS_MATCH, true);
  const Record envelope = engine::parseBoundedJson<Record>(text.substr(sign_.size()), kRecordLimits);
  if (envelope.is_discarded() || !envelope.is_object()) {
    console("GameState.decode__() - invalid contents");
    return refuse(ERROR_INVALID_FILE_CONTENTS, true);
  }
  const auto h = envelope.find("h");
  const auto s = envelope.find("s");
  // The order matters: presence and type are tested before get_ref, which throws on another type.
  // The hash covers the stored string itself, so the record is not dumped again to check it.
  if (s == envelope.end() || !s->is_string() || h == envelope.end() || !h->is_string() ||
      md5(s->get_ref<const std::string&>() + *secretKey_) != h->get_ref<const std::string&>()) {
    console("GameState.decode__() - invalid hash miss match");
    return refuse(ERROR_HASH_MISS_MATCH, true);
  }
  Record record = engine::parseBoundedJson<Record>(s->get_ref<const std::string&>(), kRecordLimits);
  if (record.is_discarded() || !isTable(*this, record)) {
    console("GameState.decode__() - invalid data");
    // The signature held but the content is no table: the code is recorded and the file moved
    // aside, yet the listener is not told.
    return refuse(ERROR_INVALID_FILE_CONTENTS, false);
  }
  return record;
}

bool GameState::save(const Record& record) {
  if (!listener_) return false;
  if (unreadHeld_) {
    console("GameState.save() - \"" + path_ + "\" was not read, so it is not replaced");
    return false;
  }
  if (!isTable(*this, record)) {
    dump(record, "GameState.save()");
    console("GameState.save() - listener return invalid data");
    return false;
  }
  const std::optional<std::string> content = encode(record);
  if (!content) {
    console("GameState.save() - the record cannot be written as JSON");
    return false;
  }
  std::string plain;
  // For the record {"lv":3}, s is the text {"lv":3} stored as a JSON string and h is the md5 of
  // that text with the key appended; the default sign then stands directly before the envelope.
  if (secretKey_) {
    Record envelope = Record::object();
    envelope["h"] = md5(*content + *secretKey_);
    envelope["s"] = *content;
    plain = sign_ + envelope.dump();
  } else {
    plain = *content;
  }
  const std::optional<std::string> bytes =
      listener_(Event{"save", path_, plain, secretKey_.has_value(), std::nullopt});
  // A listener that gives nothing stops the save here, with the old file untouched.
  if (!bytes) return false;
  const bool written = engine::FileUtils::getInstance().writeDataToFile(*bytes, path_);
  if (!written) console("GameState.save() - cannot write \"" + path_ + "\"");
  print_app("GameState.save() - update file \"{}\"", path_);
  return written;
}

bool GameState::hasPendingSave() const {
  // The handle alone proves nothing, since the scheduler may no longer hold the timer. isAlive()
  // comes first because scheduler() goes through the director's instance.
  return pending_ != engine::kInvalidTimer && engine::Director::isAlive() &&
         scheduler().isScheduled(pending_);
}

void GameState::delaySave(const Record& record, double seconds) {
  print_app("GameState.delaySave");
  // The first request wins: with a save due in 5 seconds, a call asking for 2 changes neither the
  // time nor the record. Only the record's address is kept, so edits made while waiting are
  // written too.
  if (hasPendingSave()) return;
  pendingRecord_ = &record;
  pending_ = scheduler().scheduleOnce(
      [this](float) {
        // Both fields are cleared before the write, so a delaySave() made during it is accepted
        // and not wiped afterwards.
        pending_ = engine::kInvalidTimer;
        const Record* r = std::exchange(pendingRecord_, nullptr);
        if (r) save(*r);
      },
      static_cast<float>(seconds));
}

bool GameState::flush() {
  if (!hasPendingSave()) return true;
  // Taken before cancelPending(), which nulls the pointer. Without a live director nothing counts
  // as pending, so flushing has to come before the director is torn down.
  const Record* r = pendingRecord_;
  cancelPending();
  return r ? save(*r) : true;
}

void GameState::cancelPending() {
  if (pending_ != engine::kInvalidTimer && engine::Director::isAlive()) scheduler().cancel(pending_);
  pending_ = engine::kInvalidTimer;
  pendingRecord_ = nullptr;
}

bool flushAllPendingSaves() {
  bool ok = true;
  // Copied: a save may log, and nothing here may be invalidated by it.
  const std::vector<GameState*> states = liveStates();
  // flush() stands left of && so that one failed store does not keep the later ones from being
  // written.
  for (GameState* state : states) ok = state->flush() && ok;
  return ok;
}

void discardAllPendingSaves() {
  const std::vector<GameState*> states = liveStates();
  // Only the waiting timers go; a later delaySave() or save() on the same store writes again.
  for (GameState* state : states) state->discardPending();
}

}  // namespace app
