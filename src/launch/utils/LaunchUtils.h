#pragma once
// The launcher's toolbox: files, one-shot HTTP requests, zlib, md5, layouts by name, version
// codes, dates at UTC+8, protected calls, JSON with a fallback, weighted choice and the decoding
// of the resource server's data files. It keeps no state but the random source.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/net/HttpClient.h"

namespace engine {
class Node;
}

namespace launch::LaunchUtils {

using Value = nlohmann::ordered_json;

// ---- Files ----
// The whole file, found through the search paths; none when there is no such file.
std::optional<std::string> readFile(std::string_view name);
bool isFileExists(std::string_view path);
// True when the folder exists already or was made (with its parents).
bool createDirectory(const std::string& path);
void removeDirectory(const std::string& path);
struct WriteResult {
  bool ok = false;
  std::optional<std::string> error;  // the system's reason, when it gave one
  explicit operator bool() const { return ok; }
};
// Replaces the file with the bytes (atomically: a killed write leaves the old file).
WriteResult writeFile(const std::string& path, std::string_view bytes);
WriteResult appendToFile(const std::string& path, std::string_view bytes);
// "a/b/c.json" gives "c.json"; none without a folder part or without an extension of letters
// and digits.
std::optional<std::string> getFilenameFromFullpath(std::string_view path);

// ---- HTTP ----
using HttpCallback = std::function<void(const engine::net::HttpResponse& reply)>;
struct HttpOptions {
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};
// Sends at once; the callback runs exactly once, also on failure (status other than 200). Only
// "GET" and "POST" are sent; any other method sends nothing and gives none.
std::optional<engine::net::HttpRequestId> createHTTPRequest(HttpCallback callback, std::string url,
                                                            std::string_view method = "GET",
                                                            HttpOptions options = {});

// ---- Codecs ----
// One whole zlib stream; none when damaged (or beyond 64 MiB inflated).
std::optional<std::string> unzip(std::string_view bytes);
// 32 lower-case hexadecimal digits.
std::string md5(std::string_view text);
// Undoes the keyed byte transform of the resource server's data files: byte j less key byte
// (j mod key length), modulo 256. None when the data or the key is absent.
std::optional<std::string> decodeByteData(std::optional<std::string_view> data,
                                          std::optional<std::string_view> key);

// ---- Layouts ----
// The root of the layout of that name, or null (missing, malformed, or no name).
std::shared_ptr<engine::Node> getCcsViewByName(std::string_view name);

// ---- Versions ----
struct VersionCode {
  std::int64_t code = 0;
  bool letters = false;  // some part was not a number and counted by its first character
};
// Parts cut at "."; code = code * 100 + part. A part that is not a number counts the byte code
// of its first character and sets the flag; an empty part counts 0.
VersionCode versionToCode(std::string_view version);
// Part by part, a missing part counting 0: negative, 0 or positive as a is below, equal to or
// above b. None when one text has letter parts and the other has not.
std::optional<int> compareVersion(std::string_view a, std::string_view b);

// ---- Time (seconds since the epoch) ----
// 28800 less the device's present offset from UTC: the shift that makes a local rendering show
// UTC+8.
std::int64_t GetTimeDiff();
// UTC+8 days from b's day to a's day.
std::int64_t getDeltaDay(std::int64_t a, std::int64_t b);
// "%Y-%m-%d %H:%M:%S" at UTC+8, whatever the device's zone.
std::string dateString(std::int64_t seconds = 0);
// The device clock in whole seconds.
std::int64_t deviceTime();

// ---- Calls and data ----
// Runs fn; an exception goes to the handler (its text) and no further. False when fn threw.
bool tryCatch(const std::function<void()>& fn,
              const std::function<void(std::string_view error)>& handler = {});
// The decoded value; the fallback when the text is missing, empty or not JSON.
Value jsonDecode(std::optional<std::string_view> text, Value fallback = nullptr);

// A key drawn with probability weight / total: r from 1 to the total, the first key whose
// running sum reaches r. Keys in the map's order (numeric text keys ascending). Non-numeric
// and negative weights count 0. None for a missing, empty or all-zero map.
std::optional<std::string> getRandomWithWeightMap(const Value& map);
// The source of r: a whole number from 1 to total. Seeded from the system at the first draw;
// tests install their own (empty restores the default).
using RandomSource = std::function<std::int64_t(std::int64_t total)>;
void setRandomSource(RandomSource source);
void seedRandom(std::uint64_t seed);

// Ends the engine's main loop and, on the desktop, the process.
void exit();

}  // namespace launch::LaunchUtils
