#pragma once
// Registers the scrolling views and the text inputs with the layout loader. Keys, besides the
// common ones (and "touchEnabled", "enabled"):
//   ScrollView: "direction" (vertical|horizontal|both|none), "innerSize" [w, h], "bounce",
//               "inertia", "scrollBar", "scrollBarWidth", "scrollBarColor", "scrollBarOpacity",
//               "scrollBarCorner" [x, y], "scrollBarAutoHide"; its children are built in the container
//   ListView:   the ScrollView keys (direction vertical|horizontal), "itemsMargin", "gravity"
//               (left|right|center|top|bottom), "padding" [left, top, right, bottom]; its
//               widget children become the items, in order
//   PageView:   "direction", "indicator", "turnThreshold"; its widget children become pages
//   TextField:  "placeholder", "placeholderColor", "text", "font", "fontSize", "textColor",
//               "hAlign", "vAlign", "areaSize", "maxLength" (switches the limit on),
//               "password", "passwordChar"
//   EditBox:    "placeholder", "placeholderColor", "placeholderFont", "placeholderFontSize",
//               "text", "font", "fontSize", "textColor", "maxLength", "inputMode" (any|email|
//               numeric|phone|url|decimal|singleLine), "password", "returnType" (default|done|
//               send|search|go|next), "backgroundFrame" (a nine-patch frame)
namespace engine::ui {

void registerScrollLayoutKinds();

}  // namespace engine::ui
