#pragma once
// Chat messages of the player's conversations, one encrypted and signed save file per
// conversation, listed by ascending `time` and replaced by `msgId`. Both ids of a conversation
// must be decimal digits: they name the file, so nothing else may reach the path. A record file
// that cannot be read is moved aside and the conversation starts empty. The file holds the list
// itself; a file of an earlier version, which wrapped it under "list", is still read. The player
// and the folder come from messageRecordPlace().
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

class GameState;

// The file name of a conversation; its one slot takes the conversation key.
inline constexpr std::string_view kMessageRecordFileName = "zq_msg_%s.data";

class MessageRecordManager {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr double kSaveDelay = 0.1;

  static void init() {}
  // "<pid>_<other id>", or none when either id is not all decimal digits.
  static std::optional<std::string> conversationKey(const Value& otherId);
  // Null for a conversation that has no valid key.
  static Value* initGameState(const std::string& key);
  static Value* getMessageRecordByUid(const Value& otherId);
  // The message put in the place of one with the same id (with `sendStatus` 0), else none.
  static std::optional<Value> addMessageRecordByUid(const Value& otherId, Value message);
  static bool delMessageRecordByUid(const Value& otherId, const Value& msgId);
  // Saves `list` on the conversation's store after `seconds`, unless a save is pending there.
  // The conversation's own list is written as it stands when the delay ends; any other list as
  // it was given.
  static void delaySaveRecordBuyUid(const Value& otherId, const Value& list, double seconds);

  // Tests: write pending saves and forget every conversation.
  static void reset();
};

}  // namespace app
