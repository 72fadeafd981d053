/*
 * Turns host text into game work in stages: read the line, choose what to do with it, then do it
 * from a one-shot scheduler timer. Events are table driven: a row ties an event name to a message,
 * a payload builder and an action. The table is built on first use and does not change afterwards,
 * which lets pending timers hold plain pointers into it. Payment lines skip the table and go
 * through parsePayLine to gameRequests().
 */
#include "src/app/utils/AppMiddleCallbacks.h"

#include <deque>
#include <string>

#include "engine/scene/Director.h"
#include "src/app/configs/BuildConfig.h"
#include "src/app/utils/MsgManager.h"
#include "src/app/utils/Toasts.h"
#include "src/app/utils/bridge/BridgeOutput.h"
#include "src/app/utils/bridge/GameRequests.h"
#include "src/app/utils/bridge/HostActions.h"
#include "src/app/utils/bridge/LaunchBus.h"

namespace app {

using bridge::Bus;
using bridge::EventRow;
using bridge::HostLine;
using bridge::Payload;

// The position id is the part of the text before the first "##": "12##abc" gives positionId 12,
// while msg keeps the whole text. If that part is not an integer the key is left out, not set to
// 0.
Payload adPayload(int adType, const HostLine& l) {
  Payload p = {{"adType", adType}, {"code", l.code}, {"msg", l.text}};
  auto head = bridge::splitFields(l.text, "##").front();
  if (auto pos = bridge::parseInt(head)) p["positionId"] = *pos;
  return p;
}

// Reads the text as positionId, taskId, sdkId and an optional error: "7##3##2##timeout" gives 7,
// 3, 2 and "timeout".
Payload videoPayload(const HostLine& l) {
  Payload p = {{"adType", 5}, {"code", l.code}, {"msg", l.text}};
  auto parts = bridge::splitFields(l.text, "##");
  const char* keys[] = {"positionId", "taskId", "sdkId"};
  for (int i = 0; i < 3; ++i) {
    // Ids are taken only from a text of at least three parts; "7##3" gives 0 for all three keys.
    if (parts.size() < 3) {
      p[keys[i]] = 0;
    } else if (auto n = bridge::parseInt(parts[i])) {
      p[keys[i]] = *n;
    }
  }
  if (parts.size() > 3) p["error"] = std::string(parts[3]);
  return p;
}

namespace {

Payload codeOnly(const HostLine& l) { return {{"code", l.code}}; }
Payload codeAndMsg(const HostLine& l) { return {{"code", l.code}, {"msg", l.text}}; }
Payload none(const HostLine&) { return Payload::object(); }

Payload imagePicker(const HostLine& l) {
  Payload p = Payload::object();
  // The code picks the key: filePath on 200, errorMsg on any other code, with the same text field
  // as the value.
  p[l.code == 200 ? "filePath" : "errorMsg"] = l.text;
  if (l.has(4)) p["info"] = l.field(4);
  return p;
}

// ticket and platform exist only when the line has those fields, so a receiver must test for the
// keys first.
Payload authFinished(const HostLine& l) {
  Payload data = {{"authType", 1}, {"loginType", 3}};
  if (l.has(3)) data["ticket"] = l.field(3);
  if (l.has(4)) data["platform"] = l.field(4);
  return {{"code", l.code}, {"data", data}};
}

Payload authWithType(const HostLine& l) {
  Payload p = codeAndMsg(l);
  if (auto t = bridge::parseInt(l.field(4))) p["authorizeType"] = *t;
  return p;
}

// Unlike authFinished, the info keys are set without a has() test. The nested pairs become a JSON
// object because nlohmann reads a list of string-keyed pairs as one.
Payload recordFinish(const HostLine& l) {
  return {{"code", l.code},
          {"info", {{"time", l.field(3)}, {"result", l.field(4)}, {"recordPath", l.field(5)}}}};
}

Payload cashBind(const HostLine& l) { return {{"code", l.code}, {"data", l.text}}; }

// Fixes the ad type at compile time, so that the two-argument adPayload fits the one-argument
// builder slot of a row.
template <int kAdType>
Payload ad(const HostLine& l) {
  return adPayload(kAdType, l);
}

constexpr float kDelay = bridge::kEventDelay;

std::vector<EventRow> buildRows() {
  // The rows with an empty message carry the Exit or Nothing action, for which runRow reads
  // neither message nor payload.
  std::vector<EventRow> rows = {
      {"profile.uplaodHead", Bus::Game, "e_middle_image_picker_result", imagePicker, kDelay},
      {"app.exit", Bus::Game, "", none, kDelay, EventRow::Action::Exit},
      {"app.authorizeFinished", Bus::Game, "e_middle_auth_finished", authFinished, kDelay},
      {"app.authorizeSwitchAccountFinished", Bus::Game, "e_middle_auth_switch_account_finished",
       authWithType, kDelay},
      {"app.authorizeExit", Bus::Game, "e_middle_auth_exit", authWithType, kDelay},
      {"app.enterScene", Bus::Game, "", none, kDelay, EventRow::Action::Nothing},
      {"recorder.recordStart", Bus::Game, "e_middle_speech_record_start", codeOnly, kDelay},
      {"recorder.recordFinish", Bus::Game, "e_middle_speech_record_finish", recordFinish, kDelay},
      {"on.qq_invite_result", Bus::Game, "e_middle_qq_share_result", codeOnly, kDelay},
      {"on.wx_invite_result", Bus::Game, "e_middle_wx_share_result", codeOnly, kDelay},
      {"on.share_result", Bus::Game, "e_middle_pyq_share_result", codeOnly, kDelay},
  };
  for (const auto& row : bridge::updateEventRows()) rows.push_back(row);

  struct Family {
    const char* prefix;
    bridge::PayloadBuilder build;
  };
  const Family families[] = {{"ad.native", ad<1>},
                             {"ad.nativeExpress", ad<4>},
                             {"ad.banner", ad<3>},
                             {"ad.interstitial", ad<2>},
                             {"ad.video", videoPayload}};
  const std::pair<const char*, const char*> kinds[] = {{"Loaded", "e_middle_ad_loaded"},
                                                        {"Showed", "e_middle_ad_showed"},
                                                        {"Clicked", "e_middle_ad_clicked"},
                                                        {"Closed", "e_middle_ad_closed"}};
  // The rows keep views into these names for the life of the process (a deque never moves them).
  static std::deque<std::string> names;
  // Crosses families with kinds: "ad.native" and "Loaded" give "ad.nativeLoaded", sent as
  // e_middle_ad_loaded. The families share the messages, so a receiver tells them apart by adType.
  for (const auto& family : families) {
    for (const auto& [suffix, message] : kinds) {
      names.push_back(std::string(family.prefix) + suffix);
      rows.push_back({names.back(), Bus::Game, message, family.build, kDelay});
    }
  }
  rows.push_back({"ad.videoPlayEnd", Bus::Game, "e_middle_ad_play_end", videoPayload, kDelay});
  rows.push_back({"ad.videoRewarded", Bus::Game, "e_middle_ad_rewarded", videoPayload, kDelay});
  rows.push_back({"app.socialCenter", Bus::Game, "e_middle_go_to_social_center", codeAndMsg, kDelay});
  rows.push_back({"app.cashBind", Bus::Game, "e_middle_cash_bind_finished", cashBind, kDelay});
  return rows;
}

// Called from the timer, so the payload is built at delivery and not on arrival. Nothing lets a
// known event pass without a message and without the unknown-event log line.
void runRow(const EventRow& row, const HostLine& line) {
  switch (row.action) {
    case EventRow::Action::Nothing: return;
    case EventRow::Action::Exit:
      hostActions().exitProcess();
      return;
    case EventRow::Action::Send: {
      Payload payload = row.payload(line);
      auto& bus = row.bus == Bus::Launch ? bridge::launchBus() : MsgManager::shared();
      bus.sendMsg(row.message, payload);
      return;
    }
  }
}

}  // namespace

const std::vector<EventRow>& gameEventRows() {
  static const std::vector<EventRow> rows = buildRows();
  return rows;
}

void gameEventCallBack(std::string_view text) {
  bridge::LineFault fault = bridge::LineFault::None;
  auto line = bridge::parseHostLine(text, &fault);
  if (!line) {
    bridge::logLine("APP", "dropped host line (" + std::string(bridge::lineFaultText(fault)) +
                               "): " + bridge::redactHostLine(text));
    return;
  }
  const EventRow* row = bridge::findRow(gameEventRows(), line->event);
  if (!row) {
    bridge::logLine("APP", "dropped host line (unknown event): " + bridge::redactHostLine(text));
    return;
  }
  // The parsed line moves into the timer because this call has returned by the time it fires. The
  // row pointer stays valid since the table is a static that is not modified.
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [row, l = std::move(*line)](float) { runRow(*row, l); }, row->delay);
}

// Fields 1, ok and 42 give code 1, actMsg "ok" and uid 42, with the rest at their defaults. Fields
// after the ninth are ignored.
std::optional<Payload> parsePayLine(std::string_view text) {
  if (text.empty()) return std::nullopt;
  auto f = bridge::splitFields(text);
  auto code = bridge::parseInt(f[0]);
  if (!code) return std::nullopt;
  auto integer = [&](std::size_t i) -> std::int64_t {
    if (i >= f.size()) return 0;
    auto n = bridge::parseInt(f[i]);
    return n ? *n : 0;
  };
  auto textField = [&](std::size_t i) { return i < f.size() ? std::string(f[i]) : std::string(); };
  return Payload{{"code", *code},          {"actMsg", textField(1)},  {"uid", integer(2)},
                 {"gid", integer(3)},      {"price", integer(4)},     {"payType", integer(5)},
                 {"orderId", textField(6)}, {"errorMsg", textField(7)}, {"errorCode", integer(8)}};
}

void gamePayCallBack(std::string_view text) {
  auto record = parsePayLine(text);
  if (!record) {
    bridge::logLine("APP", "dropped payment line: " + bridge::redactHostLine(text));
    return;
  }
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [record = std::move(*record), whole = std::string(text)](float) {
        gameRequests().didPay(record);
        // Outside a template the discarded branch is still compiled, so its names must exist in
        // release builds too.
        if constexpr (!kIsRelease && kToastPayError) toasts().showToast(whole, 5.0f);
      },
      bridge::kPayDelay);
}

}  // namespace app
