#pragma once
// Where the chat records live: the player whose conversations they are and the folder of their
// files. The running program's answers are the user store's `pid` and the host's user-data
// folder; a test puts a player and a folder of its own in front.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

class MessageRecordPlace {
 public:
  virtual ~MessageRecordPlace() = default;
  virtual nlohmann::ordered_json pid() = 0;
  virtual std::string folder() = 0;
};

MessageRecordPlace& messageRecordPlace();
// An object of a test's own in front of the user store's; null drops it.
void replaceService(std::unique_ptr<MessageRecordPlace> place);

}  // namespace app
