/*
 * Gives the launcher free functions that mostly hand their work to the engine's file, codec, HTTP
 * and layout services, after argument checks that turn unusable input into an empty optional or
 * null. Version texts go through one splitter shared by the code and the comparison, so both see
 * the same parts. The weighted choice turns a JSON object into capped whole weights, draws a
 * number up to their total and walks the running sum. Its generator and replaceable source are
 * function-local statics that live across calls; a draw asks an installed source first.
 */
#include "src/launch/utils/LaunchUtils.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <random>

#include "engine/crypto/ByteTransform.h"
#include "engine/crypto/Inflate.h"
#include "engine/crypto/Md5.h"
#include "engine/layout/LayoutLoader.h"
#include "src/launch/utils/ListNotation.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "src/app/utils/Utc8Time.h"
#include "src/app/utils/bridge/HostActions.h"

namespace launch::LaunchUtils {
namespace {

// The shift gives 67108864 bytes. The limit is passed to the inflater, so a small stream cannot
// expand without bound.
constexpr std::size_t kMaxInflated = std::size_t{64} << 20;

engine::FileUtils& files() { return engine::FileUtils::getInstance(); }

// Succeeds when the whole text is one signed decimal number: "12" and "-3" pass, while "", "+5",
// "12a" and values beyond 64 bits give none.
std::optional<std::int64_t> wholeNumber(std::string_view text) {
  std::int64_t n = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return n;
}

struct Part {
  std::int64_t value = 0;
  bool letter = false;
};

// Yields at least one part, even for an empty text. "1.b2" becomes 1 and then 98 with the letter
// flag, since only the first byte "b" counts; "1." becomes 1 and 0.
std::vector<Part> versionParts(std::string_view version) {
  std::vector<Part> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = version.find('.', start);
    // At the last piece the length is npos, which substr cuts to the rest of the text.
    std::string_view piece = version.substr(start, dot == std::string_view::npos ? dot : dot - start);
    Part p;
    if (auto n = wholeNumber(piece)) {
      p.value = *n;
    } else if (!piece.empty()) {
      p.value = static_cast<unsigned char>(piece.front());
      p.letter = true;
    }
    parts.push_back(p);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::mt19937_64& engineRng() {
  static std::mt19937_64 rng{std::random_device{}()};
  return rng;
}

RandomSource& installedSource() {
  static RandomSource source;
  return source;
}

std::int64_t draw(std::int64_t total) {
  // The clamp holds an installed source to 1..total, which the search in getRandomWithWeightMap
  // relies on to find an entry. Callers must pass a total of at least 1, or both bounds here would
  // be reversed.
  if (auto& source = installedSource()) return std::clamp<std::int64_t>(source(total), 1, total);
  std::uniform_int_distribution<std::int64_t> pick(1, total);
  return pick(engineRng());
}

}  // namespace

std::optional<std::string> readFile(std::string_view name) {
  if (name.empty() || !files().isFileExist(name)) return std::nullopt;
  return files().getDataFromFile(name);
}

bool isFileExists(std::string_view path) { return !path.empty() && files().isFileExist(path); }

bool createDirectory(const std::string& path) {
  return files().isDirectoryExist(path) || files().createDirectory(path);
}

void removeDirectory(const std::string& path) { files().removeDirectory(path); }

WriteResult writeFile(const std::string& path, std::string_view bytes) {
  return {files().writeDataToFile(bytes, path), std::nullopt};
}

WriteResult appendToFile(const std::string& path, std::string_view bytes) {
  return {files().appendToFile(bytes, path), std::nullopt};
}

std::optional<std::string> getFilenameFromFullpath(std::string_view path) {
  std::size_t slash = path.rfind('/');
  // A slash at index 0 leaves an empty folder part, so "/c.json" gives none just as "c.json" does.
  if (slash == std::string_view::npos || slash == 0) return std::nullopt;
  std::string_view name = path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  // Only the last extension is looked at: "a/b.tar.gz" is tested for "gz". A name ending in a dot
  // has nothing to test and gives none.
  if (dot == std::string_view::npos || dot + 1 == name.size()) return std::nullopt;
  for (char c : name.substr(dot + 1)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return std::nullopt;
  }
  return std::string(name);
}

std::optional<engine::net::HttpRequestId> createHTTPRequest(HttpCallback callback, std::string url,
                                                            std::string_view method, HttpOptions options) {
  // The match is case-sensitive, and a refused method returns before the callback is handed on, so
  // the callback never runs for it.
  if (method != "GET" && method != "POST") return std::nullopt;
  engine::net::HttpRequest request;
  request.method = std::string(method);
  request.url = std::move(url);
  request.headers = std::move(options.headers);
  request.body = std::move(options.body);
  // The callback is moved into the closure because this function returns without waiting for the
  // reply. An empty callback is allowed and makes the reply go unheard.
  return engine::net::httpSend(std::move(request), [cb = std::move(callback)](const engine::net::HttpResponse& r) {
    if (cb) cb(r);
  });
}

std::optional<std::string> unzip(std::string_view bytes) { return engine::zlibInflate(bytes, kMaxInflated); }

std::string tableToString(const Value& table, std::string_view name) { return writeListNotation(table, name); }

std::string md5(std::string_view text) { return engine::md5Hex(text); }

std::optional<std::string> decodeByteData(std::optional<std::string_view> data,
                                          std::optional<std::string_view> key) {
  // Absence alone is turned away here; present but empty views go on to the decoder.
  if (!data || !key) return std::nullopt;
  return engine::keyedByteDecode(*data, *key);
}

std::shared_ptr<engine::Node> getCcsViewByName(std::string_view name) {
  if (name.empty()) return nullptr;
  return engine::LayoutLoader::getInstance().load(name).root;
}

VersionCode versionToCode(std::string_view version) {
  VersionCode result;
  // Unsigned, so that a text of many or huge parts wraps instead of overflowing.
  std::uint64_t code = 0;
  for (const Part& p : versionParts(version)) {
    // "1.2.3" runs 1, 102, 10203. Each part has two decimal digits of room, so codes order like
    // versions only while later parts stay within 0 to 99: "1.100" and "2.0" both give 200.
    code = code * 100 + static_cast<std::uint64_t>(p.value);
    result.letters = result.letters || p.letter;
  }
  result.code = static_cast<std::int64_t>(code);
  return result;
}

std::optional<int> compareVersion(std::string_view a, std::string_view b) {
  std::vector<Part> pa = versionParts(a), pb = versionParts(b);
  auto hasLetters = [](const std::vector<Part>& parts) {
    return std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.letter; });
  };
  // A letter part holds a byte code, which cannot be ranked against a real number, so "1.a" and
  // "1.2" have no order.
  if (hasLetters(pa) != hasLetters(pb)) return std::nullopt;
  const std::size_t n = std::max(pa.size(), pb.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Padding with 0 makes "1.2" equal to "1.2.0". Parts compare as numbers, so "1.10" is above
    // "1.9".
    std::int64_t x = i < pa.size() ? pa[i].value : 0;
    std::int64_t y = i < pb.size() ? pb[i].value : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::int64_t GetTimeDiff() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is seconds east of UTC, daylight saving included. A device at UTC+9 gives 28800 -
  // 32400 = -3600.
  return app::utc8::kZoneSeconds - static_cast<std::int64_t>(local.tm_gmtoff);
}

std::int64_t getDeltaDay(std::int64_t a, std::int64_t b) {
  return app::utc8::dayNumber(a) - app::utc8::dayNumber(b);
}

std::string dateString(std::int64_t seconds) { return app::utc8::format("%Y-%m-%d %H:%M:%S", seconds); }

std::int64_t deviceTime() { return static_cast<std::int64_t>(std::time(nullptr)); }

bool tryCatch(const std::function<void()>& fn, const std::function<void(std::string_view)>& handler) {
  try {
    if (fn) fn();
    return true;
  } catch (const std::exception& e) {
    // The text belongs to the exception, so the handler must copy it to keep it. An exception
    // thrown by the handler itself is not caught here.
    if (handler) handler(e.what());
  } catch (...) {
    if (handler) handler("unknown error");
  }
  return false;
}

Value jsonDecode(std::optional<std::string_view> text, Value fallback) {
  if (!text || text->empty()) return fallback;
  // The last argument turns parse exceptions off, and bad text yields a discarded value instead.
  // The text "null" is valid JSON, so it returns null and not the fallback.
  Value v = Value::parse(*text, nullptr, false);
  return v.is_discarded() ? fallback : v;
}

std::optional<std::string> getRandomWithWeightMap(const Value& map) {
  if (!map.is_object() || map.empty()) return std::nullopt;
  // Weights are capped so that their total cannot overflow.
  constexpr std::int64_t kMaxWeight = std::int64_t{1} << 40;
  std::vector<std::pair<std::string, std::int64_t>> entries;
  bool numericKeys = true;
  for (auto it = map.begin(); it != map.end(); ++it) {
    std::int64_t w = 0;
    // The unsigned test must come first, because is_number_integer is also true for unsigned
    // values. Capping before the cast keeps a huge weight from turning negative.
    if (it.value().is_number_unsigned()) {
      w = static_cast<std::int64_t>(std::min<std::uint64_t>(it.value().get<std::uint64_t>(), kMaxWeight));
    } else if (it.value().is_number_integer()) {
      w = it.value().get<std::int64_t>();
    } else if (it.value().is_number_float()) {
      const double d = it.value().get<double>();
      // Fractions are cut off, so 2.9 counts 2 and 0.5 counts 0. NaN fails the comparison and
      // counts 0, and the cap comes before the cast because converting an out-of-range double is
      // undefined.
      w = d >= 1 ? static_cast<std::int64_t>(std::min<double>(d, static_cast<double>(kMaxWeight))) : 0;
    }
    entries.emplace_back(it.key(), std::clamp<std::int64_t>(w, 0, kMaxWeight));
    numericKeys = numericKeys && wholeNumber(it.key()).has_value();
  }
  // One non-numeric key keeps the whole map in its own order. Otherwise "9" comes before "10", and
  // the comparator may dereference freely since every key has parsed.
  if (numericKeys) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& x, const auto& y) { return *wholeNumber(x.first) < *wholeNumber(y.first); });
  }
  std::int64_t total = 0;
  for (const auto& e : entries) total += e.second;
  if (total <= 0) return std::nullopt;
  const std::int64_t r = draw(total);
  std::int64_t sum = 0;
  for (const auto& e : entries) {
    sum += e.second;
    // Weights a = 2 and b = 3 total 5: r of 1 or 2 gives a, 3 to 5 gives b. A weight of 0 does not
    // raise the sum, so its key is never the first to reach r.
    if (sum >= r) return e.first;
  }
  return std::nullopt;
}

void setRandomSource(RandomSource source) { installedSource() = std::move(source); }

// Reseeds the built-in generator only; draws ignore it while an installed source is in place.
void seedRandom(std::uint64_t seed) { engineRng().seed(seed); }

void exit() {
  app::hostActions().exitProcess();
}

}  // namespace launch::LaunchUtils
