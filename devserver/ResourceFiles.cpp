/*
 * Answers resource requests from three sources: JSON built or held in memory, the published hot
 * update, and files on disk. get cuts the query, decodes the path once and picks the source by
 * prefix; each answer read from disk goes through fileUnder, which keeps it inside its base
 * folder. Refusals of every kind come out as the same 404. setAddresses and setPublication change
 * what later calls to get return, and info.json is built anew for each request from that state.
 */
#include "devserver/ResourceFiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "devserver/RegengPublisher.h"
#include "devserver/ServerData.h"
#include "engine/crypto/ByteTransform.h"
#include "engine/crypto/UrlEncode.h"

namespace devserver {
namespace {

constexpr uintmax_t kMaxFileBytes = 64u << 20;

bool isEnvName(std::string_view s) {
  if (s.empty() || s.size() > 32) return false;
  for (char ch : s)
    if (!(std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-')) return false;
  return true;
}

// The match is case-sensitive, so "a.PNG" is sent as a plain byte stream.
std::string contentTypeOf(std::string_view path) {
  auto dot = path.rfind('.');
  std::string_view ext = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  if (ext == "png") return "image/png";
  if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
  if (ext == "mp4") return "video/mp4";
  if (ext == "json") return "application/json";
  if (ext == "txt") return "text/plain";
  return "application/octet-stream";
}

HttpAnswer notFound() { return HttpAnswer{404, "text/plain", "not found"}; }

// The target's path as the names it stands for: the client percent-encodes every byte of a file
// name but the unreserved ones. None for a broken escape, and for an escape of '/' or NUL, which
// no name holds: an encoded '/' would join two segments into one that no check saw. Every check
// after this one sees the decoded path, so an encoded ".." is refused as a plain one.
std::optional<std::string> decodedPath(std::string_view path) {
  std::optional<std::string> decoded = engine::urlDecode(path);
  if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
  // "a%2Fb" has no '/' before decoding and one after, so the counts differ and it is refused.
  if (std::count(decoded->begin(), decoded->end(), '/') != std::count(path.begin(), path.end(), '/'))
    return std::nullopt;
  return decoded;
}

// "GameConfigs12.json" with prefix "GameConfigs" → 12.
std::optional<int> versionedName(std::string_view name, std::string_view prefix) {
  constexpr std::string_view suffix = ".json";
  // The "<=" demands at least one character between prefix and suffix: "GameConfigs.json" is
  // refused here.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
    return std::nullopt;
  std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  // Nine digits reach at most 999999999, which fits an int; a tenth could overflow it.
  if (digits.size() > 9) return std::nullopt;
  int value = 0;
  for (char ch : digits) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  return value;
}

nlohmann::json weightedList(const std::string& addr) {
  nlohmann::json entry = {{"addr", addr}, {"wt", 1}};
  return nlohmann::json::array({entry});
}

}  // namespace

// Looks at the text alone and not at the disk, so links are left to the callers to check.
bool isSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  // The "<=" gives a path ending in '/' one more round: for "a/" start reaches 2, the size, and
  // the empty segment found there refuses it.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view seg = path.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    for (char ch : seg)
      if (ch == '\\' || ch == ':' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return false;
    start = end + 1;
  }
  return true;
}

// data and keys are kept by reference and must outlive this object.
ResourceFiles::ResourceFiles(const ServerData& data, const Keys& keys, std::string regengDir, std::string staticDir)
    : data_(data), keys_(keys), regengDir_(std::move(regengDir)), staticDir_(std::move(staticDir)) {}

void ResourceFiles::setAddresses(const std::string& host, uint16_t httpPort, uint16_t wsPort) {
  host_ = host;
  httpPort_ = httpPort;
  wsPort_ = wsPort;
}

std::string ResourceFiles::infoJson() const {
  std::string http = "http://" + host_ + ":" + std::to_string(httpPort_);
  // A copy, so the publication's entry added below does not leak into the server data and is gone
  // once the publication is taken back.
  nlohmann::json resVer = data_.server.value("res_ver", nlohmann::json::object());
  // Indexing an array or a number by a string would throw below, so a res_ver of another type is
  // replaced.
  if (!resVer.is_object()) resVer = nlohmann::json::object();
  // Overrides a configured entry for the same app version; entries of other versions stay.
  if (publication_) resVer[publication_->appVersion] = {{"res_code", publication_->resCode}};
  nlohmann::json info = {
      {"login_list", weightedList("ws://" + host_ + ":" + std::to_string(wsPort_) + "/")},
      {"dt_log_list", weightedList(http + "/log")},
      {"sdk_login_list", weightedList(http + "/sdk/auth")},
      {"data_ver_num", data_.dataVersion()},
      {"cust_ver_num", data_.custVersion()},
      {"res_ver", resVer},
      {"lastForceVer", data_.server.value("lastForceVer", 0)},
      {"newSmallResLimit", data_.server.value("newSmallResLimit", 999)},
      {"newResFlistMd5", data_.server.value("newResFlistMd5", "")},
  };
  return info.dump();
}

// The client's keyed form of a JSON text; info.json and both versioned data files go out this way,
// while the login notice is sent plain.
HttpAnswer ResourceFiles::encoded(const std::string& plain) const {
  return HttpAnswer{200, "application/octet-stream", engine::keyedByteEncode(plain, keys_.gameMd5Salt)};
}

HttpAnswer ResourceFiles::fileUnder(const std::string& base, std::string_view relative) const {
  namespace fs = std::filesystem;
  // An empty base means that no folder is configured, and nothing is served from it.
  if (base.empty() || !isSafeRelativePath(relative)) return notFound();
  std::error_code ec;
  fs::path root = fs::canonical(base, ec);
  if (ec) return notFound();
  // canonical resolves links and fails for a missing file, so the comparison with root below works
  // on real paths. Comparing the requested path instead would not notice a link that leads out.
  fs::path file = fs::canonical(root / fs::path(std::string(relative)), ec);
  // A link inside the folder must not lead out of it.
  if (ec || !fs::is_regular_file(file, ec)) return notFound();
  auto rel = file.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return notFound();
  // Checked before reading, since the whole file is loaded into memory.
  if (fs::file_size(file, ec) > kMaxFileBytes || ec) return notFound();
  std::ifstream in(file, std::ios::binary);
  if (!in) return notFound();
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The type follows the name asked for, not the name of a link's target.
  return HttpAnswer{200, contentTypeOf(relative), bytes.str()};
}

// Replacing the publication may free the former one, so a pointer got earlier from publication()
// must not be kept across this call.
void ResourceFiles::setPublication(std::shared_ptr<const RegengPublication> publication) {
  publication_ = std::move(publication);
}

// nullopt means the path is not under this publication and get may try the regeng folder. A 404 is
// final: a file missing from the list is not looked for elsewhere.
std::optional<HttpAnswer> ResourceFiles::published(std::string_view relative) const {
  if (!publication_) return std::nullopt;
  // App version "1.2.0" with res code 7 gives "1.2.0/7/"; the closing '/' keeps code 7 from
  // matching a path under 70.
  std::string prefix = publication_->appVersion + "/" + std::to_string(publication_->resCode) + "/";
  if (!relative.starts_with(prefix)) return std::nullopt;
  std::string file(relative.substr(prefix.size()));
  // Answered from memory. No published file can clash with it, as the publisher refuses that name.
  if (file == "flist.zip") return HttpAnswer{200, "application/octet-stream", publication_->flistZip};
  // Only what the list names; the bytes are read now, so a file changed after publishing no
  // longer matches its digest (as a broken upload would not).
  if (!publication_->find(file)) return notFound();
  return fileUnder(publication_->folder, file);
}

HttpAnswer ResourceFiles::get(std::string_view rawTarget) const {
  // Cut before decoding, so an encoded '?' or '#' remains part of a file name.
  if (auto q = rawTarget.find_first_of("?#"); q != std::string_view::npos) rawTarget = rawTarget.substr(0, q);
  std::optional<std::string> decoded = decodedPath(rawTarget);
  if (!decoded) return notFound();
  // A view into decoded, as are all the pieces cut from it below; decoded must live until the
  // answer is made.
  std::string_view target = *decoded;
  if (!target.starts_with(kRoot)) return notFound();
  std::string_view rest = target.substr(kRoot.size());
  // Tested before the environment name, so "static" cannot serve as one.
  if (rest.starts_with("static/")) return fileUnder(staticDir_, rest.substr(7));

  size_t slash = rest.find('/');
  if (slash == std::string_view::npos || !isEnvName(rest.substr(0, slash))) return notFound();
  std::string_view path = rest.substr(slash + 1);
  if (path == "info.json") return encoded(infoJson());
  if (path == "login_block_notice.json")
    return HttpAnswer{200, "application/json", data_.server.value("notice", nlohmann::json::object()).dump()};
  if (path.starts_with("data/")) {
    std::string_view name = path.substr(5);
    // Just the current version is served. A name without a proper number gives nullopt, which
    // equals no version.
    if (versionedName(name, "GameConfigs") == data_.dataVersion()) return encoded(data_.gameConfigs.dump());
    if (versionedName(name, "CustDatas") == data_.custVersion()) return encoded(data_.custDatas.dump());
    return notFound();
  }
  if (path.starts_with("res/")) {
    if (auto answer = published(path.substr(4))) return *answer;
    return fileUnder(regengDir_, path.substr(4));
  }
  return notFound();
}

}  // namespace devserver
