#pragma once
// Registers the widget kinds with the layout loader. Keys, besides the common ones:
//   every widget: "touchEnabled", "enabled", "bright", "swallowTouches", "gray", "hue",
//     "margin" [left, top, right, bottom], "ignoreSize" (pictures default to false when the
//     layout gives a size or percent size, texts to true unless "areaSize" is given)
//   Button:      "normalFrame", "pressedFrame", "disabledFrame" (frames) or "normalFile", ...
//                (files), "scale9", "capInsets" [x, y, w, h], "title", "titleColor",
//                "titleFontSize", "titleFont", "pressedAction", "zoomScale"
//   ImageView:   "frame" or "file", "scale9", "capInsets"
//   Text, TextBMFont: "text", "font", "fontSize", "textColor", "hAlign", "vAlign", "areaSize",
//                "lineHeight", "bold", "outlineColor" + "outlineSize", "shadowColor",
//                "shadowOffset", "glowColor"; TextBMFont also "fntFile"
//   Panel, Layout: "bgColorType" (none|solid|gradient), "bgColor", "bgColorOpacity",
//                "bgStartColor", "bgEndColor", "bgFrame" or "bgFile", "bgScale9",
//                "bgCapInsets", "layoutType" (absolute|vertical|horizontal)
//   LoadingBar:  "frame" or "file", "percent", "direction" (left|right), "scale9", "capInsets"
//   CheckBox:    "backgroundFrame", "backgroundSelectedFrame", "crossFrame",
//                "backgroundDisabledFrame", "crossDisabledFrame", "selected"
//   Slider:      "barFrame", "progressFrame", "ballFrame", "ballPressedFrame",
//                "ballDisabledFrame", "percent", "maxPercent"
//   ProgressTimer: "frame" or "file", "type" (radial|bar), "reverse", "midpoint",
//                "barChangeRate", "percentage"
//   ClippingNode: "inverted", "alphaThreshold", "stencil": the name of a child that becomes
//                the stencil (taken out of the children); without one, the content rectangle
//   DrawNode:    "shapes": [ {"type": "polygon", "points": [[x, y], ...], "fill", "borderWidth",
//                "borderColor"} | {"type": "dot", "centre", "radius", "color"} |
//                {"type": "segment", "from", "to", "radius", "color"} |
//                {"type": "rect" | "solidRect", "from", "to", "color"} ]
//   Scale9Sprite: "frame" or "file", "capInsets"
namespace engine::ui {

void registerLayoutKinds();

}  // namespace engine::ui
