/*
 * Shows the invite dialog on each of its tabs, the mail list and a single mail, on canned answers
 * in place of a server. A page's own function installs the share and mail managers, both sending
 * through answerLater, which picks a reply by request name and delivers it on the scheduler 0.2 s
 * later. The invite tasks come from the launch tables, and the progress that fills them comes from
 * the reply, so the numbers in the two belong together. Whatever depends on the reply has to wait
 * for it, as the choice of tab does.
 */
#include "SocialPages.h"

#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/art/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "src/app/AppToLaunch.h"
#include "src/app/manager.h"
#include "src/app/models/user/MailManager.h"
#include "src/app/models/user/ShareManager.h"
#include "src/app/models/user/UserManager.h"
#include "src/app/network/RequestBase.h"
#include "src/app/packages/mvc/LayerBase.h"
#include "src/app/utils/KVTime.h"
#include "src/app/views/alert/MailAlertLayer.h"
#include "src/app/views/alert/MailDetailAlertLayer.h"
#include "src/app/views/alert/ShareAlertLayer.h"
#include "src/app/views/alert/SocialDialogs.h"

namespace desktop {
namespace {

using json = nlohmann::ordered_json;
using app::mvc::LayerBase;
using app::views::AlertLayerBase;

std::int64_t now() { return app::KVTime::shared().GetCurrentTime(); }

// The invite tasks of group "a", as the development server packages them.
class SampleTables : public app::AppToLaunch {
 public:
  std::optional<app::LaunchValue> getGameParam() override {
    // With the progress in sampleReply, four friends at 3 matches and one at 10, the rows show
    // different states. Task 1 is met and listed in rc_task_rws, task 2 needs 3 of the 4 friends
    // and is met but not listed, task 3 needs 5 at 10 matches and has 1, and task 4 is just met.
    return json{{"invite_task", json::parse(R"([
      {"id": 1, "group_tag": "a", "child_total": 1, "match_total": 3, "amount": 100},
      {"id": 2, "group_tag": "a", "child_total": 3, "match_total": 3, "amount": 300},
      {"id": 3, "group_tag": "a", "child_total": 5, "match_total": 10, "amount": 500},
      {"id": 4, "group_tag": "a", "child_total": 1, "match_total": 10, "amount": 200}])")}};
  }
};

// Covers both values of t, statuses 0 to 2, and mails with and without attachments. The ids do not
// follow the time: mail 2 is half an hour old and mail 1 an hour, so an order by id and one by
// time differ. The clock is read once, so the ages fit together.
json sampleMails() {
  const std::int64_t t = now();
  return json::array({
      {{"id", 1}, {"t", 2}, {"status", 0}, {"tp", t - 3600}, {"title", "欢迎来到军棋"},
       {"content", "<div>祝您</div><div fontcolor=#D23228>旗开得胜</div><div>！这是一封带红包的系统公告。</div>"},
       {"attachment", json::array({{{"id", 202}, {"count", 50}}})}},
      {{"id", 2}, {"t", 1}, {"status", 0}, {"tp", t - 1800}, {"title", "客服提示：遇到问题可随时联系我们的客服"},
       {"content", "遇到问题可随时联系客服。"}, {"attachment", json::array()}},
      {{"id", 3}, {"t", 2}, {"status", 1}, {"tp", t - 86400}, {"title", "活动通知★"},
       {"content", "新的红包活动\n已经开始"}, {"attachment", json::array({{{"id", 101}, {"count", 1200}}})}},
      {{"id", 4}, {"t", 1}, {"status", 1}, {"tp", t - 2 * 86400}, {"title", "您的反馈已处理"},
       {"content", "感谢您的反馈。"}, {"attachment", json::array()}},
      {{"id", 5}, {"t", 2}, {"status", 2}, {"tp", t - 3 * 86400}, {"title", "补偿红包"},
       {"content", "服务器维护补偿。"}, {"attachment", json::array({{{"id", 202}, {"count", 188}}})}},
  });
}

// Gives at most ten friends, starting at the index asked for: 1 gives 1 to 10, 11 gives the last
// one alone, and 12 gives an empty list. Indexes count from 1, so from must not be lower, as i - 1
// picks the name.
json sampleFriends(std::int64_t from) {
  static const char* kNames[] = {"勇敢的工兵", "沉着的参谋", "旗开得胜", "小小军长", "地雷专家",
                                 "炸弹客",     "稳守大本营", "司令员",   "铁壁",     "快攻手",
                                 "老排长"};
  json list = json::array();
  for (std::int64_t i = from; i <= 11 && i < from + 10; ++i)
    list.push_back({{"idx", i}, {"name", kNames[i - 1]}, {"invite_tp", now() - (20 - i) * 86400},
                    {"login_tp", now() - i * 3600}, {"match_total", 3 * i}});
  return list;
}

// What the development server would answer, a moment later on the loop.
json sampleReply(std::string_view name, const json& data) {
  if (name == "FetchInviteData")
    return {{"code", "0000A1B2"}, {"parent_pid", 0},
            {"match_total_list", {{{"match_total", 3}, {"child_total", 4}}, {{"match_total", 10}, {"child_total", 1}}}},
            {"rc_task_rws", {{{"match_total", 3}, {"child_total", 1}}}}};
  if (name == "FetchInviteTaskData")
    return {{"match_total_list", {{{"match_total", 3}, {"child_total", 4}}, {{"match_total", 10}, {"child_total", 1}}}},
            {"rc_task_rws", {{{"match_total", 3}, {"child_total", 1}}}}};
  // A request without idx gets the first ten friends.
  if (name == "FetchInviteChildList") return {{"child_list", sampleFriends(data.value("idx", std::int64_t{1}))}};
  if (name == "FetchMails") return {{"mails", sampleMails()}};
  return json::object();
}

// The reply is built now and not when it is delivered, so data, a reference that may be gone by
// then, is not needed in the callback. The request is shared with the callback and lives until the
// reply is handled.
bool answerLater(const json& data, app::RequestBase::Callback callback, std::string_view name) {
  auto request = std::make_shared<app::RequestBase>(data, std::move(callback), std::string(name));
  json reply{{"E", 200}, {"F", std::string(name)}, {"D", sampleReply(name, data)}};
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [request, reply](float) { request->handleResponse(reply); }, 0.2f);
  return true;
}

// Registered 5 hours ago, 2 matches played: the inviter's code may still be entered.
class PagePlayerFacts final : public app::views::PlayerFacts {
 public:
  // The time is fixed when the object is made, so the account grows older while the page stays
  // open.
  explicit PagePlayerFacts(std::int64_t registered) : registered_(registered) {}
  std::int64_t matchesPlayed() override { return 2; }
  // Asks the share manager and not a constant, so the count follows the invite data that manager
  // holds.
  std::int64_t invitedFriends(std::int64_t matchTotal) override {
    return app::getShareManager().getMatchTotalData(matchTotal);
  }
  std::int64_t registerTime() override { return registered_; }
  int registerDay() override { return 1; }
  std::int64_t playerLevel() override { return app::getUserManager().getUserData().level; }
  std::optional<std::string> rewardConfigTag() override { return std::nullopt; }

 private:
  std::int64_t registered_;
};

// Has to run before the dialog is created, so that the dialog meets these managers. Each make
// function carries its own copy of send, because it may run after this function has returned.
void installPageManagers() {
  app::setAppToLaunch(std::make_unique<SampleTables>());
  app::Manager& reg = app::gMgr();
  auto send = [](const json& data, app::RequestBase::Callback callback, std::string_view name, std::string*) {
    return answerLater(data, std::move(callback), name);
  };
  app::Manager::Module share = app::Manager::managerModule<app::ShareManager>();
  share.make = [send] {
    app::ShareServices s;
    s.send = send;
    return std::static_pointer_cast<void>(std::make_shared<app::ShareManager>(std::move(s)));
  };
  reg.addModule(app::ManagerPath::kShare, std::move(share));
  app::Manager::Module mail = app::Manager::managerModule<app::MailManager>();
  mail.make = [send] {
    app::MailServices s;
    s.send = send;
    return std::static_pointer_cast<void>(std::make_shared<app::MailManager>(std::move(s)));
  };
  reg.addModule(app::ManagerPath::kMail, std::move(mail));
  // Five hours are 18000 s. The cast to the interface's pointer type names the service to replace,
  // and ownership goes with it.
  app::views::replaceService(
      std::unique_ptr<app::views::PlayerFacts>(std::make_unique<PagePlayerFacts>(now() - 5 * 3600)));
}

void loadSheets() {
  for (const char* sheet : {"texture/public.plist", "texture/lobby.plist"})
    engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
}

// The colour layer is added first with the default order and the dialog above it with order 10;
// show comes once the dialog is in the scene.
std::shared_ptr<engine::Scene> pageWith(const std::shared_ptr<AlertLayerBase>& dialog) {
  auto scene = engine::Scene::create();
  // What would lie under the dialog: the lobby's colour.
  scene->addChild(engine::LayerColor::create({46, 74, 52, 255}, 640, 1138));
  scene->addChild(dialog, 10);
  dialog->show();
  return scene;
}

std::shared_ptr<engine::Scene> invitePage(int tab) {
  installPageManagers();
  auto dialog = LayerBase::create<app::views::ShareAlertLayer>();
  auto scene = pageWith(dialog);
  // The tab is chosen once the invite data has come, as a player would.
  std::weak_ptr<app::views::ShareAlertLayer> weak = dialog;
  engine::Director::getInstance().getScheduler().scheduleOnce(
      [weak, tab](float) {
        if (auto d = weak.lock()) d->chooseTab(tab);
      },
      0.5f);
  return scene;
}

// The managers are installed by the page functions and not by makeSocialPage, so a new entry that
// needs them has to call installPageManagers itself.
const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>>& pages() {
  static const std::map<std::string, std::function<std::shared_ptr<engine::Scene>()>, std::less<>> all = {
      {"invite", [] { return invitePage(1); }},
      {"invite-awards", [] { return invitePage(2); }},
      {"invite-friends", [] { return invitePage(3); }},
      {"mail",
       [] {
         installPageManagers();
         return pageWith(LayerBase::create<app::views::MailAlertLayer>());
       }},
      {"mail-detail",
       [] {
         installPageManagers();
         // A copy of the first mail, so the list from sampleMails is not changed. It gets a second
         // attachment, and the detail dialog shows two items: 50 of item 202 and 300 of item 101.
         json mail = sampleMails()[0];
         mail["attachment"].push_back({{"id", 101}, {"count", 300}});
         return pageWith(LayerBase::create<app::views::MailDetailAlertLayer>(json{{"data", mail}}));
       }},
  };
  return all;
}

}  // namespace

// Written out by hand: a page added to the table above must be added here too, or it opens by name
// but is not listed.
const std::vector<std::string>& socialPageNames() {
  static const std::vector<std::string> names = {"invite", "invite-awards", "invite-friends", "mail", "mail-detail"};
  return names;
}

// The sheets are loaded after the name is found and before the page's function creates its dialog,
// so the frames are in the cache by then.
std::shared_ptr<engine::Scene> makeSocialPage(std::string_view name) {
  auto it = pages().find(name);
  if (it == pages().end()) return nullptr;
  loadSheets();
  return it->second();
}

}  // namespace desktop
