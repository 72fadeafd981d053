/*
 * Turns a res/ name into bytes in two separate steps, a lookup and a binary read, each reporting
 * failure as an empty optional.
 */
#include "src/app/utils/PackagedFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include "junqi_source_dir.h"

namespace app {

std::optional<std::string> findPackagedFile(std::string_view relative) {
  std::string rel = "res/" + std::string(relative);
  std::error_code ec;
  // With the error_code overload a failed check counts as not found instead of throwing; a folder
  // of that name is passed over too.
  if (std::filesystem::is_regular_file(rel, ec)) return rel;
#ifdef JUNQI_SOURCE_DIR
  std::string inSource = std::string(JUNQI_SOURCE_DIR) + "/" + rel;
  if (std::filesystem::is_regular_file(inSource, ec)) return inSource;
#endif
  return std::nullopt;
}

std::optional<std::string> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file still yields an empty string, not none.
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace app
