// junqi-loadtest: many clients logging in and playing matches against the game server at once;
// exits 0 only when nothing was lost.
#include <iostream>
#include <string>
#include <vector>

#include "devserver/loadtest/LoadRun.h"
#include "engine/net/NetLoop.h"

int main(int argc, char** argv) {
  using namespace devserver::loadtest;
  LoadArgs parsed = parseLoadArgs(std::vector<std::string>(argv + 1, argv + argc));
  if (parsed.help) {
    std::cout << loadUsage();
    return 0;
  }
  if (!parsed.options) {
    std::cerr << "junqi-loadtest: " << parsed.error << "\n" << loadUsage();
    return 2;
  }
  LoadReport report = runLoad(*parsed.options);
  std::cout << formatReport(report);
  bool ok = report.ok();
  if (parsed.options->withFloor) {
    LoadOptions floor = *parsed.options;
    floor.floor = true;
    floor.server = {};
    LoadReport floorReport = runLoad(floor);
    std::cout << "\n" << formatReport(floorReport) << "\n" << formatComparison(report, floorReport);
    ok = ok && floorReport.ok();
  }
  engine::net::shutdown();
  return ok ? 0 : 1;
}
