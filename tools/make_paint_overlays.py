#!/usr/bin/env python3
"""Writes the paint stage's body overlays: each car's art in each paint colour.

assets/paint_car{N}_{colour}.svg is assets/car{N}.svg with the car's own body colours (the
body gradient and its dark trim) swapped for the paint colour's, so an overlay covers its car
exactly. Run it again after changing a car's art: python3 tools/make_paint_overlays.py
"""
from pathlib import Path

ASSETS = Path(__file__).resolve().parent.parent / "assets"

# light, mid, deep (the body gradient) and dark (trim), as the cars use them.
PALETTE = {
    "red": ("#ff6b6b", "#ef3e4a", "#d42a3a", "#a3162a"),
    "yellow": ("#ffe27a", "#ffd23f", "#f2b705", "#c98a00"),
    "green": ("#7ee08f", "#43c15a", "#2f9e45", "#1e6b30"),
    "blue": ("#6aa8ff", "#3a86ff", "#2a6fd6", "#1d4e89"),
    "purple": ("#bb8cf2", "#9b5de5", "#7c3fc9", "#55278f"),
}
# Colour number order: child i of "CarBodyColors" is colour i.
COLOURS = ["red", "yellow", "green", "blue", "purple"]
CARS = {1: "red", 2: "blue", 3: "yellow"}


def main():
    for car, own in CARS.items():
        art = (ASSETS / f"car{car}.svg").read_text()
        for colour in COLOURS:
            out = art
            # Through placeholders, so a swap never meets a colour it has just written.
            for i, c in enumerate(PALETTE[own]):
                out = out.replace(c, f"@{i}@")
            for i, c in enumerate(PALETTE[colour]):
                out = out.replace(f"@{i}@", c)
            (ASSETS / f"paint_car{car}_{colour}.svg").write_text(out)


if __name__ == "__main__":
    main()
