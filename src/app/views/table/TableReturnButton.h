#pragma once
// What a table main layer offers the back key; the table controller asks its scene root layer's
// main layer for it.
namespace app {

class TableReturnButton {
 public:
  virtual ~TableReturnButton() = default;
  virtual void returnOnClicked() = 0;
};

}  // namespace app
