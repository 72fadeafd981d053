#include <gtest/gtest.h>

#include <set>
#include <string>

#include "desktop/DesktopHost.h"
#include "desktop/pages/ToolkitGallery.h"

namespace desktop {
namespace {

#if !JUNQI_IS_RELEASE
// The help is where a developer finds a page's name, so a new page that it leaves out is lost.
TEST(UsageTest, NamesEveryGalleryPage) {
  const std::string text = usage("junqi");
  // Words of lower-case letters, digits and dashes, so "board" is not found inside "board-anqi".
  std::set<std::string> words;
  std::string word;
  for (char ch : text + " ") {
    if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || (ch == '-' && !word.empty())) {
      word += ch;
    } else if (!word.empty()) {
      words.insert(word);
      word.clear();
    }
  }
  for (const std::string& page : toolkitPageNames()) EXPECT_TRUE(words.count(page)) << page;
}
#endif

}  // namespace
}  // namespace desktop
