// A folder published as a hot update: its list, its files and the offer in info.json.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DevServerFixture.h"
#include "devserver/Options.h"
#include "devserver/RegengPublisher.h"
#include "devserver/ResourceFiles.h"
#include "engine/crypto/ByteTransform.h"
#include "engine/crypto/Inflate.h"

namespace dstest {
namespace {

namespace fs = std::filesystem;

// Each test works on its own temporary folder, whose update subfolder is what gets published.
// SetUp fills it with three files but starts no server, so a test can change the folder first and
// must call startServer before get or info.
class RegengPublishTest : public DevServerTest {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs out of each other's folder; a leftover
    // under the same name is deleted before the folder is filled.
    dir = fs::temp_directory_path() / ("junqi-devserver-publish-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    write("res/ccs/test/layer_demo.json", R"({"kind":"Layer"})");
    write("res/texture/demo.atlas.json", R"({"frames":{}})");
    write("res/app/configs/fromExcel/level.json", "[]");
  }
  void TearDown() override {
    DevServerTest::TearDown();
    fs::remove_all(dir);
  }
  void write(const std::string& path, const std::string& bytes) {
    // The path must be relative, since joining an absolute one would drop the temporary folder and
    // write elsewhere.
    fs::create_directories((dir / "update" / path).parent_path());
    std::ofstream(dir / "update" / path, std::ios::binary) << bytes;
  }
  HttpResult get(const std::string& target) { return httpGet(io, server->httpPort(), target); }
  json info() {
    HttpResult r = get("/resfile/brumvale/dev/info.json");
    // The body is decoded with the salt from the keys file before it is parsed. Parsing is set not
    // to throw: bad text gives a discarded value, and looking up a key in that value throws
    // instead.
    return json::parse(engine::keyedByteDecode(r.body, keysFile().at("kGameMd5Salt").get<std::string>()), nullptr, false);
  }
  fs::path dir;
};

TEST_F(RegengPublishTest, FolderIsServedWithItsListAndOffered) {
  devserver::ServerOptions o;
  o.publishDir = (dir / "update").string();
  o.publishResCode = 100005;
  startServer(o);
  EXPECT_EQ(info()["res_ver"]["1.0"]["res_code"], 100005);

  HttpResult zip = get("/resfile/brumvale/dev/res/1.0/100005/flist.zip");
  ASSERT_EQ(zip.status, 200);
  auto text = engine::zlibInflate(zip.body, 1 << 20);
  ASSERT_TRUE(text);
  // Read independently of the client's parser: one entry per file with its digest and size.
  std::map<std::string, std::pair<std::string, size_t>> listed;
  const std::string open = "{file = \"", md5 = "\", md5 = \"", size = "\", size = ";
  for (size_t at = text->find(open); at != std::string::npos; at = text->find(open, at + 1)) {
    size_t fileEnd = text->find(md5, at);
    // A missing md5 field leaves fileEnd at npos, the search from there finds nothing either, and
    // the check below catches both. The md5 separator is 10 characters long, so sizeAt must lie
    // exactly 42 past fileEnd, which holds the digest to 32 characters.
    size_t sizeAt = text->find(size, fileEnd);
    ASSERT_NE(sizeAt, std::string::npos);
    ASSERT_EQ(sizeAt, fileEnd + md5.size() + 32);
    listed[text->substr(at + open.size(), fileEnd - at - open.size())] = {text->substr(fileEnd + md5.size(), 32),
                                                                           std::stoul(text->substr(sizeAt + size.size()))};
  }
  EXPECT_TRUE(text->starts_with("return {\n\tfiles = {"));
  ASSERT_EQ(listed.size(), 3u);
  for (const auto& [path, digest] : listed) {
    HttpResult file = get("/resfile/brumvale/dev/res/1.0/100005/" + path);
    ASSERT_EQ(file.status, 200) << path;
    EXPECT_EQ(engine::md5Hex(file.body), digest.first) << path;
    EXPECT_EQ(file.body.size(), digest.second) << path;
  }
  // Only what the list names, only under the published version.
  write("res/later.json", "{}");
  // later.json is on disk by now and still gives 404, because the list is fixed at the moment of
  // publishing. Publishing again below takes it in.
  EXPECT_EQ(get("/resfile/brumvale/dev/res/1.0/100005/res/later.json").status, 404);
  EXPECT_EQ(get("/resfile/brumvale/dev/res/1.0/100004/flist.zip").status, 404);

  // A test may publish another version in its place.
  std::string error;
  ASSERT_TRUE(server->publishRegeng((dir / "update").string(), "1.0", 100006, &error)) << error;
  EXPECT_EQ(info()["res_ver"]["1.0"]["res_code"], 100006);
  EXPECT_EQ(get("/resfile/brumvale/dev/res/1.0/100006/res/later.json").status, 200);
}

TEST_F(RegengPublishTest, NamesTheClientWouldRefuseAreNotPublished) {
  // Each name is written, refused and removed by itself, so a refusal is down to that name alone;
  // the publish after the loop shows that the rest of the folder is acceptable. A quote inside a
  // name, for one, would end the list's quoted file field early.
  for (const char* name : {"flist.zip", "res/FList.txt", "res/RegengInfo.txt", "res/README", "res/a\"b.json"}) {
    write(name, "x");
    std::string error;
    EXPECT_FALSE(devserver::publishRegengFolder((dir / "update").string(), "1.0", 100002, &error)) << name;
    EXPECT_NE(error.find("cannot publish"), std::string::npos) << error;
    fs::remove(dir / "update" / name);
  }
  std::string error;
  EXPECT_TRUE(devserver::publishRegengFolder((dir / "update").string(), "1.0", 100002, &error)) << error;
  // A missing folder, a version that climbs out of its directory and a code of 0 are each refused
  // although the other arguments are good.
  EXPECT_FALSE(devserver::publishRegengFolder((dir / "missing").string(), "1.0", 100002, &error));
  EXPECT_FALSE(devserver::publishRegengFolder((dir / "update").string(), "../x", 100002, &error));
  EXPECT_FALSE(devserver::publishRegengFolder((dir / "update").string(), "1.0", 0, &error));
}

TEST_F(RegengPublishTest, ALinkIsPublishedOnlyWhenServingWouldFollowIt) {
  std::ofstream(dir / "outside.json", std::ios::binary) << R"({"outside":true})";
  fs::create_symlink(dir / "outside.json", dir / "update/res/linked.json");
  std::string error;
  EXPECT_FALSE(devserver::publishRegengFolder((dir / "update").string(), "1.0", 100003, &error));
  EXPECT_NE(error.find("res/linked.json"), std::string::npos) << error;
  EXPECT_NE(error.find("link"), std::string::npos) << error;

  // A link to a file of the folder is served as that file, so it is listed as that file.
  fs::remove(dir / "update/res/linked.json");
  fs::create_symlink(dir / "update/res/texture/demo.atlas.json", dir / "update/res/linked.json");
  devserver::ServerOptions o;
  o.publishDir = (dir / "update").string();
  o.publishResCode = 100003;
  startServer(o);
  // The lookup goes by the link's own path while the digest must be that of the target's bytes;
  // otherwise the list and the served file would disagree.
  const devserver::PublishedFile* listed = server->files().publication()->find("res/linked.json");
  ASSERT_TRUE(listed);
  HttpResult served = get("/resfile/brumvale/dev/res/1.0/100003/res/linked.json");
  ASSERT_EQ(served.status, 200);
  EXPECT_EQ(engine::md5Hex(served.body), listed->md5);
  EXPECT_EQ(served.body, R"({"frames":{}})");
  // Through the server's own start too: a link out of the folder stops it with the reason.
  fs::remove(dir / "update/res/linked.json");
  fs::create_symlink(dir / "outside.json", dir / "update/res/linked.json");
  EXPECT_FALSE(server->publishRegeng((dir / "update").string(), "1.0", 100004, &error));
  // A refused publish leaves the earlier publication standing, so 100003 is still the version on
  // offer.
  EXPECT_EQ(info()["res_ver"]["1.0"]["res_code"], 100003);
}

TEST(RegengPublishOptions, CommandLine) {
  auto parsed = devserver::parseOptions({"--publish", "/tmp/u", "--publish-code", "100009", "--publish-app", "1.1"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  EXPECT_EQ(parsed.options->publishDir, "/tmp/u");
  EXPECT_EQ(parsed.options->publishResCode, 100009);
  EXPECT_EQ(parsed.options->publishAppVersion, "1.1");
  // A code of 0 and an option without its value each fail the whole parse and leave options empty.
  EXPECT_FALSE(devserver::parseOptions({"--publish-code", "0"}).options);
  EXPECT_FALSE(devserver::parseOptions({"--publish"}).options);
  std::string error;
  devserver::ServerOptions o;
  o.memory = true;
  o.publishDir = "/nonexistent/junqi-publish";
  // A folder that cannot be published stops the server from being created, with the reason in
  // error.
  EXPECT_FALSE(devserver::DevServer::create(o, &error));
  EXPECT_NE(error.find("publish"), std::string::npos);
}

}  // namespace
}  // namespace dstest
