#pragma once
// Publishes a folder of files as a hot update: the server list (every file with its md5 digest
// and size) in the list notation the client reads, and that list compressed as "flist.zip".
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct PublishedFile {
  std::string path;  // relative, "/"-separated
  std::string md5;
  std::uint64_t size = 0;
};

struct RegengPublication {
  std::string appVersion;
  int resCode = 0;
  std::string folder;  // absolute; the files are read from it when asked for
  std::vector<PublishedFile> files;
  std::string listText;
  std::string flistZip;

  const PublishedFile* find(const std::string& path) const;
};

// The folder's regular files, sorted by path. Fails with a reason when the folder is missing or
// empty, a file is a link that leads out of the folder, or a file has a name the client refuses
// (the list's own names "flist.zip", "flist.txt" and "RegengInfo.txt" in any case, a segment that
// is not plain, a name without an extension) or the list cannot hold (a quote).
std::optional<RegengPublication> publishRegengFolder(const std::string& folder, const std::string& appVersion,
                                                     int resCode, std::string* error);

// The list text of these files: "return {files = {{file = ..., md5 = ..., size = ...}, ...}}".
std::string regengListText(const std::vector<PublishedFile>& files);

}  // namespace devserver
