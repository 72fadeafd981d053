/*
 * Deletes game files from one folder, or the folder itself, once a chain of checks has passed.
 * removeGameFiles() first tests the path as text, then tests it for being a link, and only then
 * resolves it, since resolving would hide the link. The resolved path is compared with the
 * file-system root, the home folder and the writable root before anything is deleted. Each refusal
 * returns at once with its reason and a count of 0.
 */
#include "src/app/views/test/TestFileCleaner.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace app::views {

namespace fs = std::filesystem;

namespace {

// The canonical form of an existing path, or of its existing part followed by the rest.
std::optional<fs::path> canonicalOf(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(path), ec);
  if (ec) return std::nullopt;
  return p;
}

bool isInside(const fs::path& p, const fs::path& root) {
  // The comparison is by path components and purely lexical, so both paths must already be
  // canonical. "/a/b" against "/a" gives "b", which is inside; "/a2" against "/a" gives "../a2",
  // which is not.
  auto rel = p.lexically_relative(root);
  return !rel.empty() && *rel.begin() != "..";
}

bool endsWith(std::string_view s, std::string_view end) { return s.size() >= end.size() && s.substr(s.size() - end.size()) == end; }

}  // namespace

bool isGameFileName(std::string_view name, bool directory) {
  if (directory) return name == "image";
  // ".data" may stand anywhere after the prefix, so "zq_1.data.tmp" counts as well as "zq_1.data".
  if (name.starts_with("zq_") && name.find(".data") != std::string_view::npos) return true;
  return (name.starts_with("app_") || name.starts_with("st_")) && endsWith(name, ".txt");
}

TestCleanResult removeGameFiles(TestCleanKind kind, const std::string& folder, const std::string& root,
                                const std::string& home) {
  TestCleanResult result;
  if (folder.empty() || root.empty()) return {"路径为空", 0};
  if (!fs::path(folder).is_absolute()) return {"不是绝对路径", 0};
  std::error_code ec;
  // The folder itself must not be a link: removing through it would reach its target.
  fs::path trimmed = fs::path(folder).lexically_normal();
  // "/a/b/" has an empty file name; its parent path "/a/b" drops the trailing slash, with which
  // the link itself might not be examined.
  if (trimmed.has_filename() == false) trimmed = trimmed.parent_path();
  if (fs::is_symlink(fs::symlink_status(trimmed, ec))) return {"是符号链接", 0};
  auto target = canonicalOf(folder);
  auto rootPath = canonicalOf(root);
  if (!target || !rootPath) return {"路径无法解析", 0};
  if (*target == target->root_path()) return {"是根目录", 0};
  if (!home.empty()) {
    auto homePath = canonicalOf(home);
    if (homePath && *target == *homePath) return {"是用户主目录", 0};
  }
  const bool insideRoot = *target == *rootPath || isInside(*target, *rootPath);
  if (!insideRoot) return {"不在游戏的可写目录内", 0};
  // The saves may lie directly in the writable root because they are picked by name, but this kind
  // deletes the whole folder.
  if (kind == TestCleanKind::Regeng && *target == *rootPath) return {"热更新目录不能是可写目录本身", 0};

  // A folder that does not exist is no refusal: the result has an empty reason and a count of 0.
  if (!fs::exists(fs::symlink_status(*target, ec))) return result;
  if (!fs::is_directory(fs::symlink_status(*target, ec))) return {"不是目录", 0};
  if (kind == TestCleanKind::Regeng) {
    // remove_all takes links inside away without following them.
    if (fs::remove_all(*target, ec) > 0 && !ec) result.removed = 1;
    return result;
  }
  for (const auto& entry : fs::directory_iterator(*target, ec)) {
    const fs::file_status status = entry.symlink_status(ec);
    if (ec || fs::is_symlink(status)) continue;
    const std::string name = entry.path().filename().string();
    const bool directory = fs::is_directory(status);
    if (!directory && !fs::is_regular_file(status)) continue;
    if (!isGameFileName(name, directory)) continue;
    // Each entry has its own error code, so one failed removal is left out of the count and the
    // loop goes on.
    std::error_code removeError;
    if (directory) fs::remove_all(entry.path(), removeError);
    else fs::remove(entry.path(), removeError);
    if (!removeError) ++result.removed;
  }
  return result;
}

}  // namespace app::views
