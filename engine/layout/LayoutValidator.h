#pragma once
// Checks of layout documents, for the loader (which refuses fatal problems) and for tests that
// hold the layouts against the names and frames the code asks for.
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <vector>

namespace engine {

struct LayoutProblem {
  std::string where;  // "/" is the root, "/pnlMain/[2]" the third child of pnlMain, "timeline/..."
  std::string what;
  // A fatal problem makes the document unloadable (a wrong type, a missing kind); the others
  // load but are likely mistakes (names repeated among siblings, tracks aiming at no node).
  bool fatal = true;
};

// Unknown keys are allowed; known keys must have their type.
std::vector<LayoutProblem> validateLayout(const nlohmann::ordered_json& layout);
bool hasFatalProblem(const std::vector<LayoutProblem>& problems);
// "where: what" lines, one per problem.
std::string describeProblems(const std::vector<LayoutProblem>& problems);

// Every node name, each once, in depth-first order.
std::vector<std::string> collectNames(const nlohmann::ordered_json& layout);
// Every sprite frame the layout shows, without the leading '#', each once: the "frame" key,
// keys ending in "Frame", and the values of timeline frame tracks.
std::vector<std::string> collectFrames(const nlohmann::ordered_json& layout);

}  // namespace engine
