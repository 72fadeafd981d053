#pragma once
// The record of one dealt piece. The board owns one per piece from the deal to the next deal.
#include <string>

namespace game {

class GameChess {
 public:
  GameChess() = default;
  explicit GameChess(int chessId) : chessId_(chessId) {}

  void initialize() {}
  int get_chess_id() const { return chessId_; }
  void set_col(int col) { col_ = col; }
  int get_col() const { return col_; }
  void set_row(int row) { row_ = row; }
  int get_row() const { return row_; }
  void set_visible(int visible) { visible_ = visible ? 1 : 0; }
  int is_visible() const { return visible_; }
  void set_image(std::string image) { image_ = std::move(image); }
  // The guess mark wins over the face picture when the player has set one.
  const std::string& get_image() const { return flagImage_.empty() ? image_ : flagImage_; }
  const std::string& get_face_image() const { return image_; }
  void set_flag_image(std::string image) { flagImage_ = std::move(image); }
  const std::string& get_flag_image() const { return flagImage_; }

 private:
  int chessId_ = 0;
  int col_ = 0;
  int row_ = 0;
  int visible_ = 0;
  std::string image_;
  std::string flagImage_;
};

}  // namespace game
