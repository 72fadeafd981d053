// The desktop program: parses the command line and hands over to the host.
#include <iostream>

#include "DemoScene.h"
#include "DesktopHost.h"
#include "GalleryScene.h"
#include "ToolkitGallery.h"

int main(int argc, char** argv) {
  desktop::ParsedArguments args = desktop::parseArguments(argc, argv);
  if (args.showHelp) {
    std::cout << desktop::usage(argv[0]);
    return 0;
  }
  if (!args.error.empty()) {
    std::cerr << argv[0] << ": " << args.error << "\n" << desktop::usage(argv[0]);
    return 2;
  }
  desktop::DesktopHost host(args.options);
#if !JUNQI_IS_RELEASE
  if (args.options.gallery) {
    const std::string page = args.options.galleryPage;
    if (page.empty()) return host.run([] { return desktop::GalleryScene::create(); });
    // The page is built once the renderer and the resources are in place.
    bool known = false;
    for (const auto& name : desktop::toolkitPageNames()) known = known || name == page;
    if (!known) {
      std::cerr << argv[0] << ": no gallery page " << page << "\n" << desktop::usage(argv[0]);
      return 2;
    }
    return host.run([&] { return desktop::makeToolkitPage(page); });
  }
#endif
  return host.run([] { return desktop::DemoScene::create(); });
}
