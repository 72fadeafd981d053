/*
 * Takes the process from its first step to a running launcher. boot() installs the error hook and
 * then runs start(), which sets up the display, builds the search order, judges the installed hot
 * update and hands over. The order matters: the launcher finds its files through the finished
 * paths, and a hot update must be accepted or deleted before the launcher loads anything. Results
 * pass on through app::launchGlobals(), which receives the hot-update path and, for an accepted
 * update, its res version.
 */
#include "src/disableUpdate/main.h"

#include <charconv>
#include <exception>

#include "engine/base/CallbackGuard.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "src/app/AppToLaunch.h"
#include "src/app/DebugTrace.h"
#include "src/disableUpdate/VersionConfig.h"
#include "src/disableUpdate/config.h"
#include "src/launch/LaunchMain.h"

namespace boot {
namespace {

std::function<void()>& launcherEntry() {
  static std::function<void()> entry;
  return entry;
}

// Apple builds answer "mac", so initPath adds the 64-bit folders there and on no other platform.
std::string_view platformName() {
#if defined(__ANDROID__)
  return "android";
#elif defined(__APPLE__)
  return "mac";
#else
  return "other";
#endif
}

// Narrows the view without copying, so the result points into the caller's text and lasts no
// longer than that text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) s.remove_suffix(1);
  return s;
}

}  // namespace

engine::ResolutionPolicy fitPolicyFor(engine::Size frame) {
  // The height test runs first, so a zero height never divides and ends in FixedWidth, as does a
  // ratio exactly equal to kFixedHeightRatio.
  if (frame.height > 0 && static_cast<double>(frame.width) / frame.height > kFixedHeightRatio)
    return engine::ResolutionPolicy::FixedHeight;
  return engine::ResolutionPolicy::FixedWidth;
}

void addPath(const std::string& folder, bool front) {
  engine::FileUtils::getInstance().addSearchPath(folder, front);
}

std::string getRegengDirectory() {
  return engine::FileUtils::getInstance().getWritablePath() + std::string(kRegengFolder);
}

std::string getRegengVersionPath() { return getRegengDirectory() + std::string(kRegengInfoFile); }

bool is64Bit(std::string_view platform, bool host64Bit) {
  return platform == "mac" || (platform == "ios" && host64Bit);
}

// The resulting order, first searched first (the 64-bit folders only where they apply):
//   R/res/64bit/, R/src/64bit/, res/64bit/, src/64bit/,
//   R/res/audio/ogg/, R/res/audio/mp3/, R/res/, R/src/, R, W, audio/ogg/, audio/mp3/,
//   the folders searched before, then the package's resource root.
// The resource root is the package's "res/" folder and is searched last, where the packaged
// "res/" stands; the package has no "src/" folder, since no program code is looked up by name.
void initPath() {
  auto& files = engine::FileUtils::getInstance();
  const std::string packagedRes = files.getDefaultResourceRootPath();
  // Sounds are named without their format folder.
  files.addSearchPath(packagedRes + "audio/mp3/", true);
  // Each call puts its folder ahead of the earlier ones, so the calls run in reverse of the search
  // order: ogg, added after mp3, is searched before it.
  files.addSearchPath(packagedRes + "audio/ogg/", true);
  const std::string w = files.getWritablePath();
  const std::string r = w + std::string(kRegengFolder);
  addPath(w, true);
  addPath(r, true);
  addPath(r + "src/", true);
  addPath(r + "res/", true);
  files.addSearchPath(r + "res/audio/mp3/", true);
  files.addSearchPath(r + "res/audio/ogg/", true);
  if (is64Bit(platformName())) {
    addPath(packagedRes + "64bit/", true);
    addPath(r + "src/64bit/", true);
    addPath(r + "res/64bit/", true);
  }
  files.createDirectory(w);
  app::launchGlobals().regengPath = r;
}

std::pair<std::optional<std::string>, long long> parseRegengInfo(std::string_view text) {
  // For "1.2.0, 15 ,x" the comma is at 5, so app is "1.2.0", res is trimmed to "15" and the result
  // is ("1.2.0", 15).
  const size_t comma = text.find(',');
  if (text.empty() || comma == std::string_view::npos) return {std::nullopt, 0};
  std::string_view app = text.substr(0, comma);
  std::string_view rest = text.substr(comma + 1);
  std::string_view res = trim(rest.substr(0, rest.find(',')));
  long long value = 0;
  auto [end, ec] = std::from_chars(res.data(), res.data() + res.size(), value);
  // The whole field must be consumed, so "15a" is refused because parsing stops at the "a"; a
  // number too large for long long is refused through ec.
  if (res.empty() || ec != std::errc() || end != res.data() + res.size()) return {std::nullopt, 0};
  return {std::string(app), value};
}

std::pair<std::optional<std::string>, long long> getRegengVersion() {
  auto& files = engine::FileUtils::getInstance();
  std::optional<std::string> text = files.getDataFromFile(getRegengVersionPath());
  if (!text) return {std::nullopt, 0};
  return parseRegengInfo(*text);
}

void checkRegengVersion() {
  auto [appVersion, resVersion] = getRegengVersion();
  const auto& globals = app::launchGlobals();
  // The test for a missing version comes first, which keeps the dereference valid. App versions
  // must match character for character, and a res version equal to the packaged one also leads to
  // removal.
  if (!appVersion || *appVersion != globals.appVersion || resVersion <= kPackagedResVersion) {
    auto& files = engine::FileUtils::getInstance();
    if (files.isDirectoryExist(getRegengDirectory())) files.removeDirectory(getRegengDirectory());
    return;
  }
  app::launchGlobals().resVersion = static_cast<int>(resVersion);
}

void setLauncherEntry(std::function<void()> entry) { launcherEntry() = std::move(entry); }

void startLaunch() {
  if (launcherEntry()) {
    launcherEntry()();
    return;
  }
  // The qualifier is needed: a plain startLaunch() here would name this function and recurse.
  launch::startLaunch();
}

void start() {
  auto& director = engine::Director::getInstance();
  director.setAnimationInterval(kFrameInterval);
  director.setDesignResolutionSize({static_cast<float>(DESIGN_WIDTH), static_cast<float>(DESIGN_HEIGHT)},
                                   fitPolicyFor(director.getFrameSize()));
  initPath();
  checkRegengVersion();
  startLaunch();
}

std::string G_TRACKBACK(std::string_view message) { return app::debugTrace(message); }

bool boot() {
  // Errors in later callbacks (timers, touches, network) reach the same hook.
  engine::setCallbackErrorHandler([](std::string_view where, std::string_view what) {
    G_TRACKBACK(std::string(where) + ": " + std::string(what));
  });
  try {
    start();
    // True means only that start() returned without throwing; the launch goes on in later
    // callbacks.
    return true;
  } catch (const std::exception& e) {
    G_TRACKBACK(e.what());
  } catch (...) {
    G_TRACKBACK("unknown error");
  }
  return false;
}

}  // namespace boot
