#pragma once
// The hot update's file lists: the server list and the packaged list (compressed), the installed
// list and the append-only progress list. Every list is checked whole: one entry with a name the
// update must not use makes the whole list unreadable.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/launch/utils/ListNotation.h"

namespace launch::regeng {

struct FlistEntry {
  std::string file;
  std::string md5;
  std::int64_t size = 0;
};

using Md5Map = std::map<std::string, std::string, std::less<>>;

// The names at the top of the two folders that belong to the engine.
inline constexpr std::string_view kFlistZip = "flist.zip";
inline constexpr std::string_view kFlistTxt = "flist.txt";
inline constexpr std::string_view kRegengInfo = "RegengInfo.txt";

// An inflated list larger than this is not a list of ours.
inline constexpr std::size_t kMaxListBytes = std::size_t{16} << 20;

// A relative "/"-separated path of plain segments ending in a file name with an extension; no
// backslash, colon or NUL, no segment that is one of the engine's names in any case.
bool isUpdatePath(std::string_view path);
bool isMd5Hex(std::string_view text);

// The entries of a list's `files`; none when the table has no such list or one entry is bad.
std::optional<std::vector<FlistEntry>> flistFiles(const ListValue& table);
// A compressed list (server or packaged): inflated, parsed and checked. None when any step fails.
std::optional<ListValue> readCompressedFlist(std::string_view bytes);
// The installed list (not compressed), checked the same way.
std::optional<ListValue> readPlainFlist(std::string_view text);

Md5Map md5Map(const std::vector<FlistEntry>& entries);

// The progress list: its first line, one line per verified file, and the reader that closes the
// text before parsing it.
inline constexpr std::string_view kProgressHead = "local flist = {";
std::string progressLine(std::string_view file, std::string_view md5);
std::optional<std::vector<FlistEntry>> readProgressList(std::string_view text);

}  // namespace launch::regeng
