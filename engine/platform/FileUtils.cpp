/*
 * Finds, reads and changes files while holding their paths to a known set of folders. Reads pass
 * through resolve(), which gives the full path of an existing entry, and changes pass through
 * writableTarget(), which also accepts paths that do not exist yet. Both compare the normalised
 * text with the roots and then compare again with symbolic links followed; an empty string means
 * no usable path, and callers turn it into their own failure value. The roots are stored absolute
 * with a trailing slash, which the prefix comparison depends on. Const methods share two pieces of
 * mutable state: whether the writable folder was created and which refusals were logged.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace engine {
namespace {

// Marks the temporary file of an atomic write: "<target>.tmp-<pid>-<n>".
constexpr char kTemporaryMark[] = ".tmp-";

// Bounds the memory of refuse(): at this size the set is emptied, after which an old refusal can
// be logged again.
constexpr size_t kMaxWarnedPaths = 1024;

// Compares whole segments, so "a..b/c" passes while "a/../b" and "a/.." do not.
bool hasDotDotSegment(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// An empty path becomes "/".
std::string withSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

// A lone "/" is kept, since removing it would leave no path.
std::string withoutSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Works on the text without touching the disk: "/a/./b/../c" becomes "/a/c". It therefore works
// for missing paths but knows nothing of links, which realPath() handles.
std::string normal(const fs::path& path) { return path.lexically_normal().generic_string(); }

// An absolute, normalised folder path ending with '/'. A relative one is taken from `base`.
std::string folderPath(const std::string& path, const std::string& base) {
  // With base "/game/", "res" gives "/game/res/", and an empty path gives the base itself.
  fs::path p(path);
  if (p.is_relative()) p = fs::path(base) / p;
  return withSlash(normal(p));
}

// `path` is `root` itself or lies below it; `root` ends with '/'.
bool inside(std::string_view path, std::string_view root) {
  // The root's trailing slash keeps "/data2/x" from matching "/data/".
  if (path.size() >= root.size()) return path.substr(0, root.size()) == root;
  // The root written without its slash: "/data" has 5 characters, "/data/" has 6, and the first 5
  // agree.
  return path.size() + 1 == root.size() && root.substr(0, path.size()) == path;
}

// Where the path really leads once symbolic links are followed (as far as it exists).
std::string realPath(const std::string& path) {
  std::error_code ec;
  // The result serves comparison only: even a file gets a slash, to match the form of the roots.
  // An error gives an empty string, which realInsideAny() counts as outside.
  const fs::path real = fs::weakly_canonical(path, ec);
  return ec ? std::string() : withSlash(real.generic_string());
}

bool realInsideAny(const std::string& path, const std::vector<std::string>& roots) {
  const std::string real = realPath(path);
  if (real.empty()) return false;
  return std::any_of(roots.begin(), roots.end(), [&](const std::string& root) {
    // The root is resolved too, because it may itself be a link. If "/data/" leads to "/mnt/d/", a
    // file below it resolves to "/mnt/d/..." and would not match the root as written.
    const std::string realRoot = realPath(root);
    return !realRoot.empty() && inside(real, realRoot);
  });
}

// Expects a normalised path; otherwise a ".." after the root's prefix would go unnoticed.
bool lexicallyInsideAny(const std::string& path, const std::vector<std::string>& roots) {
  return std::any_of(roots.begin(), roots.end(),
                     [&](const std::string& root) { return inside(path, root); });
}

bool isKind(const std::string& path, bool directory) {
  std::error_code ec;
  // Follows links, so a link to a regular file counts as a file. A missing path is neither kind.
  const auto st = fs::status(path, ec);
  if (ec) return false;
  return directory ? fs::is_directory(st) : fs::is_regular_file(st);
}

bool writeAll(int fd, std::string_view data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    // One call may take fewer bytes than asked, so the loop goes on from where it stopped. A call
    // interrupted by a signal is repeated.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// Closes the descriptor on every path out.
class Fd {
 public:
  // Takes over the descriptor; a negative one, from a failed open, is allowed and never closed.
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { close(); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  bool close() {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    // Cleared even when closing fails, so the destructor cannot close a number that may by then
    // belong to another file.
    fd_ = -1;
    return rc == 0;
  }

 private:
  int fd_;
};

std::string defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The base-directory convention says a relative value is to be ignored.
  if (xdg && xdg[0] == '/') return folderPath(std::string(xdg) + "/junqi", "/");
  const char* home = std::getenv("HOME");
  // Without an absolute HOME the user database is asked, and "/tmp" is the last resort.
  if (!home || home[0] != '/') {
    const passwd* pw = getpwuid(getuid());
    home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
  }
  return folderPath(std::string(home) + "/.local/share/junqi", "/");
}

std::string currentFolder() {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  // The working directory can be unreadable, for example after it was deleted; "/" then stands in
  // for it.
  return ec ? std::string("/") : withSlash(normal(cwd));
}

// Warnings quote the path; keep them one printable line.
std::string printable(std::string_view path) {
  std::string out;
  for (char c : path.substr(0, 200)) {
    // A plain char may be signed, and bytes from 0x80 up would then be negative and count as
    // control characters. Unsigned, they pass, so UTF-8 text stays as it is.
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7F) ? '?' : c;
  }
  if (path.size() > 200) out += "...";
  return out;
}

}  // namespace

bool isSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  // A NUL would end the path early in system calls that take a C string.
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
    return false;
  return !hasDotDotSegment(path);
}

FileUtils& FileUtils::getInstance() {
  static FileUtils instance;
  return instance;
}

FileUtils::FileUtils() { reset(); }

void FileUtils::reset() {
  resourceRoot_ = currentFolder();
  searchPaths_.clear();
  writablePath_ = defaultWritablePath();
  extraWritableRoots_.clear();
  // The next use creates the folder anew, and the cleared warnings can be logged again.
  writableCreated_ = false;
  warned_.clear();
}

void FileUtils::setDefaultResourceRootPath(std::string path) {
  resourceRoot_ = folderPath(path, currentFolder());
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
  searchPaths_.clear();
  for (auto& p : paths) addSearchPath(std::move(p));
}

void FileUtils::addSearchPath(std::string path, bool front) {
  // Normalised before the search, so "res", "res/" and "./res" count as the same entry.
  const std::string folder = folderPath(path, resourceRoot_);
  const auto it = std::find(searchPaths_.begin(), searchPaths_.end(), folder);
  if (it != searchPaths_.end()) {
    // Appending a known path keeps its place, while adding it in front moves it: C in front of A,
    // B, C gives C, A, B.
    if (!front) return;
    searchPaths_.erase(it);
  }
  if (front) {
    searchPaths_.insert(searchPaths_.begin(), folder);
  } else {
    searchPaths_.push_back(folder);
  }
}

std::string FileUtils::getWritablePath() const {
  ensureWritableExists();
  return writablePath_;
}

void FileUtils::setWritablePath(std::string path) {
  writablePath_ = folderPath(path, currentFolder());
  // The new folder has not been created yet, so the next use has to do it.
  writableCreated_ = false;
}

// Registers the folder without creating it.
void FileUtils::addWritableRoot(std::string path) {
  const std::string folder = folderPath(path, currentFolder());
  if (std::find(extraWritableRoots_.begin(), extraWritableRoots_.end(), folder) ==
      extraWritableRoots_.end())
    extraWritableRoots_.push_back(folder);
}

void FileUtils::ensureWritableExists() const {
  if (writableCreated_) return;
  std::error_code ec;
  fs::create_directories(writablePath_, ec);
  // Success is remembered, so later calls skip the disk. After a failure the next use tries again.
  writableCreated_ = !ec;
  if (ec) log(LogLevel::Warning, "FILE", "cannot create the writable folder " + writablePath_);
}

// Wider than the search for relative names, which skips the writable folders. These roots decide
// which absolute paths may be read and where links may lead.
std::vector<std::string> FileUtils::readRoots() const {
  std::vector<std::string> roots = searchPaths_;
  roots.push_back(resourceRoot_);
  roots.push_back(writablePath_);
  roots.insert(roots.end(), extraWritableRoots_.begin(), extraWritableRoots_.end());
  return roots;
}

std::vector<std::string> FileUtils::writableRoots() const {
  ensureWritableExists();
  std::vector<std::string> roots{writablePath_};
  roots.insert(roots.end(), extraWritableRoots_.begin(), extraWritableRoots_.end());
  return roots;
}

void FileUtils::refuse(const char* op, std::string_view path) const {
  // The operation is part of the key, so a path refused for reading and for writing is logged once
  // for each.
  std::string key = std::string(op) + ' ' + printable(path);
  if (warned_.size() >= kMaxWarnedPaths) warned_.clear();
  if (!warned_.insert(key).second) return;
  log(LogLevel::Warning, "FILE", "refused " + key);
}

std::string FileUtils::resolveAbsolute(const std::string& path, Kind kind, const char* op) const {
  const bool directory = kind == Kind::Directory;
  const std::vector<std::string> roots = readRoots();
  // The text is compared first, so a path outside the roots is refused without a look at the disk.
  if (!lexicallyInsideAny(path, roots)) {
    refuse(op, path);
    return {};
  }
  // Missing, or of the other kind: no refusal, so no warning.
  if (!isKind(path, directory)) return {};
  if (!realInsideAny(path, roots)) {
    refuse(op, path);
    return {};
  }
  return path;
}

std::string FileUtils::resolve(std::string_view name, Kind kind, const char* op) const {
  if (name.empty()) return {};
  if (name.front() == '/') {
    // The path would be cut at the NUL when opened, and the file opened would not be the one that
    // was checked.
    if (name.find('\0') != std::string_view::npos) {
      refuse(op, name);
      return {};
    }
    return resolveAbsolute(normal(fs::path(name)), kind, op);
  }
  if (!isSafeRelativePath(name)) {
    refuse(op, name);
    return {};
  }
  const bool directory = kind == Kind::Directory;
  const std::vector<std::string> roots = readRoots();
  // An empty result sends the search on to the next root, whether the entry is missing here or was
  // refused.
  auto tryRoot = [&](const std::string& root) -> std::string {
    const std::string candidate = normal(fs::path(root + std::string(name)));
    if (!isKind(candidate, directory)) return {};
    // A link inside a root that leads out of every root is not followed.
    if (!realInsideAny(candidate, roots)) {
      refuse(op, candidate);
      return {};
    }
    return candidate;
  };
  // The first match wins, so a file in an earlier search path hides one of the same name in a
  // later path.
  for (const auto& root : searchPaths_) {
    if (std::string found = tryRoot(root); !found.empty()) return found;
  }
  // When the resource root is itself a search path, it was already tried at its place in the
  // order.
  if (std::find(searchPaths_.begin(), searchPaths_.end(), resourceRoot_) == searchPaths_.end())
    return tryRoot(resourceRoot_);
  return {};
}

std::string FileUtils::fullPathForFilename(std::string_view name) const {
  return resolve(name, Kind::File, "read");
}

bool FileUtils::isFileExist(std::string_view name) const {
  return !resolve(name, Kind::File, "read").empty();
}

bool FileUtils::isDirectoryExist(std::string_view name) const {
  return !resolve(name, Kind::Directory, "read").empty();
}

std::optional<std::string> FileUtils::getDataFromFile(std::string_view name) const {
  const std::string path = resolve(name, Kind::File, "read");
  if (path.empty()) return std::nullopt;
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return std::nullopt;
  struct stat st {};
  // The size is only a first guess for the buffer; the end of the file is found by reading.
  const size_t expected =
      ::fstat(fd.get(), &st) == 0 && st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
  // Read straight into the result; the loop also copes with a file that grew meanwhile.
  std::string data(expected + 1, '\0');
  size_t used = 0;
  // The spare byte lets an unchanged file end without growing the buffer: for 10 bytes the buffer
  // has 11, the first read fills 10 and the second asks for 1 and gets 0.
  for (;;) {
    // Without room left, the read would ask for 0 bytes, and its result of 0 would look like the
    // end of the file.
    if (used == data.size()) data.resize(data.size() * 2);
    const ssize_t n = ::read(fd.get(), data.data() + used, data.size() - used);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      // What was read so far is discarded; the caller gets the whole content or nothing.
      return std::nullopt;
    }
    used += static_cast<size_t>(n);
  }
  data.resize(used);
  return data;
}

// An empty file and a missing one look alike here; getDataFromFile() tells them apart.
std::string FileUtils::getStringFromFile(std::string_view name) const {
  return getDataFromFile(name).value_or(std::string());
}

std::vector<std::string> FileUtils::listFiles(std::string_view dir) const {
  const std::string path = resolve(dir, Kind::Directory, "list");
  std::vector<std::string> entries;
  if (path.empty()) return entries;
  std::error_code ec;
  // An error in the middle ends the loop, and the entries gathered up to then are returned.
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().generic_string();
    std::error_code kindError;
    if (it->is_directory(kindError)) entry += '/';
    entries.push_back(std::move(entry));
  }
  // The file system lists entries in no fixed order.
  std::sort(entries.begin(), entries.end());
  return entries;
}

long FileUtils::getFileSize(std::string_view name) const {
  const std::string path = resolve(name, Kind::File, "read");
  if (path.empty()) return -1;
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? -1 : static_cast<long>(size);
}

std::string FileUtils::writableTarget(std::string_view path, const char* op) const {
  if (path.empty() || path.find('\0') != std::string_view::npos) {
    refuse(op, path);
    return {};
  }
  std::string full;
  if (path.front() == '/') {
    // ".." segments are folded before the roots are compared: with root "/data/",
    // "/data/a/../../x" becomes "/x" and is refused.
    full = normal(fs::path(path));
  } else {
    if (!isSafeRelativePath(path)) {
      refuse(op, path);
      return {};
    }
    full = normal(fs::path(getWritablePath() + std::string(path)));
  }
  const std::vector<std::string> roots = writableRoots();
  // The second test catches a path that looks inside but passes through a link leading out of the
  // roots.
  if (!lexicallyInsideAny(full, roots) || !realInsideAny(full, roots)) {
    refuse(op, path);
    return {};
  }
  // With a trailing slash, parent_path() would give the folder itself and a temporary file's name
  // would begin inside it.
  return withoutSlash(full);
}

bool FileUtils::writeDataToFile(std::string_view data, const std::string& fullPath) {
  const std::string target = writableTarget(fullPath, "write");
  if (target.empty()) return false;
  static unsigned counter = 0;
  const std::string temp =
      target + kTemporaryMark + std::to_string(::getpid()) + "-" + std::to_string(++counter);
  // The process id and the counter make the name distinct, and O_EXCL fails if something already
  // has it, a link included.
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd.valid()) return false;
  // Synced before the rename, so that after a crash the target's name does not lead to data that
  // never reached the disk.
  const bool written = writeAll(fd.get(), data) && ::fsync(fd.get()) == 0;
  // close() stands first, so the file is closed on every outcome, and the rename runs only if all
  // earlier steps succeeded.
  if (!fd.close() || !written || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // Make the rename itself durable; a failure here does not undo the write.
  const std::string folder = fs::path(target).parent_path().string();
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.valid()) ::fsync(dir.get());
  return true;
}

int FileUtils::removeLeftoverTemporaries(const std::string& fullPath) {
  const std::string target = writableTarget(fullPath, "clean");
  if (target.empty()) return 0;
  // Writes are synchronous, so no temporary file of a live write exists between calls.
  const std::string prefix = fs::path(target).filename().string() + kTemporaryMark;
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(fs::path(target).parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code kindError;
    // The mark in the prefix keeps other files out: cleaning "save" matches "save.tmp-12-1" but
    // not "save2.tmp-12-1". The process id is left open, since the leftovers come from earlier
    // runs.
    if (it->path().filename().string().starts_with(prefix) && it->is_regular_file(kindError) &&
        ::unlink(it->path().c_str()) == 0)
      ++removed;
  }
  return removed;
}

bool FileUtils::appendToFile(std::string_view data, const std::string& fullPath) {
  const std::string target = writableTarget(fullPath, "append");
  if (target.empty()) return false;
  // O_APPEND puts the data at the end and keeps the old content. There is no temporary file, so a
  // failure halfway leaves the part already written.
  Fd fd(::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600));
  if (!fd.valid()) return false;
  const bool written = writeAll(fd.get(), data);
  return fd.close() && written;
}

bool FileUtils::createDirectory(const std::string& path) {
  const std::string target = writableTarget(path, "mkdir");
  if (target.empty()) return false;
  std::error_code ec;
  fs::create_directories(target, ec);
  // Judged by what is there afterwards: a folder that already existed counts as success, a file of
  // that name does not.
  return isKind(target, true);
}

bool FileUtils::removeDirectory(const std::string& path) {
  const std::string target = writableTarget(path, "rmdir");
  if (target.empty()) return false;
  for (const auto& root : writableRoots()) {
    // The real paths are compared as well, so a root is recognised when it is reached through a
    // link.
    if (withoutSlash(root) == target || realPath(root) == realPath(target)) {
      refuse("rmdir", path);
      return false;
    }
  }
  std::error_code ec;
  const auto st = fs::symlink_status(target, ec);
  if (ec || !fs::exists(st)) return true;
  // symlink_status() describes the link itself, so a link to a folder is not a folder here and is
  // left alone.
  if (!fs::is_directory(st)) return false;
  // remove_all does not follow links inside the tree, so nothing outside it is touched.
  fs::remove_all(target, ec);
  return !ec;
}

bool FileUtils::removeFile(const std::string& path) {
  const std::string target = writableTarget(path, "remove");
  if (target.empty()) return false;
  std::error_code ec;
  // A link is looked at and removed as a link; the file it leads to stays.
  const auto st = fs::symlink_status(target, ec);
  if (ec || !fs::exists(st) || fs::is_directory(st)) return false;
  return ::unlink(target.c_str()) == 0;
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
  const std::string source = writableTarget(from, "rename");
  if (source.empty()) return false;
  const std::string target = writableTarget(to, "rename");
  if (target.empty()) return false;
  // Both ends were checked before anything changes. The system call does not move files between
  // file systems, so that case returns false.
  return ::rename(source.c_str(), target.c_str()) == 0;
}

}  // namespace engine
