#pragma once
// The game's host callback entries. An event line becomes the bus message of its table row
// 0.05 s later (download and install events on the launcher's bus, all others on the game's);
// a payment line reaches the user manager's didPay 0.1 s later. Each line has its own one-shot
// global timer. Lines that cannot be read, and unknown events, are logged in redacted form and
// dropped.
#include <optional>
#include <string_view>
#include <vector>

#include "src/app/utils/bridge/HostLine.h"

namespace app {

// The game's table: every event it knows, the six update events included.
const std::vector<bridge::EventRow>& gameEventRows();

// The entries AppMiddleManager::init installs.
void gameEventCallBack(std::string_view line);
void gamePayCallBack(std::string_view line);

// The payment result record of a nine-field payment line: integer fields 0 and text fields empty
// when missing or (integers) not a number. None for an empty line or one whose code is not a
// whole number.
std::optional<bridge::Payload> parsePayLine(std::string_view line);

// The ad payloads, exposed for the ad screens that build them too.
bridge::Payload adPayload(int adType, const bridge::HostLine& line);
bridge::Payload videoPayload(const bridge::HostLine& line);

}  // namespace app
