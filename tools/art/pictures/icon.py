"""The game's icon for desktop menus: the sailor on the deck's edge, seen
from above, shoving over the rail toward the sea. PNGs at the sizes of the
hicolor theme and one scalable SVG, drawn by the same code. Small sizes
leave out the fine lines so the figure still reads at 16 pixels."""

import math
import os

import cairo

from common import CREAM, INK, ROOT, SEA, rgb, rounded_rect
from figures import draw_player

OUT = os.path.join(ROOT, "desktop", "icons", "hicolor")
SIZES = (16, 32, 48, 64, 128, 256)
UNITS = 64  # the icon is drawn on a 64 by 64 grid and scaled


def draw_icon(ctx, size):
    ctx.scale(size / UNITS, size / UNITS)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    fine = size >= 32

    # The sea, a rounded tile.
    rounded_rect(ctx, 2, 2, 60, 60, 11)
    g = cairo.LinearGradient(0, 2, 0, 62)
    g.add_color_stop_rgb(0, *[v * 1.6 for v in SEA])
    g.add_color_stop_rgb(1, *SEA)
    ctx.set_source(g)
    ctx.fill()

    # The deck on the left, its planks running up the tile, and the rail.
    ctx.save()
    rounded_rect(ctx, 2, 2, 60, 60, 11)
    ctx.clip()
    ctx.rectangle(2, 2, 38, 60)
    ctx.set_source_rgb(*rgb("#b07a45"))
    ctx.fill()
    if fine:
        ctx.set_source_rgba(*rgb("#6b4424"), 0.8)
        ctx.set_line_width(1.2)
        for x in (11, 20, 29):
            ctx.move_to(x, 2)
            ctx.line_to(x, 62)
            ctx.stroke()
    ctx.rectangle(38, 2, 5, 60)
    ctx.set_source_rgb(*CREAM)
    ctx.fill()
    # A splash in the sea below the rail.
    ctx.set_source_rgba(1, 1, 1, 0.85)
    for cx, cy, r in ((53, 46, 4.5), (58, 40, 2.6), (50, 53, 2.2)):
        ctx.arc(cx, cy, r, 0, 2 * math.pi)
        ctx.fill()
    ctx.restore()

    # The sailor, shoving toward the rail.
    ctx.save()
    ctx.translate(21, 32)
    ctx.rotate(math.pi / 2)
    ctx.scale(0.98, 0.98)
    draw_player(ctx, "shove3")
    ctx.restore()

    # A dark edge keeps the tile apart from any background.
    rounded_rect(ctx, 2, 2, 60, 60, 11)
    ctx.set_source_rgba(*INK, 0.9)
    ctx.set_line_width(2.0 if fine else 3.0)
    ctx.stroke()


def make_all():
    for size in SIZES:
        surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
        draw_icon(cairo.Context(surface), size)
        path = os.path.join(OUT, "%dx%d" % (size, size), "apps", "brinebash.png")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        surface.write_to_png(path)
    path = os.path.join(OUT, "scalable", "apps", "brinebash.svg")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface = cairo.SVGSurface(path, UNITS, UNITS)
    draw_icon(cairo.Context(surface), UNITS)
    surface.finish()


if __name__ == "__main__":
    make_all()
