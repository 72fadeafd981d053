#pragma once
// The file panel's removals. They touch only the game's own files inside its writable root:
// the saves ("zq_*.data", with what their writes and refusals leave beside them), the log files
// and the picture cache of the save folder, or the whole hot-update folder. An empty path, the
// file-system root, the home folder, anything outside the writable root and a folder that is a
// symbolic link are refused; links inside are never followed (a link is left as it is).
#include <string>
#include <string_view>

namespace app::views {

enum class TestCleanKind { Saves, Regeng };

struct TestCleanResult {
  std::string refused;  // why nothing was removed; empty when the removal ran
  int removed = 0;      // entries removed, a folder counting once
};

// `folder`: the save folder (Saves) or the hot-update folder (Regeng); `root`: the writable
// root; `home`: the user's home folder (empty: none).
TestCleanResult removeGameFiles(TestCleanKind kind, const std::string& folder, const std::string& root,
                                const std::string& home);
// Whether an entry of the save folder is one of the game's files.
bool isGameFileName(std::string_view name, bool directory);

}  // namespace app::views
