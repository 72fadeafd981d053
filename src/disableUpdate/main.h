#pragma once
// The boot: the first code that runs, once per process, before any scene exists. It fixes the
// frame interval and the design size, orders the search paths so that an installed hot update
// ("regeng/" in the writable folder) is found before the packaged files, throws away a hot update
// that does not belong to this package, installs the global error hook and starts the launcher
// inside one protected call. A hot update carries data only, so nothing here can be replaced.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "src/app/AppToLaunch.h"

namespace boot {

using app::kRegengFolder;
inline constexpr std::string_view kRegengInfoFile = "RegengInfo.txt";

// Runs the boot steps in order: frame interval and design size, initPath, checkRegengVersion,
// startLaunch.
void start();

// The search order (see the .cpp for the resulting list); creates the writable folder and sets
// kRegengPath.
void initPath();
// front: ahead of everything added before; otherwise at the end.
void addPath(const std::string& folder, bool front);

// The writable folder + "regeng/".
std::string getRegengDirectory();
std::string getRegengVersionPath();

// Whether the 64-bit folders are searched first: a 64-bit iOS device or the macOS desktop.
bool is64Bit(std::string_view platformName, bool host64Bit = false);

// (app version, res version) from "RegengInfo.txt": "app,res" with the res version a decimal
// whole number (white space around it allowed, further fields ignored); (none, 0) when the file
// is missing, empty or malformed.
std::pair<std::optional<std::string>, long long> parseRegengInfo(std::string_view text);
std::pair<std::optional<std::string>, long long> getRegengVersion();

// Removes the hot-update folder unless it names this app version and a res version above the
// packaged one; otherwise that res version becomes kResVersion.
void checkRegengVersion();

// Starts the launcher. Tests replace what it starts.
void startLaunch();
void setLauncherEntry(std::function<void()> entry);

// The global error hook: the text debugTrace makes of the message, after it was logged.
std::string G_TRACKBACK(std::string_view message);

// Runs start inside one protected call whose handler is G_TRACKBACK; false when it failed.
bool boot();

}  // namespace boot
