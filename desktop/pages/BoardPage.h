#pragma once
// A match board in the middle of a game, on the match screen's layout: both sides played by
// the computer from a seed, every action drawn by the board view as in a match (the cells, the
// last moves' signs, the side panels, the ring of the side to move). The development page
// "board" shows it; the benchmark draws it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace desktop {

class BoardShowcase {
 public:
  struct Options {
    std::string mode = "fanfanqi_mode";  // or "anqi_mode"
    std::uint32_t seed = 7;
    int actions = 40;  // played by both sides before the picture
    // Live: play goes on with the computer's timer. Still: no timer is left, and one of the
    // player's pieces is chosen with its targets marked.
    bool live = true;
  };
  // Nothing when the layout or the board setting cannot be read.
  static std::unique_ptr<BoardShowcase> create(const Options& options);
  ~BoardShowcase();
  BoardShowcase(const BoardShowcase&) = delete;
  BoardShowcase& operator=(const BoardShowcase&) = delete;

  std::shared_ptr<engine::Scene> scene() const;
  engine::Node& screen() const;
  int actionsPlayed() const;

 private:
  struct Impl;
  explicit BoardShowcase(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The page: "board" (flip mode) or "board-anqi" (hidden-piece mode); none for another name.
std::shared_ptr<engine::Scene> makeBoardPage(std::string_view name);

}  // namespace desktop
