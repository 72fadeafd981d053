"""Placeholder frames of the dormant Chinese-chess table, for scripts/make-atlases.

The board is drawn from the table's cell geometry (scripts/make-table-layout, XQ_*): cell
(row, column) sits at x = 48 + 68 (column - 1), y = 284 + 63.33 (row - 1) of the board panel,
and the board picture is centred on the grid. Pieces are discs that carry their Chinese names
in their side's colour.
"""

STEP_X, STEP_Y = 68, 63.33
BOARD = (620, 650)
LINE = "#5A3A1EFF"
WOOD = "#E8CD94FF"
FACE = "#F7ECD4FF"
RED = "#C62828FF"
BLACK = "#212121FF"
GOLD = "#F2C94CFF"
PIECE = 60

# The picture name of each kind with the names of its red and its black piece.
KINDS = [("shuai", "帅", "将"), ("shi", "仕", "士"), ("xiang", "相", "象"), ("ma", "马", "马"),
         ("che", "车", "车"), ("pao", "炮", "炮"), ("bing", "兵", "卒")]


def _cell(col, row):
    w, h = BOARD
    # The picture's centre is the grid's centre, between columns 5 and rows 5 and 6.
    return (round(w / 2 + (col - 5) * STEP_X, 2), round(h / 2 + (row - 5.5) * STEP_Y, 2))


def board():
    w, h = BOARD
    marks = []
    x1, y1 = _cell(1, 1)
    x9, y10 = _cell(9, 10)
    marks.append({"rect": [x1 - 14, y1 - 14, x9 - x1 + 28, y10 - y1 + 28], "border": LINE, "width": 4})
    for row in range(1, 11):
        a, b = _cell(1, row), _cell(9, row)
        marks.append({"line": [a[0], a[1], b[0], b[1]], "width": 2, "color": LINE})
    for col in range(1, 10):
        spans = [(1, 10)] if col in (1, 9) else [(1, 5), (6, 10)]
        for r1, r2 in spans:
            a, b = _cell(col, r1), _cell(col, r2)
            marks.append({"line": [a[0], a[1], b[0], b[1]], "width": 2, "color": LINE})
    # The two palaces.
    for r1, r2 in ((1, 3), (8, 10)):
        for (ca, ra), (cb, rb) in (((4, r1), (6, r2)), ((6, r1), (4, r2))):
            a, b = _cell(ca, ra), _cell(cb, rb)
            marks.append({"line": [a[0], a[1], b[0], b[1]], "width": 2, "color": LINE})
    river = (_cell(1, 5)[1] + _cell(1, 6)[1]) / 2
    marks.append({"text": "楚 河", "at": [round(_cell(3, 5)[0], 2), round(river, 2)], "size": 30,
                  "color": "#7A5230FF"})
    marks.append({"text": "汉 界", "at": [round(_cell(7, 5)[0], 2), round(river, 2)], "size": 30,
                  "color": "#7A5230FF"})
    return {"name": "xq_qipan.png", "placeholder": {
        "shape": "roundrect", "size": list(BOARD), "fill": WOOD, "border": "#8A6238FF",
        "borderWidth": 4, "marks": marks}}


def _disc(name, label, colour, ring=None, size=PIECE):
    r = size / 2
    marks = [{"circle": [r, r, r - 6], "border": colour, "width": 2}]
    if ring:
        marks.insert(0, {"circle": [r, r, r - 1], "border": ring, "width": 4})
    placeholder = {"shape": "circle", "size": [size, size], "fill": FACE, "border": colour,
                   "borderWidth": 3, "marks": marks}
    if label:
        placeholder.update({"text": label, "textColor": colour, "fontSize": 30})
    return {"name": name, "placeholder": placeholder}


def pieces():
    frames = []
    for side, colour, index in (("hong", RED, 1), ("hei", BLACK, 2)):
        for enname, red, black in KINDS:
            label = red if index == 1 else black
            base = "qipan_%s_%s" % (side, enname)
            frames.append(_disc(base + ".png", label, colour))
            # Picked up: a golden ring round the piece.
            frames.append(_disc(base + "_luoxia.png", label, colour, ring=GOLD))
            frames.append(_disc(base + "_taiqi.png", label, colour, ring=GOLD, size=PIECE + 6))
    # The covered piece of the match piece view.
    frames.append(_disc("qipan_cover.png", "", "#6D4C41FF"))
    frames.append(_disc("qipan_cover_luoxia.png", "", "#6D4C41FF", ring=GOLD))
    frames.append(_disc("qipan_cover_taiqi.png", "", "#6D4C41FF", ring=GOLD, size=PIECE + 6))
    return frames


def _corners(name, colour, size=66, arm=16, width=4):
    s = size
    marks = []
    for x, dx in ((2, 1), (s - 2, -1)):
        for y, dy in ((2, 1), (s - 2, -1)):
            marks.append({"line": [x, y, x + dx * arm, y], "width": width, "color": colour})
            marks.append({"line": [x, y, x, y + dy * arm], "width": width, "color": colour})
    return {"name": name, "placeholder": {"shape": "rect", "size": [s, s], "fill": "#00000000",
                                          "marks": marks}}


def _spinner(name, colour):
    # A ring with one bright bead on it, so that its turning shows.
    return {"name": name, "placeholder": {
        "shape": "ring", "size": [56, 56], "ringWidth": 6, "fill": colour, "border": colour,
        "marks": [{"circle": [28, 50, 7], "fill": GOLD, "border": "#7A5A00FF", "width": 2}]}}


def _ring(name, diameter, band, colour, border):
    return {"name": name, "placeholder": {"shape": "ring", "size": [diameter, diameter],
                                          "ringWidth": band, "fill": colour, "border": border}}


def frames():
    out = [board()] + pieces()
    out += [
        {"name": "qipan_dian.png", "placeholder": {"shape": "circle", "size": [22, 22],
                                                   "fill": "#2E9E4AE6", "border": "#1B5E20FF"}},
        {"name": "qipan_shadow.png", "placeholder": {"shape": "circle", "size": [PIECE, PIECE],
                                                     "fill": "#00000066", "border": "#00000000"}},
        {"name": "qipan_hint.png", "placeholder": {"shape": "circle", "size": [PIECE, PIECE],
                                                   "fill": "#2E9E4A55", "border": "#2E9E4AFF"}},
        {"name": "qipan_hongbao_mark.png", "placeholder": {"shape": "circle", "size": [24, 24],
                                                           "fill": "#E53935FF", "border": "#8E0000FF",
                                                           "text": "红", "textColor": "#FFFFFFFF",
                                                           "fontSize": 14}},
        _corners("xq_last_from.png", "#1E88E5FF"),
        _corners("xq_last_to.png", "#E53935FF"),
        _spinner("xq_seling_hei.png", BLACK),
        _spinner("xq_seling_hong.png", RED),
        # The rings of the table's and the match's seats.
        _ring("seat-bg-countdown.png", 100, 8, "#FFFFFFFF", "#9E9E9EFF"),
        _ring("home_countdown.png", 100, 8, "#FFFFFFFF", "#9E9E9EFF"),
    ]
    return out
