// Publishing a folder as a hot update, on folders the input builds: files of any name and
// content, folders, and links to files and folders inside and outside it. A publication that
// succeeds must be readable by the client (the compressed list gives back every file with its
// digest and size), and serving it must never hand out a byte from outside the folder.
//
// Each input line is one entry: "f <path>\t<content>" a file, "l <path>\t<target>" a link (a
// target beginning with "!" points outside), anything else a folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "devserver/RegengPublisher.h"
#include "devserver/ResourceFiles.h"
#include "engine/crypto/Md5.h"
#include "fuzz/FuzzServer.h"
#include "src/launch/models/regeng/RegengFlist.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSecret = "OUTSIDE-THE-PUBLISHED-FOLDER";

const fs::path& base() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("junqi-fuzz-publish-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d / "outside" / "folder");
    std::ofstream(d / "outside" / "secret.json", std::ios::binary) << kSecret;
    std::ofstream(d / "outside" / "folder" / "secret.json", std::ios::binary) << kSecret;
    static fs::path made = d;
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(made, ec);
    });
    return d;
  }();
  return dir;
}

// A path the input names, kept inside the folder being built (a name may still hold any byte).
bool insideName(std::string_view path) {
  if (path.empty() || path.size() > 120 || path.front() == '/') return false;
  for (std::size_t at = 0; at <= path.size();) {
    std::size_t end = std::min(path.find('/', at), path.size());
    std::string_view seg = path.substr(at, end - at);
    if (seg == "." || seg == ".." || seg.find('\0') != std::string_view::npos) return false;
    at = end + 1;
  }
  return true;
}

void build(const fs::path& root, std::string_view text) {
  std::error_code ec;
  int entries = 0;
  while (!text.empty() && entries++ < 16) {
    std::size_t cut = text.find('\n');
    std::string_view line = text.substr(0, cut);
    text = cut == std::string_view::npos ? std::string_view() : text.substr(cut + 1);
    if (line.size() < 3) continue;
    const char kind = line[0];
    line.remove_prefix(2);
    std::size_t space = line.find('\t');
    std::string_view path = line.substr(0, space);
    std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    if (!insideName(path)) continue;
    const fs::path at = root / std::string(path);
    fs::create_directories(at.parent_path(), ec);
    if (kind == 'f') {
      std::ofstream(at, std::ios::binary) << rest;
    } else if (kind == 'l') {
      fs::path target = !rest.empty() && rest.front() == '!'
                            ? base() / "outside" / (rest.size() > 1 && rest[1] == 'd' ? "folder" : "secret.json")
                            : fs::path(std::string(rest));
      fs::create_symlink(target, at, ec);
    } else {
      fs::create_directories(at, ec);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  (void)fuzzServer();  // quiet logs
  // The marker may only come from outside: an input that writes it into a file proves nothing.
  if (std::string_view(reinterpret_cast<const char*>(data), size).find(kSecret) != std::string_view::npos) return 0;
  const fs::path root = base() / "update";
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root, ec);
  build(root, std::string_view(reinterpret_cast<const char*>(data), size));

  std::string error;
  if (!fuzzServer().publishRegeng(root.string(), "1.0", 100002, &error)) return 0;
  const devserver::ResourceFiles& files = fuzzServer().files();
  const devserver::RegengPublication* publication = files.publication();
  if (!publication) std::abort();
  if (publication->files.empty()) std::abort();

  // The client reads back exactly what was published.
  auto table = launch::regeng::readCompressedFlist(publication->flistZip);
  if (!table) std::abort();
  auto listed = launch::regeng::flistFiles(*table);
  if (!listed || listed->size() != publication->files.size()) std::abort();
  for (std::size_t i = 0; i < listed->size(); ++i) {
    const auto& file = publication->files[i];
    if ((*listed)[i].file != file.path || (*listed)[i].md5 != file.md5 ||
        (*listed)[i].size != static_cast<std::int64_t>(file.size))
      std::abort();
  }

  // Served: what the list names, with its digest, and nothing from outside.
  for (const auto& file : publication->files) {
    // A raw '?' or '#' ends the path of a target: such a name is reached only encoded.
    if (file.path.find_first_of("?#") != std::string::npos) continue;
    devserver::HttpAnswer answer = files.get(std::string(devserver::ResourceFiles::kRoot) + "dev/res/1.0/100002/" + file.path);
    if (answer.body.find(kSecret) != std::string::npos) std::abort();
    if (answer.status == 200 && engine::md5Hex(answer.body) != file.md5) std::abort();
  }
  return 0;
}
