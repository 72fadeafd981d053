// The desktop program: parses the command line and hands over to the host.
#include <iostream>

#include "DemoScene.h"
#include "DesktopHost.h"
#include "GalleryScene.h"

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
  if (args.options.gallery) return host.run([] { return desktop::GalleryScene::create(); });
#endif
  return host.run([] { return desktop::DemoScene::create(); });
}
