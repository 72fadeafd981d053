#pragma once
// Tells whether a text holds a forbidden word; the nickname dialog asks it before sending a new
// name. The words come packaged as one comma-joined UTF-8 text (app/configs/SensitiveWordConfig.txt).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

// The packaged word-list text, read once; none when the file is missing.
const std::optional<std::string>& SensitiveWordConfig();

class SensitiveWordManager {
 public:
  SensitiveWordManager() = default;
  // Takes the list text to use in place of the packaged one.
  explicit SensitiveWordManager(std::string source) : source_(std::move(source)) {}

  // True when some entry occurs in `text` as a contiguous byte sequence. No folding of case or
  // width, and a match may start inside a word.
  bool checkWord(std::string_view text);
  // The entries in order; prepared at the first call.
  const std::vector<std::string>& getWordList();
  void setWordList(std::vector<std::string> list);
  // Builds the list from the source text: split at every comma, each entry literal.
  void initConfig();

  // Hooks of the manager base; this manager needs none of them.
  void initPublishListener() {}
  void didDisconnectedSocket() {}
  void didDisconnectedHttp() {}

 private:
  std::optional<std::string> source_;
  std::vector<std::string> wordList_;
  bool prepared_ = false;
};

}  // namespace app
