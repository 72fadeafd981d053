/*
 * Drives DownloadManager against a fake transport, a private message bus and a temporary folder,
 * so no request reaches a network. A download test asks for a URL, answers the recorded request by
 * its index, then checks the file under image/, the message named by the URL and whether the URL
 * still counts as downloading. The fake runs the completion inside answer(), so the checks can
 * follow directly. Other tests cover file naming, search order, cancelling and the pruning of head
 * pictures.
 */
#include "src/app/network/DownloadManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/crypto/Md5.h"
#include "engine/platform/FileUtils.h"
#include "src/app/utils/MsgManager.h"
#include "tests/app/network/FakeHttpTransport.h"
#include "tests/app/utils/StoreTestSupport.h"

namespace app {
namespace {

using testing::FakeHttpTransport;

class DownloadManagerTest : public ::testing::Test {
 protected:
  DownloadManagerTest() : cache_(fake_.transport(), &bus_) {}

  // Counts the messages named by `url`.
  void listen(const std::string& url) {
    // The bus is given a reference to the target, so each target lives on the heap: when targets_
    // grows, the pointers move and the registered objects stay put.
    targets_.push_back(std::make_unique<MsgTarget>());
    bus_.regMsg(*targets_.back(), [this, url](const MsgEvent& e) {
      EXPECT_FALSE(e.hasMsg());
      heard_.push_back(url);
    }, url);
  }
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  // The order of declaration matters: cache_ is built from the addresses of fake_ and bus_, so it
  // must come after them and is destroyed before them. dir_ comes first because the cache's image/
  // folder lies inside it.
  testing::TempWritableDir dir_;
  FakeHttpTransport fake_;
  MsgManager bus_;
  DownloadManager cache_;
  std::vector<std::unique_ptr<MsgTarget>> targets_;
  std::vector<std::string> heard_;
};

TEST(DownloadFileName, DigestOfTheWholeUrlAndASafeExtension) {
  struct Case {
    const char* url;
    const char* extension;
  } cases[] = {{"http://h/a/head.png", "png"},
               {"http://h/a/HEAD.PNG", "png"},
               {"http://h/a/video.mp4", "mp4"},
               {"http://h/a/noext", "jpg"},
               {"http://h/a/", "jpg"},
               {"http://h/a/p.png?v=2", "jpg"},  // the query hides the extension
               {"http://h/a/p.tar.gz", "gz"},
               {"http://h/a/p.toolong", "jpg"},
               {"http://h/a/p.", "jpg"},
               {"http://h/a/p.p%2F", "jpg"},
               {"http://h/../../etc/passwd", "jpg"},
               {"http://h/x/..%2F..%2Fevil.sh", "sh"}};
  // An extension survives when it is short and made of letters and digits, and it is lower-cased:
  // PNG gives png, while an empty one, toolong and p%2F fall back to jpg. The digest covers the
  // URL as given, so head.png and HEAD.PNG get different names.
  for (const auto& c : cases) {
    EXPECT_EQ(DownloadManager::fileNameForUrl(c.url), engine::md5Hex(c.url) + "." + c.extension) << c.url;
  }
  EXPECT_EQ(DownloadManager::fileNameForUrl(""), "");
}

TEST_F(DownloadManagerTest, TheImageFolderIsCreatedAndSearchedFirst) {
  EXPECT_EQ(cache_.getImageDirPath(), dir_.path() + "image/");
  EXPECT_TRUE(std::filesystem::is_directory(cache_.getImageDirPath()));
  ASSERT_FALSE(engine::FileUtils::getInstance().getSearchPaths().empty());
  EXPECT_EQ(engine::FileUtils::getInstance().getSearchPaths().front(), cache_.getImageDirPath());
}

TEST_F(DownloadManagerTest, OneDownloadForManyCallersAndOneMessage) {
  const std::string url = "http://127.0.0.1:1/head/7.png";
  listen(url);
  EXPECT_TRUE(cache_.downloadImage(url));
  // The second call joins the running download: it returns true as well, yet no second request
  // goes out.
  EXPECT_TRUE(cache_.downloadImage(url));
  ASSERT_EQ(fake_.sent.size(), 1u);
  EXPECT_EQ(fake_.sent[0].request.method, "GET");
  EXPECT_EQ(fake_.sent[0].request.url, url);
  EXPECT_TRUE(cache_.isDownloading(url));

  // The length is given because the data holds a NUL; without it the string would end after 4
  // bytes, and a file cut short there would pass.
  const std::string bytes("\x89PNG\0\1\2", 7);
  fake_.answer(0, 200, bytes);
  EXPECT_EQ(heard_, std::vector<std::string>{url});
  EXPECT_FALSE(cache_.isDownloading(url));
  std::string path = cache_.getImageFullPathWithUrl(url);
  EXPECT_EQ(path, cache_.getImageSavePath(DownloadManager::fileNameForUrl(url)));
  EXPECT_EQ(readFile(path), bytes);

  // A later call downloads again (the caller checks the file first).
  EXPECT_TRUE(cache_.downloadImage(url));
  EXPECT_EQ(fake_.sent.size(), 2u);
}

TEST_F(DownloadManagerTest, AFailedDownloadWritesNothingAndCanBeTriedAgain) {
  const std::string url = "http://127.0.0.1:1/a.jpg";
  listen(url);
  // A 201 fails just like 404 and 0. Each failure must also end the running state, or the next
  // round would join the old request and send nothing; the count of three requests below shows
  // that it does.
  for (int status : {404, 0, 201}) {
    ASSERT_TRUE(cache_.downloadImage(url));
    fake_.answer(fake_.sent.size() - 1, status, "junk");
    EXPECT_FALSE(cache_.isDownloading(url)) << status;
  }
  EXPECT_TRUE(heard_.empty());
  EXPECT_FALSE(std::filesystem::exists(cache_.getImageSavePath(DownloadManager::fileNameForUrl(url))));
  EXPECT_EQ(fake_.sent.size(), 3u);
}

TEST_F(DownloadManagerTest, UrlsWithDotDotStayInsideTheCache) {
  const std::vector<std::string> urls = {"http://127.0.0.1:1/../../outside.png",
                                         "http://127.0.0.1:1/a/..%2F..%2Foutside.png", "../../outside"};
  for (const auto& url : urls) {
    ASSERT_TRUE(cache_.downloadImage(url));
    fake_.answer(fake_.sent.size() - 1, 200, "data");
    std::string path = cache_.getImageFullPathWithUrl(url);
    EXPECT_EQ(std::filesystem::path(path).parent_path().string() + "/", cache_.getImageDirPath()) << url;
    EXPECT_EQ(readFile(path), "data");
  }
  EXPECT_FALSE(std::filesystem::exists(dir_.path() + "outside.png"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()), {}), 1);  // image/ alone
}

TEST_F(DownloadManagerTest, PlainFileNamesOnly) {
  for (const char* name : {"", "../x.png", "sub/x.png", "a\\b.png"}) {
    EXPECT_EQ(cache_.getImageFullPath(name), "") << name;
    EXPECT_FALSE(cache_.removeDownloadImage(name)) << name;
  }
  EXPECT_EQ(cache_.getImageFullPathWithUrl(""), "");
  EXPECT_FALSE(cache_.downloadImage(""));
  EXPECT_TRUE(fake_.sent.empty());
}

TEST_F(DownloadManagerTest, TheCachedFileWinsOverAPackagedOneOfTheSameName) {
  const std::string url = "http://127.0.0.1:1/b.png";
  const std::string name = DownloadManager::fileNameForUrl(url);
  std::string packaged = dir_.path() + "res/";
  std::filesystem::create_directories(packaged);
  std::ofstream(packaged + name) << "packaged";
  engine::FileUtils::getInstance().addSearchPath(packaged);
  // With nothing downloaded yet, the search passes over image/ and finds the packaged file.
  EXPECT_EQ(cache_.getImageFullPath(name), packaged + name);

  ASSERT_TRUE(cache_.downloadImage(url));
  fake_.answer(0, 200, "downloaded");
  EXPECT_EQ(cache_.getImageFullPathWithUrl(url), cache_.getImageSavePath(name));
  EXPECT_TRUE(cache_.removeDownloadImage(name));
  // The packaged file of this name still exists, so false shows that removal looks in the image
  // folder alone.
  EXPECT_FALSE(cache_.removeDownloadImage(name));
}

TEST_F(DownloadManagerTest, ALateReplyAfterCancelIsIgnored) {
  const std::string url = "http://127.0.0.1:1/c.png";
  listen(url);
  ASSERT_TRUE(cache_.downloadImage(url));
  cache_.cancelAll();
  EXPECT_EQ(fake_.cancelled, std::vector<engine::net::HttpRequestId>{1});
  EXPECT_FALSE(cache_.isDownloading(url));

  ASSERT_TRUE(cache_.downloadImage(url));  // a new download of the same file
  // The fake's cancel merely records the id, so request 0 can still be answered. Both requests
  // have the same URL; telling replies apart by URL alone would store "old" and end the new
  // download.
  fake_.answer(0, 200, "old");             // the transport delivered the old reply anyway
  EXPECT_TRUE(heard_.empty());
  EXPECT_TRUE(cache_.isDownloading(url));
  fake_.answer(1, 200, "new");
  EXPECT_EQ(heard_, std::vector<std::string>{url});
  EXPECT_EQ(readFile(cache_.getImageFullPathWithUrl(url)), "new");
}

TEST_F(DownloadManagerTest, HeadPicturesArePrunedOnlyFromTheSixthOnAndOnlyInTheImageFolder) {
  namespace fs = std::filesystem;
  const fs::path image = cache_.getImageDirPath();
  // Neither counted nor touched: other names, a folder named like a head picture and its content.
  const std::vector<std::string> kept{"a.jpg", "x_b.png", "X_B.JPG", "b.jpg_s", "d_b.jpg/inner_b.jpg"};
  fs::create_directories(image / "d_b.jpg");
  for (const auto& name : kept) std::ofstream(image / name) << "k";
  std::ofstream(dir_.path() + "outside_b.jpg") << "outside";

  struct Case {
    std::vector<std::string> icons;
    bool withLink;
    std::size_t removed;
  };
  // Removal is all or nothing: five head pictures stay, and from six on the whole set goes. In the
  // second case the link is the sixth, so 6 are removed; the third removes all 7 and not just the
  // surplus.
  const Case cases[] = {
      {{"1_b.jpg", "2_s.jpg", "3_b.jpg", "4_s.jpg", "5_b.jpg"}, false, 0},
      // The link is a head picture by its name: the link goes, never what it points at.
      {{"1_b.jpg", "2_s.jpg", "3_b.jpg", "4_s.jpg", "5_b.jpg"}, true, 6},
      {{"1_b.jpg", "2_s.jpg", "3_b.jpg", "4_s.jpg", "5_b.jpg", "6_s.jpg", "7_s.jpg"}, false, 7},
  };
  for (const auto& c : cases) {
    for (const auto& name : c.icons) std::ofstream(image / name) << "h";
    if (c.withLink) fs::create_symlink(dir_.path() + "outside_b.jpg", image / "link_s.jpg");
    EXPECT_EQ(cache_.removeUserHeaderIcon(), c.removed) << c.icons.size();
    for (const auto& name : c.icons) EXPECT_EQ(fs::exists(image / name), c.removed == 0) << name;
    for (const auto& name : kept) EXPECT_TRUE(fs::exists(image / name)) << name;
    EXPECT_EQ(readFile(dir_.path() + "outside_b.jpg"), "outside");
    if (c.withLink) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(image / "link_s.jpg")));
    }
    // The first case leaves its five files behind, so they are cleared before the next one counts.
    // Removing a file that is already gone is no error.
    for (const auto& name : c.icons) fs::remove(image / name);
  }
}

}  // namespace
}  // namespace app
