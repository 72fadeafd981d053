#pragma once
// Files of the game: packaged resources found through an ordered list of search paths, and the
// writable folder where saves, caches and hot updates live.
//
// Every operation is confined to the folders it was given. A relative name with a ".." segment,
// a backslash or a NUL is refused; an absolute path is taken only inside the writable path, the
// resource root or a search path (after lexical normalisation and, for paths that exist, after
// resolving symbolic links). Writing, removing and renaming happen only inside the writable path
// and the roots registered with addWritableRoot. Refusals answer false, "" or nullopt and log a
// warning (tag "FILE") once per refused path. A missing file is not an error and logs nothing.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

// True for a non-empty relative path without ".." segments, backslashes or NUL bytes: the test
// for names taken from outside input (update lists, server replies).
bool isSafeRelativePath(std::string_view path);

class FileUtils {
 public:
  static FileUtils& getInstance();

  // Back to the start state: no search paths, the working directory as resource root, the
  // desktop's default writable path, no extra writable roots.
  void reset();

  // Relative search paths added after this call are taken relative to this root. Stored
  // absolute with a trailing '/'.
  void setDefaultResourceRootPath(std::string path);
  const std::string& getDefaultResourceRootPath() const { return resourceRoot_; }

  // Searched in order; the resource root itself is searched last. Paths are stored absolute,
  // normalised and with a trailing '/'; a path already in the list is not added twice (adding it
  // in front moves it there).
  void setSearchPaths(std::vector<std::string> paths);
  const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
  void addSearchPath(std::string path, bool front = false);

  // Ends with '/'. On the desktop $XDG_DATA_HOME/junqi/ (default ~/.local/share/junqi/); the
  // folder is created on first use.
  std::string getWritablePath() const;
  void setWritablePath(std::string path);
  // Another folder that may be written (for example a cache outside the data folder).
  void addWritableRoot(std::string path);

  // The full path of an existing regular file: a relative name through the search order, an
  // absolute path as it is (normalised) when it lies inside a known root. "" when not found.
  std::string fullPathForFilename(std::string_view name) const;
  bool isFileExist(std::string_view name) const;
  bool isDirectoryExist(std::string_view name) const;
  std::optional<std::string> getDataFromFile(std::string_view name) const;
  // Empty when missing or refused.
  std::string getStringFromFile(std::string_view name) const;
  // Full paths of a folder's entries, sorted; folders end with '/'. Empty when missing.
  std::vector<std::string> listFiles(std::string_view dir) const;
  // -1 when missing or refused.
  long getFileSize(std::string_view name) const;

  // The path arguments below are absolute, or relative to the writable path.
  // Replaces the file atomically: written to a temporary file in the same folder, synced and
  // renamed over the target, so a failure leaves the old file as it was. The folder must exist.
  bool writeDataToFile(std::string_view data, const std::string& fullPath);
  bool writeStringToFile(std::string_view text, const std::string& fullPath) {
    return writeDataToFile(text, fullPath);
  }
  // Removes the temporary files that writes of this file left behind when the process was killed
  // in the middle of one; the number removed.
  int removeLeftoverTemporaries(const std::string& fullPath);
  // Creates the file when missing.
  bool appendToFile(std::string_view data, const std::string& fullPath);
  // The whole chain; true when the folder exists afterwards.
  bool createDirectory(const std::string& path);
  // Recursive; true when the folder is gone afterwards (also when it never existed). A writable
  // root itself is never removed.
  bool removeDirectory(const std::string& path);
  // False when there is no such file.
  bool removeFile(const std::string& path);
  // Replaces an existing target file.
  bool renameFile(const std::string& from, const std::string& to);

 private:
  FileUtils();

  enum class Kind { File, Directory };
  std::string resolve(std::string_view name, Kind kind, const char* op) const;
  std::string resolveAbsolute(const std::string& normal, Kind kind, const char* op) const;
  std::string writableTarget(std::string_view path, const char* op) const;
  std::vector<std::string> readRoots() const;
  std::vector<std::string> writableRoots() const;
  void ensureWritableExists() const;
  void refuse(const char* op, std::string_view path) const;

  std::string resourceRoot_;
  std::vector<std::string> searchPaths_;
  std::string writablePath_;
  std::vector<std::string> extraWritableRoots_;
  mutable bool writableCreated_ = false;
  mutable std::unordered_set<std::string> warned_;
};

}  // namespace engine
