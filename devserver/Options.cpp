/*
 * Turns the command line into ServerOptions and holds the matching help text. parseOptions walks
 * the arguments once and fills a local ServerOptions, with parseNumber checking the numeric
 * values. The first bad argument returns at once with an error text. The options are handed over
 * only at the very end, so a result that holds them has passed each check, including the one
 * between --memory and --data.
 */
#include "devserver/Options.h"

#include <charconv>
#include <string_view>

namespace devserver {
namespace {

// Accepts text only if it is a number to its last character and within lo and hi, both included:
// "80x", "" and " 80" fail. For a uint16_t, 70000 already fails in from_chars. out is written only
// on success, so a default survives a refusal.
template <typename T>
bool parseNumber(std::string_view text, T& out, T lo, T hi) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < lo || value > hi) return false;
  out = value;
  return true;
}

}  // namespace

std::string usageText() {
  // The defaults named here repeat those in ServerOptions, such as 1.0 and 100002; change both
  // together.
  return "junqi-devserver [options]\n"
         "  --http-port N        resource server port (0: any free port)\n"
         "  --ws-port N          game server port (0: any free port)\n"
         "  --data FILE          SQLite state file\n"
         "  --memory             keep state in memory only\n"
         "  --keys FILE          keys file (default: $JUNQI_KEYS_FILE or res/settings/keys.json)\n"
         "  --tables DIR         packaged tables and amounts (default: devserver/data)\n"
         "  --regeng-dir DIR     hot-update lists and files, as <app version>/<res code>/...\n"
         "  --static-dir DIR     pictures and videos\n"
         "  --publish DIR        publish the files of DIR as a hot update (list with digests and sizes)\n"
         "  --publish-app VER    app version of that update (default 1.0)\n"
         "  --publish-code N     res code of that update, offered in info.json (default 100002)\n"
         "  --drop-after N       close each connection after N frames\n"
         "  --delay-ms MS        delay every reply\n"
         "  --force-code NAME=CODE  answer request NAME with CODE (repeatable)\n"
         "The chosen ports are printed on stdout as one JSON line.\n";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult result;
  ServerOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i onto the value, so the loop does not read it as an option. The next argument is
    // taken as it is, even if it begins with "--".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (arg == "--help" || arg == "-h") {
      // Returns with neither options nor error, so the caller must look at help too. Later
      // arguments are not examined.
      result.help = true;
      return result;
    } else if (arg == "--memory") {
      options.memory = true;
    } else if (arg == "--http-port" || arg == "--ws-port") {
      uint16_t port = 0;
      if (!value(v) || !parseNumber<uint16_t>(v, port, 0, 65535)) {
        result.error = arg + " needs a port number";
        return result;
      }
      (arg == "--http-port" ? options.httpPort : options.wsPort) = port;
    } else if (arg == "--data" || arg == "--keys" || arg == "--tables" || arg == "--regeng-dir" ||
               arg == "--static-dir" || arg == "--publish" || arg == "--publish-app") {
      if (!value(v) || v.empty()) {
        result.error = arg + " needs a path";
        return result;
      }
      // The last else stands for --static-dir: an option added to the condition above without its
      // own branch would end up there.
      if (arg == "--data") options.dataFile = v;
      else if (arg == "--keys") options.keysFile = v;
      else if (arg == "--tables") options.tablesDir = v;
      else if (arg == "--regeng-dir") options.regengDir = v;
      else if (arg == "--publish") options.publishDir = v;
      else if (arg == "--publish-app") options.publishAppVersion = v;
      else options.staticDir = v;
    } else if (arg == "--drop-after" || arg == "--delay-ms") {
      int n = 0;
      if (!value(v) || !parseNumber<int>(v, n, 0, 1000000)) {
        result.error = arg + " needs a number";
        return result;
      }
      (arg == "--drop-after" ? options.dropAfterFrames : options.delayMs) = n;
    } else if (arg == "--publish-code") {
      if (!value(v) || !parseNumber<int>(v, options.publishResCode, 1, 2000000000)) {
        result.error = "--publish-code needs a res code above 0";
        return result;
      }
    } else if (arg == "--force-code") {
      int code = 0;
      // Stays npos when the value is missing, so that case and a missing '=' share one error.
      // "Login=-3" splits at 5 into Login and -3; "=3" and "Login=" are refused. A repeated name
      // keeps its last code.
      size_t eq = std::string::npos;
      if (value(v)) eq = v.find('=');
      if (eq == std::string::npos || eq == 0 ||
          !parseNumber<int>(std::string_view(v).substr(eq + 1), code, -1000000, 1000000)) {
        result.error = "--force-code needs NAME=CODE";
        return result;
      }
      options.forcedCodes[v.substr(0, eq)] = code;
    } else {
      result.error = "unknown option " + arg;
      return result;
    }
  }
  if (options.memory && !options.dataFile.empty()) {
    result.error = "--memory and --data exclude each other";
    return result;
  }
  // With neither option given, state lives in memory. From here on, either memory is true or
  // dataFile is set, not both.
  if (!options.memory && options.dataFile.empty()) options.memory = true;
  result.options = std::move(options);
  return result;
}

}  // namespace devserver
