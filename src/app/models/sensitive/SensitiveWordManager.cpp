/*
 * Finds listed words in a text by plain substring search. The list is built on first need, from
 * the text given at construction or else from the packaged file. A list handed to setWordList
 * counts as prepared, so the first check does not build over it.
 */
#include "src/app/models/sensitive/SensitiveWordManager.h"

#include "engine/base/Log.h"
#include "src/app/utils/PackagedFile.h"

namespace app {

const std::optional<std::string>& SensitiveWordConfig() {
  static const std::optional<std::string> text = []() -> std::optional<std::string> {
    auto path = findPackagedFile("app/configs/SensitiveWordConfig.txt");
    auto bytes = path ? readWholeFile(*path) : std::nullopt;
    if (!bytes) engine::log(engine::LogLevel::Error, "APP", "sensitive word list not found");
    return bytes;
  }();
  return text;
}

void SensitiveWordManager::initConfig() {
  const std::optional<std::string>& text = source_ ? source_ : SensitiveWordConfig();
  wordList_.clear();
  if (text) {
    std::string_view rest = *text;
    // Empty entries are kept: "ab,,c" gives "ab", "" and "c", and an empty text gives one empty
    // entry.
    while (true) {
      std::size_t comma = rest.find(',');
      wordList_.emplace_back(rest.substr(0, comma));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  prepared_ = true;
}

const std::vector<std::string>& SensitiveWordManager::getWordList() {
  if (!prepared_) initConfig();
  return wordList_;
}

void SensitiveWordManager::setWordList(std::vector<std::string> list) {
  wordList_ = std::move(list);
  prepared_ = true;
}

bool SensitiveWordManager::checkWord(std::string_view text) {
  for (const std::string& word : getWordList()) {
    // An empty entry must be skipped, because find reports an empty string in every text.
    if (!word.empty() && text.find(word) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace app
