#pragma once
// One save file in the game's envelope: the record's JSON text S, signed as
// {"h": md5(S + signing key), "s": S}, behind the sign "kv_sign", the whole under XXTEA.
// Loading refuses a file when any step does not hold; a refused file is kept aside as
// "<file>.bad" (then ".bad.2", ".bad.3", …), so the first-run values that replace it never destroy
// it. A file that cannot be read at all is not damaged: it stays, and saves are held back until a
// load succeeds. Writes replace the file atomically; temporaries of killed writes go at load. A store asks for delayed saves, and an object keeps at most one pending.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/scene/Scheduler.h"

namespace app {

class GameState {
 public:
  using Record = nlohmann::ordered_json;

  static constexpr int ERROR_INVALID_FILE_CONTENTS = -1;
  static constexpr int ERROR_HASH_MISS_MATCH = -2;
  static constexpr int ERROR_STATE_FILE_NOT_FOUND = -3;
  static constexpr int ERROR_STATE_FILE_UNREADABLE = -4;  // there, but no read succeeded
  static constexpr std::string_view kDefaultSign = "kv_sign";
  static constexpr std::string_view kAsideSuffix = ".bad";

  // What the object hands its listener: "new" once, "save" with the text to encrypt, "load"
  // with the file's bytes to decrypt, or "load" with an error code to report.
  struct Event {
    std::string_view name;
    std::string_view filename;
    std::string_view values;
    bool encode = false;  // the object signs its files
    std::optional<int> errorCode;
  };
  // The transformed bytes, or none (refused, or nothing to give).
  using Listener = std::function<std::optional<std::string>(const Event&)>;

  // No signing key: the file holds the record's JSON alone, encrypted the same way.
  GameState(Listener listener, std::string path, std::optional<std::string> secretKey,
            std::optional<std::string> sign = std::nullopt);
  ~GameState();
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  // The form every store uses: XXTEA under `xxteaKey` on save and load, error codes reported
  // as the console line "errorCode<code>" (a missing file, the first start, is not reported).
  static std::unique_ptr<GameState> create(std::string xxteaKey, std::string path,
                                           std::optional<std::string> secretKey,
                                           std::optional<std::string> sign = std::nullopt);

  // The stored record, or none. A file that exists but is refused is moved aside first.
  std::optional<Record> load();
  // Why the last load gave none (one of the codes above); none after a good load.
  std::optional<int> lastLoadError() const { return lastError_; }

  // Writes now; true when the file was replaced. False while an unread file is held.
  bool save(const Record& record);
  // Writes `record` as it is when the timer fires, `seconds` from now on the director's
  // scheduler, unless a save is already pending. The record must outlive the pending save.
  void delaySave(const Record& record, double seconds);
  bool hasPendingSave() const;
  // Writes a pending save now. True when nothing was pending or the write succeeded.
  bool flush();
  // Forgets a pending save without writing it.
  void discardPending() { cancelPending(); }

  const std::string& getGameStatePath() const { return path_; }
  std::string getAsidePath() const { return path_ + std::string(kAsideSuffix); }

 private:
  std::optional<Record> refuse(int code, bool report);
  std::optional<Record> decode(std::string_view text);
  void keepAside();
  void cancelPending();

  Listener listener_;
  std::string path_;
  std::optional<std::string> secretKey_;
  std::string sign_;
  engine::TimerId pending_ = engine::kInvalidTimer;
  const Record* pendingRecord_ = nullptr;
  std::optional<int> lastError_;
  bool unreadHeld_ = false;  // the last load could not read an existing file
};

// Writes every pending save of every store now. The app calls it on exit and on entering the
// background, where the paused director runs no timers.
bool flushAllPendingSaves();
// Drops every pending save of every store unwritten: after the save files were deleted on
// purpose nothing may write them again.
void discardAllPendingSaves();

}  // namespace app
