#pragma once
// What a match main layer offers the back key; the match controller asks its scene root layer's
// main layer for it.
namespace app {

class MatchMoreButtons {
 public:
  virtual ~MatchMoreButtons() = default;
  // Opens or closes the panel of further buttons.
  virtual void moreOnClicked() = 0;
};

}  // namespace app
