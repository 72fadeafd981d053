/*
 * Checks what the development server hands out over HTTP below /resfile/brumvale and which paths
 * it turns down. The fixture builds a small folder tree, gives two of its folders to the server as
 * options and starts it. Tests then fetch raw replies, or undo the keyed byte transform with the
 * salt from the keys file and parse the JSON. The version numbers in info.json lead to the names
 * of the table files. The last test needs no server and puts the relative path rule to work
 * directly.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "DevServerFixture.h"
#include "devserver/ResourceFiles.h"
#include "engine/crypto/ByteTransform.h"

namespace dstest {
namespace {

namespace fs = std::filesystem;

class ResourceServerTest : public DevServerTest {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folder, and
    // remove_all clears anything left behind under the same id.
    dir = fs::temp_directory_path() / ("junqi-devserver-res-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "regeng/1.0/100002/res/ccs");
    fs::create_directories(dir / "static");
    write(dir / "regeng/1.0/100002/flist.zip", "zlib bytes");
    write(dir / "regeng/1.0/100002/res/ccs/layer_demo.json", "{\"kind\":\"Layer\"}");
    // The hex escape ends at P, which is no hex digit, so the file holds the four bytes 0x89, P,
    // N, G. The first is not valid UTF-8, so a reply handled as text along the way would show.
    write(dir / "static/share_icon.png", "\x89PNG");
    write(dir / "static/名 字.png", "cjk");
    // A percent sign in the name tells one decoding from two: 100%25.png has to find this file,
    // 100%2525.png must not.
    write(dir / "static/100%.png", "percent");
    // Lies one level above the static folder, so a single ".." that gets through would reach it.
    write(dir / "secret.txt", "outside");
    devserver::ServerOptions o;
    o.regengDir = (dir / "regeng").string();
    o.staticDir = (dir / "static").string();
    startServer(o);
    salt = keysFile().at("kGameMd5Salt");
  }
  void TearDown() override {
    DevServerTest::TearDown();
    fs::remove_all(dir);
  }
  // The temporary stream closes at the end of the statement, so the bytes are written out before
  // the next line runs. It creates no folders: the parent has to exist first.
  static void write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
  HttpResult get(const std::string& target) { return httpGet(io, server->httpPort(), target); }
  json decoded(const std::string& target) {
    HttpResult r = get(target);
    EXPECT_EQ(r.status, 200) << target;
    // Parsing without exceptions turns a wrong salt or a broken body into a discarded value, which
    // the callers catch by asking for an object before they index it.
    return json::parse(engine::keyedByteDecode(r.body, salt), nullptr, false);
  }

  fs::path dir;
  std::string salt;
};

TEST_F(ResourceServerTest, InfoPointsAtThisServersOwnPorts) {
  json info = decoded("/resfile/brumvale/dev/info.json");
  ASSERT_TRUE(info.is_object());
  EXPECT_EQ(info["login_list"][0]["addr"], "ws://127.0.0.1:" + std::to_string(server->wsPort()) + "/");
  EXPECT_EQ(info["login_list"][0]["wt"], 1);
  std::string http = "http://127.0.0.1:" + std::to_string(server->httpPort());
  // Only scheme, host and port are pinned here; the path behind them may change freely.
  EXPECT_TRUE(info["dt_log_list"][0]["addr"].get<std::string>().starts_with(http));
  EXPECT_TRUE(info["sdk_login_list"][0]["addr"].get<std::string>().starts_with(http));
  EXPECT_GE(info["data_ver_num"].get<int>(), 1);
  EXPECT_GE(info["cust_ver_num"].get<int>(), 1);
  EXPECT_TRUE(info["res_ver"]["1.0"]["res_code"].is_number());
  EXPECT_TRUE(info.contains("lastForceVer"));
  EXPECT_TRUE(info.contains("newSmallResLimit"));
  // The environment folder is the launcher's choice; both serve the same.
  EXPECT_EQ(decoded("/resfile/brumvale/pdenv/info.json"), info);
}

TEST_F(ResourceServerTest, TablesAndCustomisationDecodeToTheirMembers) {
  json info = decoded("/resfile/brumvale/dev/info.json");
  int dataVer = info["data_ver_num"], custVer = info["cust_ver_num"];
  // The version is part of the file name: with data_ver_num 3 the target ends in
  // GameConfigs3.json, and the last check of this test asks for GameConfigs4.json and expects 404.
  json tables = decoded("/resfile/brumvale/dev/data/GameConfigs" + std::to_string(dataVer) + ".json");
  ASSERT_TRUE(tables.is_object());
  for (const char* name : {"alert_config", "setting", "client_param", "level", "sign", "withdraw_opt", "daily_task",
                           "match_task", "luck_draw", "sign_activity", "invite_task", "wd_free_task"})
    EXPECT_TRUE(tables[name].is_array() && !tables[name].empty()) << name;
  // Setting values are JSON text of an object, as the client decodes them.
  for (const auto& row : tables["setting"])
    EXPECT_TRUE(json::parse(row["value"].get<std::string>(), nullptr, false).is_object()) << row["id"];
  // The level ladder rises.
  int64_t last = -1;
  // Starting from -1 lets a first level with 0 exp pass. The comparison is strict, so 0, 100, 100
  // would fail at the third row.
  for (const auto& row : tables["level"]) {
    EXPECT_GT(row["exp"].get<int64_t>(), last);
    last = row["exp"];
  }
  json cust = decoded("/resfile/brumvale/dev/data/CustDatas" + std::to_string(custVer) + ".json");
  EXPECT_TRUE(cust["sdk_config"].is_array());
  EXPECT_TRUE(cust["upd_config"].is_array());
  EXPECT_EQ(get("/resfile/brumvale/dev/data/GameConfigs" + std::to_string(dataVer + 1) + ".json").status, 404);
}

// The rows the client routes by id say what their id does, and button titles are texts.
TEST_F(ResourceServerTest, AlertRowsMatchTheirIdsAndTitleTheirButtons) {
  json info = decoded("/resfile/brumvale/dev/info.json");
  json tables = decoded("/resfile/brumvale/dev/data/GameConfigs" +
                        std::to_string(info["data_ver_num"].get<int>()) + ".json");
  std::map<int, json> rows;
  for (const auto& row : tables["alert_config"]) rows[row["id"].get<int>()] = row;
  const std::pair<int, const char*> texts[] = {
      {1, "确定要退出游戏吗？"}, {6, "网络连接失败，请检查网络后重试"},
      {8, "确定要认输吗？"},     {9, "对局尚未结束，确定离开吗？"},
  };
  for (const auto& [id, msg] : texts) {
    // Has to stop the test when an id is absent: rows[id] would otherwise insert a null row, and
    // the loops below would read it.
    ASSERT_TRUE(rows.count(id)) << id;
    EXPECT_EQ(rows[id]["msg"], msg) << id;
  }
  EXPECT_EQ(rows[6]["leftBtnIcon"], "单机游戏");
  EXPECT_EQ(rows[6]["rightBtnIcon"], "重新登录");
  // Rows are read through a const reference here, so each must carry both keys as strings; an
  // empty title passes.
  for (const auto& [id, row] : rows)
    for (const char* key : {"leftBtnIcon", "rightBtnIcon"})
      EXPECT_FALSE(row[key].get<std::string>().starts_with("btn_")) << id << " " << key << " " << row[key];
}

TEST_F(ResourceServerTest, NoticeIsPlainJson) {
  // Fetched raw, not through decoded(): this file is served without the byte transform.
  HttpResult r = get("/resfile/brumvale/dev/login_block_notice.json");
  ASSERT_EQ(r.status, 200);
  json notice = json::parse(r.body, nullptr, false);
  ASSERT_TRUE(notice.is_object());
  EXPECT_EQ(notice["content"], "");
}

TEST_F(ResourceServerTest, HotUpdateAndPicturesComeFromTheirFolders) {
  struct Case {
    std::string target;
    int status;
    std::string body;
  };
  // The res part of a target stands for the regeng folder, so res/1.0/100002/flist.zip is read
  // from regeng/1.0/100002/flist.zip. A query such as ?t=1 plays no part in finding the file, hex
  // digits count in either case, and a needlessly encoded letter (%73 for s) names the same file.
  for (const Case& k : std::vector<Case>{
           {"/resfile/brumvale/dev/res/1.0/100002/flist.zip", 200, "zlib bytes"},
           {"/resfile/brumvale/dev/res/1.0/100002/res/ccs/layer_demo.json?t=1", 200, "{\"kind\":\"Layer\"}"},
           {"/resfile/brumvale/static/share_icon.png", 200, "\x89PNG"},
           // Names arrive percent-encoded and are decoded once.
           {"/resfile/brumvale/static/%E5%90%8D%20%E5%AD%97.png", 200, "cjk"},
           {"/resfile/brumvale/static/%e5%90%8d%20%e5%ad%97.png", 200, "cjk"},
           {"/resfile/brumvale/static/100%25.png", 200, "percent"},
           {"/resfile/brumvale/static/%73hare_icon.png", 200, "\x89PNG"},
           {"/resfile/brumvale/static/100%2525.png", 404, ""},
           {"/resfile/brumvale/dev/res/1.0/100003/flist.zip", 404, ""},
       }) {
    HttpResult r = get(k.target);
    EXPECT_EQ(r.status, k.status) << k.target;
    if (k.status == 200) {
      EXPECT_EQ(r.body, k.body) << k.target;
    }
  }
}

TEST_F(ResourceServerTest, PathsOutsideTheFoldersAreRefused) {
  // The link has a harmless name inside the static folder, so checking the text of the path is not
  // enough: the server has to notice where the link leads.
  fs::create_symlink(dir / "secret.txt", dir / "static/link.txt");
  // Several targets would name an existing file if read leniently, such as %2e/share_icon.png or
  // res%2Fccs%2Flayer_demo.json, so it is their form that is refused. %252e%252e decodes once to
  // the plain text %2e%2e and must not be decoded again into "..". A refusal gives the same 404 as
  // a file that does not exist.
  for (const char* target : {
           "/resfile/brumvale/static/../secret.txt",
           "/resfile/brumvale/dev/res/../../secret.txt",
           "/resfile/brumvale/dev/res/1.0/100002/../../../secret.txt",
           "/resfile/brumvale/static/%2e%2e/secret.txt",
           "/resfile/brumvale/static/..%2fsecret.txt",
           "/resfile/brumvale/static/..\\secret.txt",
           // Decoded before any check: encoded dots, separators, backslashes and NULs.
           "/resfile/brumvale/static/%2E%2E/secret.txt",
           "/resfile/brumvale/static/%2e%2e%2fsecret.txt",
           "/resfile/brumvale/static/..%5csecret.txt",
           "/resfile/brumvale/static/%2e/share_icon.png",
           "/resfile/brumvale/%2e%2e/brumvale/static/share_icon.png",
           "/resfile/brumvale/dev/res/1.0/100002/res%2Fccs%2Flayer_demo.json",
           "/resfile/brumvale/static/share_icon.png%00.txt",
           "/resfile/brumvale/static/%00",
           "/resfile/brumvale/static/%252e%252e/secret.txt",
           "/resfile/brumvale/static/%G0hare_icon.png",
           "/resfile/brumvale/static/share_icon.png%2",
           "/resfile/brumvale/static//etc/passwd",
           "/resfile/brumvale/static/./share_icon.png",
           "/resfile/brumvale/static/link.txt",
           "/resfile/brumvale/../brumvale/dev/info.json",
           "/resfile/brumvale/dev/../../static/share_icon.png",
           "/etc/passwd",
       }) {
    EXPECT_EQ(get(target).status, 404) << target;
  }
}

TEST(SafePathTest, AcceptsOnlyPlainRelativeSegments) {
  struct Case {
    const char* path;
    bool safe;
  };
  // Empty segments are refused wherever they stand, so "a/" fails like "a//b". A percent sign is
  // an ordinary character at this stage, which is why 100%.png passes.
  for (Case k : {Case{"a/b.png", true}, Case{"res/app/configs/x.json", true}, Case{"", false}, Case{"/abs", false},
                 Case{"a//b", false}, Case{"a/../b", false}, Case{"..", false}, Case{"./a", false},
                 Case{"a\\b", false}, Case{"100%.png", true}, Case{"c:/x", false}, Case{"a/", false}})
    EXPECT_EQ(devserver::isSafeRelativePath(k.path), k.safe) << k.path;
}

}  // namespace
}  // namespace dstest
