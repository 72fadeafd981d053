/*
 * Feeds hand-built replies to RequestBase::handleResponse() and checks both what the request's
 * callback sees and which outside effects follow. LoggedReplies and LoggedToasts write into one
 * EffectsLog, which is a base of the fixture itself, and the callback made by handler() appends to
 * the same list. Comparing that one list therefore proves the order of the steps as well as their
 * presence. Each effect is checked straight after handleResponse() returns, so the rules have to
 * act within the call.
 */
#include "src/app/network/RequestBase.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "src/app/configs/BuildConfig.h"
#include "src/app/configs/ErrorCodeConfig.h"
#include "src/app/network/ReplyEffects.h"
#include "src/app/utils/Toasts.h"
#include "tests/app/FakeServices.h"

namespace app {
namespace {

// log holds the names of the steps from all sources in one order, while the other vectors keep the
// values that came with them. debugToasts is the one input here: a test sets it and LoggedReplies
// hands it back through debugToastEnabled().
struct EffectsLog {
  std::vector<double> synced;
  std::vector<std::string> toasts;
  std::vector<double> toastSeconds;
  std::vector<std::string> log;
  bool debugToasts = false;
};

class LoggedReplies final : public ReplyEffects {
 public:
  explicit LoggedReplies(EffectsLog* log) : log_(log) {}
  void syncTime(double t) override {
    log_->synced.push_back(t);
    log_->log.push_back("sync");
  }
  void endSession() override { log_->log.push_back("endSession"); }
  bool debugToastEnabled() override { return log_->debugToasts; }

 private:
  EffectsLog* log_;
};

class LoggedToasts final : public Toasts {
 public:
  using Toasts::showToast;
  using Toasts::showToastById;
  explicit LoggedToasts(EffectsLog* log) : log_(log) {}
  void showToast(std::string_view text, float seconds) override {
    log_->toasts.emplace_back(text);
    log_->toastSeconds.push_back(seconds);
    log_->log.push_back("toast");
  }
  void showToastById(int, const nlohmann::ordered_json&) override { log_->log.push_back("toastById"); }

 private:
  EffectsLog* log_;
};

// Records every outside effect of the reply rules, in order, next to the handler's own steps.
class RequestBaseTest : public ::testing::Test, protected EffectsLog {
 protected:
  // The lambda holds the fixture's address, so a request built with it must be answered while the
  // test is still running.
  RequestBase::Callback handler() {
    return [this](RequestBase& r) {
      seenCode = r.getCode();
      log.push_back("handler");
    };
  }

  // No case expects -1, so a callback that never ran cannot pass for one that saw code 0.
  int seenCode = -1;
  // The cast picks the EffectsLog base of the fixture. Bases are built before members, so the
  // pointer is already good when both logging services take it.
  app::testing::InFront<ReplyEffects, LoggedReplies> replies{static_cast<EffectsLog*>(this)};
  app::testing::InFront<Toasts, LoggedToasts> toastsInFront{static_cast<EffectsLog*>(this)};
};

TEST_F(RequestBaseTest, KeepsTheRequestAndReadsTheReply) {
  RequestBase request({{"name", "abc"}}, handler(), "ChangeName");
  // Code 0 stands for no answer yet; it is not success, since a reply with E 0 is turned into
  // NetCode::OK.
  EXPECT_EQ(request.getCode(), 0);
  EXPECT_TRUE(request.getResponseModel().is_null());
  request.handleResponse({{"E", 0}, {"F", "ChangeName"}, {"D", {{"x", 1}}}});
  EXPECT_EQ(request.getName(), "ChangeName");
  EXPECT_EQ(request.getRequestModel()["name"], "abc");
  EXPECT_EQ(request.getRequestData(), request.getRequestModel());
  EXPECT_EQ(request.getResponseModel()["x"], 1);
  EXPECT_EQ(log, (std::vector<std::string>{"handler"}));
}

TEST_F(RequestBaseTest, ReplyCodeReachesTheHandlerConverted) {
  struct Case {
    NetPayload reply;
    int code;
  };
  // 0, 0.0 and 200 all end as NetCode::OK, and 105 passes unchanged. An E that is missing, a
  // string, null or too large for an int (1e30) gives 0, as does a reply that is not an object.
  const Case cases[] = {
      {{{"E", 0}, {"D", NetPayload::object()}}, NetCode::OK},
      {{{"E", 200}}, NetCode::OK},
      {{{"E", 105}}, 105},
      {{{"E", 0.0}}, NetCode::OK},
      {{{"D", NetPayload::object()}}, 0},  // no E: empty, never success
      {{{"E", "0"}}, 0},
      {{{"E", nullptr}}, 0},
      {{{"E", 1e30}}, 0},
      {NetPayload::array(), 0},
  };
  for (const Case& c : cases) {
    RequestBase request(NetPayload::object(), handler(), "X");
    seenCode = -1;
    request.handleResponse(c.reply);
    EXPECT_EQ(seenCode, c.code) << c.reply.dump();
    EXPECT_EQ(request.getCode(), c.code) << c.reply.dump();
  }
}

TEST_F(RequestBaseTest, ServerTimeCorrectsTheClockBeforeTheHandlerOnlyWhenPlausible) {
  struct Case {
    NetPayload data;
    bool syncs;
  };
  // The limit is exclusive: 100000001 corrects the clock and 100000000 does not. The value must be
  // a number inside an object, so the same time as a string or in an array is ignored.
  const Case cases[] = {
      {{{"svr_tp", 1700000000}}, true},
      {{{"svr_tp", 100000001}}, true},
      {{{"svr_tp", 100000000}}, false},
      {{{"svr_tp", 5}}, false},
      {{{"svr_tp", "1700000000"}}, false},
      {NetPayload::object(), false},
      {NetPayload::array({1700000000}), false},
  };
  for (const Case& c : cases) {
    log.clear();
    synced.clear();
    RequestBase request(NetPayload::object(), handler(), "X");
    request.handleResponse({{"E", 0}, {"D", c.data}});
    if (c.syncs) {
      EXPECT_EQ(log, (std::vector<std::string>{"sync", "handler"})) << c.data.dump();
      ASSERT_EQ(synced.size(), 1u);
      EXPECT_EQ(synced[0], c.data["svr_tp"].get<double>());
    } else {
      EXPECT_EQ(log, (std::vector<std::string>{"handler"})) << c.data.dump();
    }
  }
}

TEST_F(RequestBaseTest, TransportFailureIsToastedOnceAfterTheHandler) {
  RequestBase request(NetPayload::object(), handler(), "FetchWithdrawData");
  request.handleResponse({{"E", 300}, {"D", NetPayload::object()}});
  EXPECT_EQ(seenCode, 300);
  EXPECT_EQ(log, (std::vector<std::string>{"handler", "toast"}));
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0], RequestBase::kTransportToast);
}

// The order matters to handlers: code 52 reaches them before endSession() runs.
TEST_F(RequestBaseTest, LoggedInElsewhereEndsTheSessionAfterTheHandler) {
  RequestBase request(NetPayload::object(), handler(), "GetAmountBoxData");
  request.handleResponse({{"E", 52}, {"D", NetPayload::object()}});
  EXPECT_EQ(seenCode, 52);
  EXPECT_EQ(log, (std::vector<std::string>{"handler", "endSession"}));
  EXPECT_TRUE(toasts.empty());
}

TEST_F(RequestBaseTest, SuccessAndOtherFailuresEndNothingAndToastNothing) {
  for (int code : {0, 105, 2, 500}) {
    log.clear();
    RequestBase request(NetPayload::object(), handler(), "X");
    request.handleResponse({{"E", code}});
    EXPECT_EQ(log, (std::vector<std::string>{"handler"})) << code;
  }
}

TEST_F(RequestBaseTest, HandlerlessRequestStillAppliesTheRules) {
  RequestBase request(NetPayload::object(), nullptr, "X");
  request.handleResponse({{"E", 52}});
  EXPECT_EQ(log, (std::vector<std::string>{"endSession"}));
}

TEST_F(RequestBaseTest, DebugToastShowsListedFailuresOnlyWhenSwitchedOnOutsideRelease) {
  // Takes the first listed failure that has no rule of its own. Code 300 would add its transport
  // toast and 52 would end the session, which would blur what the debug toast does.
  const ErrorCodeRow* failing = nullptr;
  for (const ErrorCodeRow& row : ErrorCodeMap())
    if (!row.success && row.code != 300 && row.code != 52) {
      failing = &row;
      break;
    }
  ASSERT_NE(failing, nullptr);

  RequestBase off(NetPayload::object(), nullptr, "Ask");
  off.handleResponse({{"E", failing->code}});
  EXPECT_TRUE(toasts.empty());

  debugToasts = true;
  RequestBase on(NetPayload::object(), nullptr, "Ask");
  on.handleResponse({{"E", failing->code}});
  RequestBase success(NetPayload::object(), nullptr, "Ask");
  success.handleResponse({{"E", 0}});
  // A release build ignores the switch. Elsewhere the one toast comes from the listed failure, as
  // the E 0 reply adds none even with the switch on.
  if (kIsRelease) {
    EXPECT_TRUE(toasts.empty());
  } else {
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0], "调试错误码 Ask(" + std::to_string(failing->code) + ") " + std::string(failing->message));
    EXPECT_EQ(toastSeconds[0], RequestBase::kDebugToastSeconds);
  }
}

}  // namespace
}  // namespace app
