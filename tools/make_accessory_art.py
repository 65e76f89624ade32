#!/usr/bin/env python3
"""Writes the accessory stages' art: stickers, rims, top lights, front and back lights, bumpers,
the choice bar and the board button, and the showroom background.

Every piece is drawn to fit all three cars (they share size and wheel centres; see
assets/README.md). Run it again after changing a shape: python3 tools/make_accessory_art.py
"""
import math
from pathlib import Path

ASSETS = Path(__file__).resolve().parent.parent / "assets"
NAVY = "#2b2d42"


def svg(name, w, h, body, defs=""):
    d = f"<defs>{defs}</defs>\n" if defs else ""
    (ASSETS / f"{name}.svg").write_text(
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">\n'
        f"{d}{body}\n</svg>\n")


def star_points(cx, cy, r_out, r_in, n=5, turn=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(turn + i * 180 / n)
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return " ".join(pts)


def heart_path(cx, cy, s):
    # A heart of width about 2s, its dip at (cx, cy - 0.55s) and tip at (cx, cy + 0.9s).
    return (f"M{cx} {cy + 0.9 * s} C{cx - 1.3 * s} {cy} {cx - 1.1 * s} {cy - 1.1 * s} {cx} {cy - 0.5 * s} "
            f"C{cx + 1.1 * s} {cy - 1.1 * s} {cx + 1.3 * s} {cy} {cx} {cy + 0.9 * s} Z")


def flower(cx, cy, r, petal, centre):
    body = "".join(
        f'<circle cx="{cx + r * math.cos(math.radians(a)):.1f}" cy="{cy + r * math.sin(math.radians(a)):.1f}" '
        f'r="{r * 0.75:.1f}" fill="{petal}" stroke="{NAVY}" stroke-width="3"/>' for a in range(0, 360, 72))
    return body + f'<circle cx="{cx}" cy="{cy}" r="{r * 0.7:.1f}" fill="{centre}" stroke="{NAVY}" stroke-width="3"/>'


# ---------------------------------------------------------------------------------- stickers
# 0.9 x 0.6, drawn on the door with a white sticker edge so they read on every body colour.
def stickers():
    edge = 'stroke="#ffffff" stroke-width="9" stroke-linejoin="round"'
    line = f'stroke="{NAVY}" stroke-width="4" stroke-linejoin="round"'
    pieces = {
        "sticker_star": f'<polygon points="{star_points(45, 32, 30, 13)}" fill="#ffd23f" {edge}/>'
                        f'<polygon points="{star_points(45, 32, 30, 13)}" fill="#ffd23f" {line}/>'
                        f'<circle cx="38" cy="26" r="4" fill="#ffffff" opacity="0.8"/>',
        "sticker_flame": '<path d="M6 48 Q20 44 30 30 Q34 40 44 40 Q46 20 60 10 Q58 26 70 30 Q78 22 84 14 '
                         'Q88 40 70 52 Q40 58 6 48 Z" fill="#ff9f1c" ' + edge + '/>'
                         '<path d="M6 48 Q20 44 30 30 Q34 40 44 40 Q46 20 60 10 Q58 26 70 30 Q78 22 84 14 '
                         'Q88 40 70 52 Q40 58 6 48 Z" fill="#ff9f1c" ' + line + '/>'
                         '<path d="M18 48 Q34 44 40 36 Q44 44 54 44 Q56 32 64 26 Q66 38 74 40 Q70 50 50 52 Z" '
                         'fill="#ef3e4a"/>',
        "sticker_bolt": '<path d="M52 4 L18 34 L40 34 L30 58 L72 24 L48 24 Z" fill="#3a86ff" ' + edge + '/>'
                        '<path d="M52 4 L18 34 L40 34 L30 58 L72 24 L48 24 Z" fill="#ffd23f" ' + line + '/>',
        "sticker_heart": f'<path d="{heart_path(45, 30, 24)}" fill="#ff70a6" {edge}/>'
                         f'<path d="{heart_path(45, 30, 24)}" fill="#ff70a6" {line}/>'
                         '<ellipse cx="34" cy="22" rx="6" ry="4" fill="#ffffff" opacity="0.7"/>',
        "sticker_flower": '<g stroke="#ffffff" stroke-width="8">' + flower(45, 31, 15, "#9b5de5", "#ffd23f")
                          .replace(f'stroke="{NAVY}" stroke-width="3"', "") + "</g>"
                          + flower(45, 31, 15, "#9b5de5", "#ffd23f"),
    }
    for name, body in pieces.items():
        svg(name, 90, 62, body)


# ------------------------------------------------------------------------------------- rims
# 1.1 x 1.1, the size of wheel.svg: tyre r 55 with a rim of the rim's own look.
def rims():
    def tyre(rim):
        treads = "".join(
            f'<rect x="52" y="1" width="6" height="9" rx="2" fill="#4a4e69" transform="rotate({a} 55 55)"/>'
            for a in range(0, 360, 30))
        return (f'<circle cx="55" cy="55" r="53" fill="#1b1c2b" stroke="{NAVY}" stroke-width="4"/>{treads}'
                f'<circle cx="55" cy="55" r="36" fill="#4a4e69"/>{rim}')
    spokes = lambda colour, n, w: "".join(
        f'<rect x="{55 - w / 2}" y="24" width="{w}" height="31" rx="{w / 2}" fill="{colour}" '
        f'transform="rotate({a} 55 55)"/>' for a in range(0, 360, 360 // n))
    pieces = {
        "rims_red": f'<circle cx="55" cy="55" r="33" fill="#ef3e4a" stroke="{NAVY}" stroke-width="4"/>'
                    + spokes("#ffffff", 5, 9) + '<circle cx="55" cy="55" r="10" fill="#ffd23f" stroke="#2b2d42" stroke-width="3"/>',
        "rims_blue": f'<circle cx="55" cy="55" r="33" fill="#3a86ff" stroke="{NAVY}" stroke-width="4"/>'
                     f'<polygon points="{star_points(55, 55, 28, 12)}" fill="#ffffff" stroke="{NAVY}" stroke-width="3"/>',
        "rims_green": f'<circle cx="55" cy="55" r="33" fill="#43c15a" stroke="{NAVY}" stroke-width="4"/>'
                      + flower(55, 55, 12, "#ffffff", "#ff70a6").replace('stroke-width="3"', 'stroke-width="2.5"'),
        "rims_gold": f'<circle cx="55" cy="55" r="33" fill="#ffd23f" stroke="{NAVY}" stroke-width="4"/>'
                     + spokes("#c98a00", 10, 4) + '<circle cx="55" cy="55" r="9" fill="#ffffff" stroke="#2b2d42" stroke-width="3"/>',
        "rims_rainbow": "".join(
            f'<path d="M55 55 L{55 + 33 * math.cos(math.radians(a)):.1f} {55 + 33 * math.sin(math.radians(a)):.1f} '
            f'A33 33 0 0 1 {55 + 33 * math.cos(math.radians(a + 60)):.1f} {55 + 33 * math.sin(math.radians(a + 60)):.1f} Z" '
            f'fill="{c}"/>' for a, c in zip(range(0, 360, 60),
                                             ["#ef3e4a", "#ff9f1c", "#ffd23f", "#43c15a", "#3a86ff", "#9b5de5"]))
                        + f'<circle cx="55" cy="55" r="33" fill="none" stroke="{NAVY}" stroke-width="4"/>'
                          '<circle cx="55" cy="55" r="10" fill="#ffffff" stroke="#2b2d42" stroke-width="3"/>',
    }
    for name, rim in pieces.items():
        svg(name, 110, 110, tyre(rim))


# ------------------------------------------------------------------------------ top lights
# 1.2 x 0.6, its base on the roof: the bottom edge sits on the car's roof line.
def top_lights():
    base = f'<rect x="20" y="46" width="80" height="12" rx="5" fill="#8d99ae" stroke="{NAVY}" stroke-width="4"/>'
    glass = lambda x, w, c: (f'<rect x="{x}" y="14" width="{w}" height="34" rx="12" fill="{c}" stroke="{NAVY}" '
                             f'stroke-width="5"/><rect x="{x + 6}" y="19" width="{w / 3:.0f}" height="8" rx="4" '
                             f'fill="#ffffff" opacity="0.7"/>')
    pieces = {
        "toplight_police": base + glass(22, 38, "#3a86ff") + glass(60, 38, "#ef3e4a"),
        "toplight_fire": base + glass(34, 52, "#ef3e4a")
                         + '<path d="M60 4 L60 12 M44 8 L48 14 M76 8 L72 14" stroke="#ff9f1c" stroke-width="4" stroke-linecap="round"/>',
        "toplight_taxi": f'<rect x="14" y="8" width="92" height="42" rx="10" fill="#ffd23f" stroke="{NAVY}" stroke-width="5"/>'
                         + "".join(f'<rect x="{22 + 16 * i}" y="{18 if i % 2 else 30}" width="12" height="10" fill="{NAVY}"/>'
                                   for i in range(5)) + base,
        "toplight_party": base + f'<path d="M26 48 A34 34 0 0 1 94 48 Z" fill="#9b5de5" stroke="{NAVY}" stroke-width="5"/>'
                          '<circle cx="44" cy="36" r="5" fill="#ffd23f"/><circle cx="60" cy="26" r="5" fill="#43c15a"/>'
                          '<circle cx="76" cy="36" r="5" fill="#ff70a6"/><circle cx="60" cy="40" r="4" fill="#8fd3ff"/>',
        "toplight_star": base + f'<polygon points="{star_points(60, 28, 26, 11)}" fill="#ffd23f" stroke="{NAVY}" stroke-width="5" stroke-linejoin="round"/>',
    }
    for name, body in pieces.items():
        svg(name, 120, 60, body)


# ---------------------------------------------------------------------- front and back lights
# 0.4 x 0.4, centred on the car's own lamp.
def lamps():
    ring = f'stroke="{NAVY}" stroke-width="4"'
    beam = lambda c: f'<path d="M22 8 L40 2 L40 38 L22 32 Z" fill="{c}" opacity="0.45"/>'
    front = {
        "frontlight_round": beam("#fff3a0") + f'<circle cx="18" cy="20" r="13" fill="#ffffff" {ring}/>'
                            '<circle cx="14" cy="16" r="4" fill="#fff3a0"/>',
        "frontlight_yellow": beam("#ffd23f") + f'<rect x="5" y="8" width="26" height="24" rx="8" fill="#ffd23f" {ring}/>',
        "frontlight_blue": beam("#8fd3ff") + f'<path d="M4 12 Q18 4 32 12 L30 30 Q18 34 6 30 Z" fill="#8fd3ff" {ring}/>',
        "frontlight_heart": beam("#ffb3d0") + f'<path d="{heart_path(18, 19, 13)}" fill="#ff70a6" {ring}/>',
        "frontlight_star": beam("#fff3a0") + f'<polygon points="{star_points(18, 21, 15, 7)}" fill="#fff3a0" {ring} stroke-linejoin="round"/>',
    }
    back = {
        "backlight_red": f'<rect x="10" y="6" width="20" height="28" rx="8" fill="#ef3e4a" {ring}/>',
        "backlight_orange": f'<circle cx="20" cy="20" r="13" fill="#ff9f1c" {ring}/><circle cx="20" cy="20" r="5" fill="#fff3a0"/>',
        "backlight_purple": f'<rect x="8" y="10" width="24" height="20" rx="5" fill="#9b5de5" {ring}/>'
                            '<path d="M12 20 H28" stroke="#ffffff" stroke-width="3" opacity="0.7"/>',
        "backlight_heart": f'<path d="{heart_path(20, 19, 13)}" fill="#ef3e4a" {ring}/>',
        "backlight_star": f'<polygon points="{star_points(20, 21, 15, 7)}" fill="#ff70a6" {ring} stroke-linejoin="round"/>',
    }
    for name, body in {**front, **back}.items():
        svg(name, 40, 40, body)


# ---------------------------------------------------------------------------------- bumpers
# 0.8 x 0.4, the front one; the rear one is the same picture flipped.
def bumpers():
    bar = lambda fill, extra="": (f'<path d="M4 8 H56 Q76 8 76 22 Q76 34 56 34 H4 Z" fill="{fill}" stroke="{NAVY}" '
                                  f'stroke-width="5" stroke-linejoin="round"/>{extra}')
    shine = '<path d="M10 14 H54" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.7"/>'
    pieces = {
        "bumper_chrome": bar("#d9e2ec", shine + '<path d="M10 26 H58" stroke="#8d99ae" stroke-width="3"/>'),
        "bumper_red": bar("#ef3e4a", shine + '<circle cx="62" cy="21" r="5" fill="#ffd23f" stroke="#2b2d42" stroke-width="2"/>'),
        "bumper_bull": f'<path d="M8 4 H50 Q74 4 74 24 Q74 38 50 38 H8" fill="none" stroke="{NAVY}" stroke-width="12" stroke-linecap="round"/>'
                       '<path d="M8 4 H50 Q74 4 74 24 Q74 38 50 38 H8" fill="none" stroke="#4a4e69" stroke-width="6" stroke-linecap="round"/>'
                       f'<path d="M40 6 V36 M58 10 V34" stroke="{NAVY}" stroke-width="6"/>',
        "bumper_yellow": bar("#ffd23f", '<path d="M14 14 L22 28 M28 14 L36 28 M42 14 L50 28" stroke="#2b2d42" stroke-width="4" stroke-linecap="round"/>'),
        "bumper_blue": bar("#3a86ff", shine + '<polygon points="' + star_points(60, 21, 8, 3.5) + '" fill="#ffffff"/>'),
    }
    for name, body in pieces.items():
        svg(name, 80, 42, body)


# ----------------------------------------------------------------------------- bar, board, bg
def furniture():
    wood = ('<linearGradient id="wood" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#f4b577" '
            'stop-opacity="1"/><stop offset="1" stop-color="#d98a48" stop-opacity="1"/></linearGradient>')
    # 7.4 x 1.6: a long tray with five button spots at x = 100 + 135 i, y = 78.
    svg("accessory_bar", 740, 160,
        f'<rect x="6" y="14" width="728" height="140" rx="30" fill="#b85d00" stroke="{NAVY}" stroke-width="6"/>'
        f'<rect x="6" y="6" width="728" height="140" rx="30" fill="url(#wood)" stroke="{NAVY}" stroke-width="6"/>'
        + "".join(f'<circle cx="{100 + 135 * i}" cy="76" r="60" fill="#c97b3c" opacity="0.5"/>' for i in range(5)),
        wood)
    # 1.6 x 7.0: the same tray standing up, five spots at y = 100 + 125 i, x = 80.
    svg("accessory_bar_tall", 160, 700,
        f'<rect x="14" y="6" width="140" height="688" rx="30" fill="#b85d00" stroke="{NAVY}" stroke-width="6"/>'
        f'<rect x="6" y="6" width="140" height="688" rx="30" fill="url(#wood)" stroke="{NAVY}" stroke-width="6"/>'
        + "".join(f'<circle cx="76" cy="{100 + 125 * i}" r="56" fill="#c97b3c" opacity="0.5"/>' for i in range(5)),
        wood)
    # 1.6 x 1.6: the board button, a toolbox full of shiny parts.
    svg("accessory_board", 160, 160,
        f'<circle cx="80" cy="84" r="74" fill="#1d4e89" stroke="{NAVY}" stroke-width="6"/>'
        f'<circle cx="80" cy="78" r="72" fill="#3a86ff" stroke="{NAVY}" stroke-width="6"/>'
        f'<rect x="36" y="70" width="88" height="46" rx="8" fill="#ef3e4a" stroke="{NAVY}" stroke-width="5"/>'
        f'<path d="M60 70 V56 Q60 48 68 48 H92 Q100 48 100 56 V70" fill="none" stroke="{NAVY}" stroke-width="6"/>'
        f'<polygon points="{star_points(56, 56, 14, 6)}" fill="#ffd23f" stroke="{NAVY}" stroke-width="3"/>'
        f'<circle cx="104" cy="54" r="10" fill="#8fd3ff" stroke="{NAVY}" stroke-width="3"/>'
        '<path d="M40 90 H120" stroke="#a3162a" stroke-width="4"/>'
        '<ellipse cx="58" cy="40" rx="18" ry="7" fill="#ffffff" opacity="0.5" transform="rotate(-25 58 40)"/>')
    # 12.8 x 7.2: the showroom where cars are dressed; floor line at y = 560 like the other bays.
    bunting = "".join(
        f'<path d="M{x} 40 L{x + 40} 40 L{x + 20} 78 Z" fill="{c}" stroke="{NAVY}" stroke-width="3"/>'
        for x, c in zip(range(10, 1280, 64), ["#ef3e4a", "#ffd23f", "#43c15a", "#3a86ff", "#9b5de5", "#ff70a6"] * 4))
    svg("accessory_bg", 1280, 720,
        '<rect x="0" y="0" width="1280" height="560" fill="url(#wall)"/>'
        + "".join(f'<path d="M{x} 0 V560" stroke="#f7d9f0" stroke-width="40" opacity="0.5"/>' for x in range(60, 1280, 160))
        + '<path d="M0 40 Q320 70 640 40 Q960 70 1280 40" fill="none" stroke="#2b2d42" stroke-width="3"/>' + bunting
        + f'<rect x="80" y="150" width="240" height="170" rx="16" fill="#ffffff" stroke="{NAVY}" stroke-width="6"/>'
          f'<polygon points="{star_points(200, 235, 60, 26)}" fill="#ffd23f" stroke="{NAVY}" stroke-width="5"/>'
          f'<rect x="960" y="150" width="240" height="170" rx="16" fill="#ffffff" stroke="{NAVY}" stroke-width="6"/>'
          f'<path d="{heart_path(1080, 232, 46)}" fill="#ff70a6" stroke="{NAVY}" stroke-width="5"/>'
          '<rect x="0" y="440" width="1280" height="120" fill="#ffd3ec"/>'
          '<path d="M0 440 H1280" stroke="#ff70a6" stroke-width="6"/>'
          '<rect x="0" y="556" width="1280" height="10" fill="#9b5de5"/>'
          '<rect x="0" y="566" width="1280" height="154" fill="url(#floor)"/>'
          '<ellipse cx="640" cy="600" rx="420" ry="40" fill="#ffffff" opacity="0.35"/>'
        + "".join(f'<path d="M{x} 566 L{x - 80} 720" stroke="#ffffff" stroke-width="3" opacity="0.35"/>'
                  for x in range(80, 1400, 160)),
        '<linearGradient id="wall" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#ffeaf7" '
        'stop-opacity="1"/><stop offset="1" stop-color="#fff6fb" stop-opacity="1"/></linearGradient>'
        '<linearGradient id="floor" x1="0%" y1="0%" x2="0%" y2="100%"><stop offset="0" stop-color="#c9b6e4" '
        'stop-opacity="1"/><stop offset="1" stop-color="#a58fd0" stop-opacity="1"/></linearGradient>')


if __name__ == "__main__":
    stickers()
    rims()
    top_lights()
    lamps()
    bumpers()
    furniture()
