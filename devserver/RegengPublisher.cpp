/*
 * Turns a folder into a publication held in memory: a sorted list of paths, digests and sizes, its
 * text, and that text compressed. publishRegengFolder validates its arguments, walks the folder,
 * puts each name through nameProblem, and gives up on the whole publication at the first file it
 * cannot accept. File contents are read for their digest and then dropped, so the folder must stay
 * in place for later serving.
 */
#include "devserver/RegengPublisher.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devserver/ResourceFiles.h"
#include "engine/crypto/Inflate.h"
#include "engine/crypto/Md5.h"

namespace devserver {
namespace {

namespace fs = std::filesystem;

// 64 MiB. The resource server has an equal limit of its own for sending; raising just this one
// would list files that it answers with 404.
constexpr std::uintmax_t kMaxFileBytes = 64u << 20;

std::string lowered(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// The rule the client checks every list entry against.
std::string nameProblem(const std::string& path) {
  if (!isSafeRelativePath(path)) return "is not a plain relative path";
  // The list's notation has no escapes: a quote would end the name early and spoil the list.
  if (path.find('"') != std::string::npos) return "holds a quote, which the list cannot carry";
  std::stringstream segments(path);
  std::string segment;
  while (std::getline(segments, segment, '/')) {
    std::string low = lowered(segment);
    if (low == "flist.zip" || low == "flist.txt" || low == "regenginfo.txt") return "uses a name of the list itself";
  }
  // The loop leaves the last segment in place, so this judges the file name alone: "a.b/c" has no
  // extension, and of "x.tar.gz" just "gz" is tested.
  size_t dot = segment.rfind('.');
  if (dot == std::string::npos || dot + 1 == segment.size() ||
      !std::all_of(segment.begin() + static_cast<std::ptrdiff_t>(dot) + 1, segment.end(),
                   [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) != 0; }))
    return "has no extension";
  return {};
}

// A null error is allowed, for callers that want no reason.
bool fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

// The pointer leads into files, so it holds only while that vector is neither changed nor
// destroyed.
const PublishedFile* RegengPublication::find(const std::string& path) const {
  for (const auto& f : files)
    if (f.path == path) return &f;
  return nullptr;
}

// Paths and digests go in unescaped, so the caller must have kept quotes out, as
// publishRegengFolder does through nameProblem.
std::string regengListText(const std::vector<PublishedFile>& files) {
  std::string text = "return {\n\tfiles = {\n";
  for (const auto& f : files)
    text += "\t\t{file = \"" + f.path + "\", md5 = \"" + f.md5 + "\", size = " + std::to_string(f.size) + "},\n";
  text += "\t},\n}\n";
  return text;
}

std::optional<RegengPublication> publishRegengFolder(const std::string& folder, const std::string& appVersion,
                                                     int resCode, std::string* error) {
  // The version becomes a single segment of the served path, hence no '/' in it.
  if (!isSafeRelativePath(appVersion) || appVersion.find('/') != std::string::npos) {
    fail(error, "bad app version " + appVersion);
    return std::nullopt;
  }
  if (resCode <= 0) {
    fail(error, "the res code must be above 0");
    return std::nullopt;
  }
  std::error_code ec;
  fs::path root = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(root, ec)) {
    fail(error, "no folder " + folder + " to publish");
    return std::nullopt;
  }
  RegengPublication pub;
  pub.appVersion = appVersion;
  pub.resCode = resCode;
  pub.folder = root.string();
  // A failed increment ends the loop with ec set, and the check after the loop then refuses the
  // half-read folder.
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Folders get no entry of their own, but the iterator still descends into them. By default it
    // does not enter linked folders.
    if (!it->is_regular_file(ec)) continue;
    std::string rel = it->path().lexically_relative(root).generic_string();
    if (std::string problem = nameProblem(rel); !problem.empty()) {
      fail(error, "cannot publish " + rel + ": it " + problem);
      return std::nullopt;
    }
    // Serving follows a link only as far as the folder: one that leads out would be listed with
    // bytes the server then refuses to send.
    if (it->is_symlink(ec)) {
      fs::path target = fs::canonical(it->path(), ec);
      fs::path inside = ec ? fs::path() : target.lexically_relative(root);
      // With the root /a/b, a target /a/c/x comes out as ../c/x, and the leading ".." shows that
      // it lies outside.
      if (inside.empty() || *inside.begin() == "..") {
        fail(error, "cannot publish " + rel + ": it is a link out of the folder");
        return std::nullopt;
      }
    }
    // A size that cannot be read is refused here as well.
    if (it->file_size(ec) > kMaxFileBytes || ec) {
      fail(error, "cannot publish " + rel + ": too large");
      return std::nullopt;
    }
    std::ifstream in(it->path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // An empty file sets the fail state of bytes, not of in, so it is still published, with size
    // 0.
    if (!in) {
      fail(error, "cannot read " + rel);
      return std::nullopt;
    }
    std::string data = bytes.str();
    // Digest and size come from the same bytes in memory, so they agree even if the file changes
    // meanwhile.
    pub.files.push_back({rel, engine::md5Hex(data), data.size()});
  }
  if (ec) {
    fail(error, "cannot list " + folder + ": " + ec.message());
    return std::nullopt;
  }
  if (pub.files.empty()) {
    fail(error, "nothing to publish in " + folder);
    return std::nullopt;
  }
  // Directory order is unspecified; sorting gives the same list text for the same files.
  std::sort(pub.files.begin(), pub.files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
  pub.listText = regengListText(pub.files);
  pub.flistZip = engine::zlibDeflate(pub.listText);
  return pub;
}

}  // namespace devserver
