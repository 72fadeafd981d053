#pragma once
// Short server notices for the scrolling strip: system announcements (shown as sent, markup
// allowed) and cash-out notices of other players (built from "nickname|level|yuan"), fetched
// with "FetchPublicMsgList" every 300 s while nothing is queued, and handed out three at a time.
// Texts the client adds itself only hold the fetch back for a while; they are never shown.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/app/models/ManagerBase.h"
#include "src/app/network/RequestBase.h"

namespace app {

// An empty member uses the running program's.
struct MarqueeServices {
  using Value = nlohmann::ordered_json;
  // The game socket; false (and `reason`) when the request did not go out.
  std::function<bool(const Value& data, RequestBase::Callback callback, std::string_view name,
                     std::string* reason)>
      send;
  std::function<const Value*(std::string_view name)> configs;
  std::function<std::int64_t()> userId;
};

class MarqueeManager : public ManagerBase {
 public:
  using Value = nlohmann::ordered_json;
  static constexpr float kFetchInterval = 300;
  static constexpr float kClientExpiry = 60;
  static constexpr int kBatchSize = 3;
  static constexpr std::size_t kNameCap = 24;   // characters of a relayed nickname
  static constexpr std::size_t kFieldCap = 16;  // characters of the level and the amount
  static constexpr const char* kBatchGap = "\u3000\u3000\u3000\u3000\u3000";

  explicit MarqueeManager(MarqueeServices services = {});
  ~MarqueeManager() override;
  std::string msgTargetName() const override { return "MarqueeManager"; }

  void init() override;
  void clear() override;

  void tick();
  void getMarqueeInfo();
  bool requestMarqueeInfo(std::int64_t userId, std::string* reason = nullptr);
  void responseMarqueeInfo(const RequestBase& reply);
  bool isRequesting() const { return requestMarqueeInfo_; }

  void addSysInfo(const Value& texts);
  void setSysContentArr(const Value& texts) { addSysInfo(texts); }
  void addInfo(const Value& texts);
  void setContentArr(const Value& texts) { addInfo(texts); }
  void addClientInfo(const Value& texts);
  void setClientContentArr(const Value& texts) { addClientInfo(texts); }
  // Item records carry a name and a type; the client text is the same for every item.
  bool addRealItemMergeInfo() {
    addClientInfo("客户端消息");
    return true;
  }
  void updateMarqueeInfo(const Value& list);

  // Up to three texts joined by five ideographic spaces; system texts first.
  std::optional<std::string> getMessage();
  std::size_t getMessageCount() const;
  const std::deque<std::string>& getContentArr() const { return contentArr_; }
  const std::deque<std::string>& getSysContentArr() const { return sysContentArr_; }
  const std::deque<std::string>& getClientContentArr() const { return clientContentArr_; }

  void initConfig() override;
  const Value& getMarqueeRealConfigDict();
  void setMarqueeRealConfigDict(Value dict) { marqueeRealConfigDict_ = std::move(dict); }
  const Value* getClientMarqueeInfoById(std::int64_t id);

 protected:
  // A closed socket answers no request still pending: the next fetch may go.
  void didDisconnectedSocket() override { requestMarqueeInfo_ = false; }

 private:
  MarqueeServices services_;
  std::deque<std::string> sysContentArr_;
  std::deque<std::string> contentArr_;
  std::deque<std::string> clientContentArr_;
  Value marqueeRealConfigDict_;
  bool requestMarqueeInfo_ = false;
  std::optional<std::uint64_t> fetchTimer_;
  std::optional<std::uint64_t> clientTimer_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// The texts of a `sys` or `cashout` field: one text or a list of them (other entries skipped).
std::vector<std::string> marqueeTexts(const nlohmann::ordered_json& field);
// The cash-out notice of "nickname|level|yuan" (further fields ignored), its fields escaped for
// the markup and capped; none for fewer than three fields.
std::optional<std::string> cashoutNotice(std::string_view source);

MarqueeManager& getMarqueeManager();

}  // namespace app
