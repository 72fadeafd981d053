// Hot updates end to end: the development server publishes a folder, the launcher's manager
// downloads it over loopback and installs it, across "runs" that stand for starts of the game.
#include <string>
#include <vector>

#include "RegengTestSupport.h"
#include "engine/crypto/UrlEncode.h"
#include "src/launch/utils/ListNotation.h"

namespace regengtest {
namespace {

namespace CheckRegengResult = launch::CheckRegengResult;
namespace RegengStatus = launch::RegengStatus;

const std::vector<std::pair<std::string, std::string>> kSmall = {
    {"res/ccs/test/layer_demo.json", R"({"kind":"Layer","name":"v2"})"},
    {"res/texture/demo.atlas.json", R"({"frames":{"a":{"shape":"rect"}}})"},
    {"res/app/configs/fromExcel/demo_table.json", R"([{"id":1,"v":2}])"},
};

std::string bytesOf(size_t n, char seed) {
  std::string s(n, '\0');
  unsigned x = static_cast<unsigned char>(seed);
  for (auto& ch : s) {
    x = x * 1103515245u + 12345u;
    ch = static_cast<char>(x >> 16);
  }
  return s;
}

class RegengScenarioTest : public RegengScenario {};

TEST_F(RegengScenarioTest, SmallUpdateDownloadsInstallsAndRecordsItsVersion) {
  publish(kSmall, 100002);
  newRun();
  offer();
  ASSERT_TRUE(run->hasRegeng());
  EXPECT_EQ(run->getNewResUrl(), app::launchGlobals().paramHttpUrl + "/res/1.0/100002/");
  run->start();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_complete"));

  EXPECT_EQ(messageNames(), (std::vector<std::string>{
                                "e_regeng_status_flist_downloading", "e_regeng_status_flist_complete",
                                "e_regeng_status_downloading", "e_regeng_status_downloading",
                                "e_regeng_status_downloading", "e_regeng_status_downloading",
                                "e_regeng_status_complete"}));
  // Foreground progress climbs to 0.9 over the files; the completion reports 1.
  std::vector<double> progress;
  for (const auto& m : messages) progress.push_back(m.msg.value("progress", -1.0));
  ASSERT_EQ(progress.size(), 7u);
  EXPECT_DOUBLE_EQ(progress[3], 0.3);
  EXPECT_DOUBLE_EQ(progress[5], 0.9);
  EXPECT_DOUBLE_EQ(progress[6], 1.0);
  for (const auto& m : messages) EXPECT_FALSE(m.msg.value("needForce", true)) << m.name;

  for (const auto& [path, bytes] : kSmall) {
    EXPECT_EQ(readFile(regengDir() / path), bytes) << path;
    EXPECT_EQ(servedCount(path), 1) << path;
  }
  EXPECT_EQ(servedCount("flist.zip"), 1);
  EXPECT_EQ(readFile(regengDir() / "RegengInfo.txt"), "1.0,100002");
  EXPECT_EQ(app::launchGlobals().resVersion, 100002);
  EXPECT_EQ(run->getCheckStatus(), CheckRegengResult::NO_UPDATE);
  EXPECT_FALSE(run->isNeedShowRegeng());
  EXPECT_FALSE(fs::exists(tempDir()));
  // The installed list names every file with its digest.
  auto installed = launch::parseListNotation(readFile(regengDir() / "flist.txt"));
  ASSERT_TRUE(installed);
  ASSERT_EQ((*installed)["files"].size(), kSmall.size());
  for (const auto& entry : (*installed)["files"])
    EXPECT_EQ(entry["md5"], engine::md5Hex(readFile(regengDir() / entry["file"].get<std::string>())));

  // The next start keeps it and is offered nothing.
  newRun();
  EXPECT_EQ(app::launchGlobals().resVersion, 100002);
  offer();
  EXPECT_FALSE(run->hasRegeng());
}

TEST_F(RegengScenarioTest, LargeUpdateWaitsForWifiAndPausesWhenWifiGoes) {
  // Four files, one of them larger than an ordinary reply may be.
  std::vector<std::pair<std::string, std::string>> large = {
      {"res/texture/big_a.png", bytesOf(9u << 20, 'a')},
      {"res/texture/big_b.png", bytesOf(200000, 'b')},
      {"res/texture/big_c.png", bytesOf(200000, 'c')},
      {"res/texture/big_d.png", bytesOf(200000, 'd')},
  };
  publish(large, 100002);
  auto limitOneMiB = [](Json& info) { info["newSmallResLimit"] = 1; };

  network = 2;  // mobile data
  newRun();
  offer(limitOneMiB);
  run->start();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_flist_complete"));
  EXPECT_FALSE(run->isSmallResDownload());
  EXPECT_EQ(run->getTotalDownloadSize(), static_cast<std::int64_t>((9u << 20) + 3 * 200000));
  engine::net::runUntil([] { return false; }, 0.05);
  EXPECT_EQ(run->getStatus(), RegengStatus::FLIST_COMPLETE);
  EXPECT_EQ(servedCount("res/texture/big_a.png"), 0);

  // On WiFi the next start goes by itself; WiFi gone after the first file pauses it.
  network = 1;
  newRun();
  offer(limitOneMiB);
  onMessage = [this](const Message& m) {
    if (m.name == "e_regeng_status_downloading" && m.msg.value("progress", 0.0) > 0) network = 2;
  };
  run->start();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_pause"));
  EXPECT_EQ(servedCount("flist.zip"), 1);
  EXPECT_EQ(run->getRemainFileCount(), 3u);
  EXPECT_EQ(run->getStatus(), RegengStatus::PAUSE);

  // The player's approval lets it go on without WiFi.
  onMessage = {};
  run->setNonWifiDownload(true);
  run->startDownloadFile();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_complete"));
  for (const auto& [path, bytes] : large) {
    EXPECT_EQ(servedCount(path), 1) << path;
    EXPECT_TRUE(readFile(regengDir() / path) == bytes) << path;
  }
}

TEST_F(RegengScenarioTest, KilledMidFileResumesWithoutFetchingVerifiedFilesAgain) {
  std::vector<std::pair<std::string, std::string>> files;
  for (char c : std::string("abcde")) files.push_back({"res/ccs/part_" + std::string(1, c) + ".json", bytesOf(30000, c)});
  publish(files, 100002);
  newRun();
  offer();
  int done = 0;
  onMessage = [&](const Message& m) {
    if (m.name == "e_regeng_status_downloading" && m.msg.value("progress", 0.0) > 0) ++done;
  };
  run->start();
  ASSERT_TRUE(engine::net::runUntil([&] { return done == 2; }, 20));
  // The third file is on its way when the process dies; a half-written copy of it is left.
  EXPECT_TRUE(run->isBusy());
  writeFile(tempDir() / files[2].first, "half");
  onMessage = {};

  newRun();
  EXPECT_FALSE(fs::exists(regengDir() / "RegengInfo.txt"));
  offer();
  run->start();
  ASSERT_TRUE(sawMessage("e_regeng_status_flist_complete"));
  EXPECT_FALSE(sawMessage("e_regeng_status_flist_downloading"));  // the stored list is used
  EXPECT_EQ(run->queueFiles(), (std::vector<std::string>{files[2].first, files[3].first, files[4].first}));
  EXPECT_DOUBLE_EQ(run->getProgress(), 0.4);
  ASSERT_TRUE(runUntilMessage("e_regeng_status_complete"));
  EXPECT_EQ(servedCount("flist.zip"), 1);
  EXPECT_EQ(servedCount(files[0].first), 1);
  EXPECT_EQ(servedCount(files[1].first), 1);
  for (const auto& [path, bytes] : files) EXPECT_TRUE(readFile(regengDir() / path) == bytes) << path;
}

TEST_F(RegengScenarioTest, DigestMismatchFailsAfterThreeTriesAndResumesAtThatFile) {
  publish(kSmall, 100002);
  // The second file of the list (sorted by path) changes on the server after its digest went
  // into the list.
  const std::string bad = kSmall[0].first;
  writeFile(root / "publish" / bad, "damaged in transit");
  newRun();
  offer();
  run->start();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_fail"));
  EXPECT_EQ(servedCount(bad), 3);
  EXPECT_EQ(servedCount(kSmall[1].first), 0);
  EXPECT_EQ(run->getStatus(), RegengStatus::FAIL);
  EXPECT_EQ(run->queueFiles().front(), bad);
  EXPECT_FALSE(messages.back().msg.contains("progress"));
  EXPECT_FALSE(run->isNeedShowRegeng());  // not forced: the game may start
  EXPECT_FALSE(fs::exists(regengDir() / "RegengInfo.txt"));
  EXPECT_FALSE(fs::exists(tempDir() / bad));

  // Mended on the server, a retry goes on from the failed file.
  writeFile(root / "publish" / bad, kSmall[0].second);
  run->startDownloadFile();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_complete"));
  EXPECT_EQ(servedCount(kSmall[2].first), 1);
  EXPECT_EQ(servedCount(bad), 4);
  EXPECT_EQ(readFile(regengDir() / bad), kSmall[0].second);
}

TEST_F(RegengScenarioTest, ForcedUpdateStaysShownAfterFailureAndStopsForcingOnceInstalled) {
  publish(kSmall, 100002);
  writeFile(root / "publish" / kSmall[0].first, "damaged");
  auto forced = [](Json& info) { info["lastForceVer"] = "100001"; };
  newRun();
  offer(forced);
  EXPECT_TRUE(run->getNewResForce());
  run->start();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_fail"));
  EXPECT_TRUE(messages.back().msg.value("needForce", false));
  EXPECT_TRUE(run->isNeedShowRegeng());

  writeFile(root / "publish" / kSmall[0].first, kSmall[0].second);
  messages.clear();
  run->startDownloadFile();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_complete"));
  // The res version is raised before the completion is reported.
  EXPECT_FALSE(messages.back().msg.value("needForce", true));
  EXPECT_FALSE(run->getNewResForce());
}

TEST_F(RegengScenarioTest, BackgroundDownloadIsInstalledAtTheNextStart) {
  publish(kSmall, 100002);
  newRun();
  offer();
  run->start();
  run->setBackDownLoad(true);  // the game started while the list was on its way
  ASSERT_TRUE(runUntilMessage("e_regeng_status_back_complete"));
  EXPECT_TRUE(sawMessage("e_regeng_status_back_downloading"));
  EXPECT_FALSE(sawMessage("e_regeng_status_downloading"));
  EXPECT_FALSE(fs::exists(regengDir()));
  EXPECT_EQ(app::launchGlobals().resVersion, 100001);
  const size_t requests = served.size();

  newRun();
  offer();
  run->start();  // prepared from the stored lists, installed within the same call
  EXPECT_EQ(messageNames(), (std::vector<std::string>{"e_regeng_status_flist_complete", "e_regeng_status_downloading",
                                                      "e_regeng_status_complete"}));
  EXPECT_EQ(served.size(), requests);
  for (const auto& [path, bytes] : kSmall) EXPECT_EQ(readFile(regengDir() / path), bytes);
  EXPECT_EQ(readFile(regengDir() / "RegengInfo.txt"), "1.0,100002");
  EXPECT_EQ(app::launchGlobals().resVersion, 100002);
}

TEST_F(RegengScenarioTest, InstallationCutShortLeavesNoMixOfVersions) {
  // Packaged files, then update 100002 over them, then 100003 over that.
  for (const auto& [path, bytes] : kSmall) writeFile(root / "pkg" / path, "packaged");
  publish(kSmall, 100002);
  newRun();
  offer();
  run->start();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_complete"));

  std::vector<std::pair<std::string, std::string>> next;
  for (const auto& [path, bytes] : kSmall) next.push_back({path, bytes + " v3"});
  publish(next, 100003);
  newRun();
  offer();
  run->setBackDownLoad(true);
  run->start();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_back_complete"));

  // The next start installs; the process dies after the first copy.
  newRun();
  offer();
  run->beforeCopy = [this](const launch::regeng::FlistEntry&) {
    if (run->copies == 1) throw Killed{};
    return true;
  };
  EXPECT_THROW(run->start(), Killed);
  EXPECT_FALSE(fs::exists(regengDir() / "RegengInfo.txt"));

  // The boot finds no record and drops the half-installed folder: the package is in force.
  newRun();
  EXPECT_EQ(app::launchGlobals().resVersion, 100001);
  for (const auto& [path, bytes] : kSmall) EXPECT_EQ(lookup(path.substr(4)), "packaged") << path;

  // The download is still there and installs whole at the next offer, without fetching again.
  const size_t requests = served.size();
  offer();
  run->start();
  ASSERT_TRUE(sawMessage("e_regeng_status_complete"));
  EXPECT_EQ(served.size(), requests);
  newRun();
  EXPECT_EQ(app::launchGlobals().resVersion, 100003);
  for (const auto& [path, bytes] : next) EXPECT_EQ(lookup(path.substr(4)), bytes) << path;
}

TEST_F(RegengScenarioTest, FailedCopyReportsFailureAndKeepsTheDownloadForTheNextStart) {
  publish(kSmall, 100002);
  newRun();
  offer();
  run->beforeCopy = [](const launch::regeng::FlistEntry& e) { return e.file != kSmall[2].first; };  // disk full
  run->start();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_fail"));
  EXPECT_FALSE(sawMessage("e_regeng_status_complete"));
  EXPECT_FALSE(fs::exists(regengDir() / "RegengInfo.txt"));
  EXPECT_FALSE(fs::exists(regengDir() / "flist.txt"));
  EXPECT_EQ(app::launchGlobals().resVersion, 100001);
  EXPECT_TRUE(run->hasRegeng());

  newRun();
  offer();
  run->start();
  ASSERT_TRUE(sawMessage("e_regeng_status_complete"));
  EXPECT_EQ(readFile(regengDir() / "RegengInfo.txt"), "1.0,100002");
}

TEST_F(RegengScenarioTest, ListWithAReservedOrUnsafeNameIsRefusedWhole) {
  const std::string good = "{file = \"res/ccs/ok.json\", md5 = \"" + engine::md5Hex("ok") + "\", size = 2}";
  writeFile(root / "served/1.0/100002/res/ccs/ok.json", "ok");
  for (const std::string name : {"flist.txt", "res/FLIST.ZIP", "regenginfo.TXT", "res\\\\a.json", "c:/a.json",
                                 "/etc/a.json", "res/../../a.json", "res//a.json", "./a.json", "res/noext", ""}) {
    SCOPED_TRACE(name);
    std::string list = "return {files = {" + good + ", {file = \"" + name + "\", md5 = \"" + engine::md5Hex("x") +
                       "\", size = 1}}}";
    writeFile(root / "served/1.0/100002/flist.zip", engine::zlibDeflate(list));
    newRun();
    offer([](Json& info) { info["res_ver"]["1.0"]["res_code"] = 100002; });
    served.clear();
    run->start();
    ASSERT_TRUE(runUntilMessage("e_regeng_status_fail"));
    EXPECT_FALSE(sawMessage("e_regeng_status_flist_complete"));
    EXPECT_EQ(servedCount("res/ccs/ok.json"), 0);
    EXPECT_FALSE(fs::exists(tempDir() / "flist.zip"));  // deleted, fetched afresh next time
    EXPECT_FALSE(fs::exists(regengDir()));
    EXPECT_FALSE(run->isNeedShowRegeng());
  }
}

TEST_F(RegengScenarioTest, HotUpdateReallyReplacesTheDataTheGameFinds) {
  // The package holds a layout, an atlas and a table, and its list says so.
  const std::vector<std::pair<std::string, std::string>> packaged = {
      {"res/ccs/test/layer_demo.json", R"({"kind":"Layer","name":"v1"})"},
      {"res/texture/demo.atlas.json", R"({"frames":{}})"},
      {"res/app/configs/fromExcel/demo_table.json", R"([{"id":1,"v":1}])"},
      {"res/ccs/test/unchanged.json", "same"},
  };
  std::vector<devserver::PublishedFile> listed;
  for (const auto& [path, bytes] : packaged) {
    writeFile(root / "pkg" / path, bytes);
    listed.push_back({path, engine::md5Hex(bytes), bytes.size()});
  }
  writeFile(root / "pkg/src/flist.zip", engine::zlibDeflate(devserver::regengListText(listed)));

  auto update = kSmall;
  update.push_back(packaged[3]);  // the same bytes as the package's
  publish(update, 100002);
  newRun();
  for (const auto& [path, bytes] : packaged) EXPECT_EQ(lookup(path.substr(4)), bytes);
  offer();
  run->start();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_complete"));
  EXPECT_EQ(servedCount(packaged[3].first), 0);  // the package has it already

  newRun();
  for (const auto& [path, bytes] : kSmall) {
    EXPECT_EQ(lookup(path.substr(4)), bytes) << path;
    EXPECT_EQ(engine::FileUtils::getInstance().fullPathForFilename(path.substr(4)), (regengDir() / path).string());
  }
  EXPECT_EQ(lookup("ccs/test/unchanged.json"), "same");
}

TEST_F(RegengScenarioTest, NamesWithSpacesAndCjkInstallAndTheGameFindsThem) {
  // Names the list's rule allows that a URL cannot carry as they are: a space, CJK, and a
  // percent and a plus sign of the name's own.
  const std::vector<std::pair<std::string, std::string>> named = {
      {"res/ccs/test/layer demo.json", R"({"kind":"Layer","name":"空格"})"},
      {"res/texture/演示图集.atlas.json", R"({"frames":{}})"},
      {"res/app/configs/fromExcel/关卡 表.json", "[1]"},
      {"res/ccs/100% a+b.json", "{}"},
  };
  publish(named, 100002);
  newRun();
  offer();
  run->start();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_complete"));
  EXPECT_FALSE(sawMessage("e_regeng_status_fail"));
  for (const auto& [path, bytes] : named) {
    EXPECT_EQ(servedCount(engine::urlEncodePath(path)), 1) << path;
    EXPECT_EQ(readFile(regengDir() / path), bytes) << path;
  }
  newRun();
  EXPECT_EQ(app::launchGlobals().resVersion, 100002);
  for (const auto& [path, bytes] : named) {
    EXPECT_EQ(lookup(path.substr(4)), bytes) << path;
    EXPECT_EQ(engine::FileUtils::getInstance().fullPathForFilename(path.substr(4)), (regengDir() / path).string());
  }
}

TEST_F(RegengScenarioTest, DownloadOfAnotherOfferIsDiscarded) {
  publish(kSmall, 100002);
  newRun();
  offer();
  run->setBackDownLoad(true);
  run->start();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_back_complete"));

  // Before the next start the server moved on to another res code.
  std::vector<std::pair<std::string, std::string>> next = {{kSmall[0].first, "newer"}};
  publish(next, 100003);
  newRun();
  offer();
  run->start();
  ASSERT_TRUE(runUntilMessage("e_regeng_status_complete"));
  EXPECT_EQ(servedCount("flist.zip"), 1);
  EXPECT_EQ(readFile(regengDir() / kSmall[0].first), "newer");
  EXPECT_FALSE(fs::exists(regengDir() / kSmall[1].first));  // never part of 100003
  EXPECT_EQ(readFile(regengDir() / "RegengInfo.txt"), "1.0,100003");
}

}  // namespace
}  // namespace regengtest
