#pragma once
// Build switches. kIsRelease comes from the build (JUNQI_IS_RELEASE); a release build compiles the
// debug panels, debug alerts and toasts, switch overrides and all logging out.
#include <optional>
#include <string>
#include <string_view>

#ifndef JUNQI_IS_RELEASE
#error "JUNQI_IS_RELEASE must be set by the build (0 or 1)"
#endif

namespace app {

inline constexpr bool kIsRelease = JUNQI_IS_RELEASE != 0;
// Outside release builds the host's payment callback line is also toasted.
inline constexpr bool kToastPayError = true;

// Debug level: 1 outside release builds, else the launcher's 0. (Named so to keep clear of the
// common DEBUG macro.)
inline constexpr int kDebugLevel = kIsRelease ? 0 : 1;
// Log switches; absent (off) in release builds.
inline constexpr bool kDebugApp = !kIsRelease;
inline constexpr bool kDebugInfo = !kIsRelease;
inline constexpr bool kDebugHTTP = !kIsRelease;
inline constexpr bool kDebugSocket = !kIsRelease;
inline constexpr bool kDebugManager = !kIsRelease;
inline constexpr bool kDebugST = !kIsRelease;
inline constexpr bool kDebugAi = !kIsRelease;  // switches nothing
inline constexpr bool kAppLogFile = !kIsRelease;

// Agreement pages on the partner platform's web host.
inline constexpr std::string_view ServiceAgreementUrl = "https://h5.vemo.example/pub/prd/yB2H.html";
inline constexpr std::string_view SecretAgreementUrl = "https://h5.vemo.example/pub/prd/yBbz.html";

// Run-time values: the user store's "payBaseUrl" replaces PayBaseUrl at start; the login sets
// PlayerUrl from the login reply.
inline std::string PayBaseUrl;
inline std::optional<std::string> PlayerUrl;

}  // namespace app
