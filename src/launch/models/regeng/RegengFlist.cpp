/*
 * Turns the text of the update's file lists into checked entries and writes the lines of the
 * progress list. Compressed and plain lists pass a size limit, the notation parser and then
 * checked(), which tries out flistFiles and keeps the table only if each entry is acceptable. The
 * progress list takes its own way in, since its text has no closing brace until readProgressList
 * adds one. Failures come back as nullopt, so a caller never gets part of a list.
 */
#include "src/launch/models/regeng/RegengFlist.h"

#include <cmath>

#include "engine/crypto/Inflate.h"
#include "engine/platform/FileUtils.h"

namespace launch::regeng {
namespace {

// Folds ASCII letters only and ignores the locale, so the comparison with reserved names gives the
// same answer on every device.
char lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool isReserved(std::string_view segment) {
  return equalsIgnoringCase(segment, kFlistZip) || equalsIgnoringCase(segment, kFlistTxt) ||
         equalsIgnoringCase(segment, kRegengInfo);
}

// Only the part after the last dot counts: "a.tar.gz" is judged by "gz", while "a." and "a.b-c"
// fail.
bool hasExtension(std::string_view name) {
  size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot + 1 == name.size()) return false;
  for (char ch : name.substr(dot + 1)) {
    bool alnum = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
    if (!alnum) return false;
  }
  return true;
}

std::optional<FlistEntry> entryOf(const ListValue& v, bool needSizeCheck) {
  if (!v.is_object()) return std::nullopt;
  auto file = v.find("file");
  auto md5 = v.find("md5");
  if (file == v.end() || md5 == v.end() || !file->is_string() || !md5->is_string()) return std::nullopt;
  FlistEntry e{file->get<std::string>(), md5->get<std::string>(), 0};
  if (!isUpdatePath(e.file) || !isMd5Hex(e.md5)) return std::nullopt;
  // Only lists with a `files` member carry sizes to check; progress entries keep size 0. A missing
  // size is accepted as 0, but one of the wrong type rejects the entry.
  if (needSizeCheck) {
    if (auto size = v.find("size"); size != v.end()) {
      if (size->is_number_unsigned() || size->is_number_integer()) {
        // Also catches unsigned values beyond the signed range, which turn negative when
        // converted: 18446744073709551615 reads as -1.
        if (size->get<std::int64_t>() < 0) return std::nullopt;
        e.size = size->get<std::int64_t>();
      } else if (size->is_number_float()) {
        double d = size->get<double>();
        // Written as !(d >= 0) so that NaN is refused too. The upper bound keeps the cast within
        // int64; fractions are cut off, so 12.7 becomes 12.
        if (!(d >= 0) || d > 9.0e15) return std::nullopt;
        e.size = static_cast<std::int64_t>(d);
      } else {
        return std::nullopt;
      }
    }
  }
  return e;
}

std::optional<std::vector<FlistEntry>> entriesOf(const ListValue& list, bool needSizeCheck) {
  if (!list.is_array()) return std::nullopt;
  std::vector<FlistEntry> out;
  out.reserve(list.size());
  for (const auto& v : list) {
    auto e = entryOf(v, needSizeCheck);
    if (!e) return std::nullopt;
    out.push_back(std::move(*e));
  }
  return out;
}

// The entries built for the check are dropped and the table is passed on, so callers run
// flistFiles again to get them.
std::optional<ListValue> checked(std::optional<ListValue> table) {
  if (!table || !flistFiles(*table)) return std::nullopt;
  return table;
}

}  // namespace

bool isUpdatePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || !engine::isSafeRelativePath(path)) return false;
  // The length 3 is given explicitly because the set contains a NUL, at which a plain literal
  // would end.
  if (path.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos) return false;
  size_t start = 0;
  std::string_view segment;
  // Walks the segments between slashes: "res/a.png" checks "res", then "a.png". "res//a.png" and
  // "res/" fail on an empty segment. Reserved names are refused at every depth, and the last
  // segment is left in place for the extension check.
  while (true) {
    size_t end = path.find('/', start);
    segment = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (segment.empty() || segment == "." || segment == ".." || isReserved(segment)) return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return hasExtension(segment);
}

// Upper-case digits are refused, so checksums in a list have one spelling and can be compared as
// plain text.
bool isMd5Hex(std::string_view text) {
  if (text.size() != 32) return false;
  for (char ch : text)
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  return true;
}

std::optional<std::vector<FlistEntry>> flistFiles(const ListValue& table) {
  if (!table.is_object()) return std::nullopt;
  auto files = table.find("files");
  if (files == table.end()) return std::nullopt;
  return entriesOf(*files, true);
}

std::optional<ListValue> readCompressedFlist(std::string_view bytes) {
  // The limit is given to the inflater, so a small input cannot expand without bound before it is
  // parsed.
  auto text = engine::zlibInflate(bytes, kMaxListBytes);
  if (!text) return std::nullopt;
  return checked(parseListNotation(*text));
}

std::optional<ListValue> readPlainFlist(std::string_view text) {
  if (text.size() > kMaxListBytes) return std::nullopt;
  return checked(parseListNotation(text));
}

Md5Map md5Map(const std::vector<FlistEntry>& entries) {
  Md5Map map;
  // When a file is listed twice the later entry wins, which suits a list that is only appended to.
  for (const auto& e : entries) map.insert_or_assign(e.file, e.md5);
  return map;
}

// Starts with a newline, so it can be appended straight after kProgressHead or an earlier line,
// and ends with a comma, so another can follow.
std::string progressLine(std::string_view file, std::string_view md5) {
  std::string line = "\n\t{file=\"";
  line += file;
  line += "\", md5=\"";
  line += md5;
  line += "\"},";
  return line;
}

std::optional<std::vector<FlistEntry>> readProgressList(std::string_view text) {
  if (text.size() > kMaxListBytes) return std::nullopt;
  std::string closed(text);
  // Supplies the end the file on disk lacks: the head, its lines, then "}" and a return statement
  // form one complete table. The entries sit directly in that table, not under `files`.
  closed += "\n}\nreturn flist";
  auto table = parseListNotation(closed);
  if (!table) return std::nullopt;
  return entriesOf(*table, false);
}

}  // namespace launch::regeng
