"""The sea, the ship's deck with its rails and cargo, hull sides, wakes,
the ship's shadow, water spots, splashes and the death circle."""

import math

import cairo
import numpy as np

from common import (SEA, blur, ellipse, multiply_rgb, new, pixels, rgb, rng,
                    rounded_rect, save, soft_shadow, value_noise)
from wood import grain_field, paint_rgb, planks

# Screen coordinates of the deck as the game uses them. The deck picture is
# drawn 1024 wide from y = -128, so picture y = screen y + 128.
DECK_TOP = -128
HULL_LEFT, HULL_RIGHT = 150, 873
EDGE_LEFT, EDGE_RIGHT = 159, 864          # inner lines of the covering boards
RAIL_TOP, RAIL_BOTTOM = 114, 665          # the upper and lower deck boundaries
CRATES = (320, 418, 457, 536)             # left obstacle
BARRELS = (542, 418, 680, 536)            # right obstacle
MAST = (487, 325, 517, 355)               # small obstacle

DECK_WOOD = rgb("#b47b45")
RAISED_WOOD = rgb("#bf8a52")
DARK_WOOD = rgb("#5b3820")


def py(y):
    return y - DECK_TOP


def sea():
    w, h = 1024, 768
    r = rng(11)
    n1 = value_noise(w, h, 220, r, 3)
    n2 = value_noise(w, h, 45, r, 2)
    shade = 1 + 0.10 * (n1 - 0.5) + 0.05 * (n2 - 0.5)
    img = np.ones((h, w, 3)) * np.array(SEA) * shade[:, :, None]
    s, ctx = new(w, h)
    paint_rgb(s, 0, 0, img)
    # Faint long swells: thin lighter crests, a little darker below.
    prng = np.random.default_rng(5)
    for _ in range(140):
        x = prng.uniform(-40, w)
        y = prng.uniform(0, h)
        length = prng.uniform(30, 90)
        bend = prng.uniform(2, 6)
        ctx.set_line_width(prng.uniform(1.2, 2.4))
        ctx.set_source_rgba(0.45, 0.70, 0.85, prng.uniform(0.05, 0.12))
        ctx.move_to(x, y)
        ctx.curve_to(x + length * 0.3, y - bend, x + length * 0.7, y - bend, x + length, y)
        ctx.stroke()
        ctx.set_source_rgba(0.0, 0.05, 0.1, 0.08)
        ctx.move_to(x + 3, y + 3)
        ctx.curve_to(x + length * 0.3, y + 3 - bend, x + length * 0.7, y + 3 - bend, x + length - 3, y + 3)
        ctx.stroke()
    save(s, "sea.png")


def black():
    s, ctx = new(16, 16)
    ctx.set_source_rgb(0, 0, 0)
    ctx.paint()
    save(s, "black.png")


def death_circle():
    """Black with a soft round hole. At scale 2 the clear part has a radius
    of 864 px, enough to show the whole view around the player's start
    (farthest corner 803 px away) even while the view shakes."""
    size = 1024
    s, _ = new(size, size)
    y, x = np.mgrid[0:size, 0:size]
    d = np.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2)
    inner, outer = 432.0, 506.0
    t = np.clip((d - inner) / (outer - inner), 0, 1)
    a = t * t * (3 - 2 * t)
    px = pixels(s)
    px[:, :, :3] = 0
    px[:, :, 3] = np.round(a * 255).astype(np.uint8)
    s.mark_dirty()
    save(s, "deathcircle.png")


def crate(ctx, x, y, w, h, r, mark=True):
    """One cargo crate seen from above: lid planks inside a frame."""
    ctx.save()
    ctx.set_source_rgb(*rgb("#8a5a2e"))
    ctx.rectangle(x, y, w, h)
    ctx.fill()
    # Lid planks.
    n = 4
    for i in range(n):
        tone = 0.92 + 0.12 * r.random()
        ctx.set_source_rgb(0.70 * tone, 0.50 * tone, 0.29 * tone)
        ctx.rectangle(x + 5, y + 5 + i * (h - 10) / n, w - 10, (h - 10) / n - 1.2)
        ctx.fill()
    # Frame and diagonal brace.
    ctx.set_source_rgb(*rgb("#6e4524"))
    ctx.set_line_width(5)
    ctx.rectangle(x + 2.5, y + 2.5, w - 5, h - 5)
    ctx.stroke()
    ctx.set_line_width(4)
    ctx.move_to(x + 6, y + h - 6)
    ctx.line_to(x + w - 6, y + 6)
    ctx.stroke()
    ctx.set_source_rgba(1, 0.9, 0.7, 0.18)
    ctx.set_line_width(1)
    ctx.move_to(x + 1, y + h - 1)
    ctx.line_to(x + 1, y + 1)
    ctx.line_to(x + w - 1, y + 1)
    ctx.stroke()
    ctx.set_source_rgba(0, 0, 0, 0.35)
    ctx.move_to(x + w - 0.5, y + 1)
    ctx.line_to(x + w - 0.5, y + h - 0.5)
    ctx.line_to(x + 1, y + h - 0.5)
    ctx.stroke()
    # Corner nails.
    for cx, cy in ((x + 4, y + 4), (x + w - 4, y + 4), (x + 4, y + h - 4), (x + w - 4, y + h - 4)):
        ctx.set_source_rgb(0.15, 0.1, 0.06)
        ctx.arc(cx, cy, 1.3, 0, 2 * math.pi)
        ctx.fill()
    if mark:
        # A stencilled cargo mark, faded.
        ctx.set_source_rgba(0.15, 0.08, 0.04, 0.35)
        ctx.set_line_width(2)
        cx, cy = x + w * 0.5, y + h * 0.5
        ctx.arc(cx, cy, min(w, h) * 0.16, 0, 2 * math.pi)
        ctx.stroke()
    ctx.restore()


def barrel(ctx, cx, cy, radius):
    g = cairo.RadialGradient(cx - radius * 0.3, cy - radius * 0.3, radius * 0.1, cx, cy, radius)
    g.add_color_stop_rgb(0, *rgb("#c79158"))
    g.add_color_stop_rgb(1, *rgb("#7a4a24"))
    ctx.set_source(g)
    ctx.arc(cx, cy, radius, 0, 2 * math.pi)
    ctx.fill()
    # Lid staves.
    ctx.save()
    ctx.arc(cx, cy, radius * 0.78, 0, 2 * math.pi)
    ctx.clip()
    ctx.set_source_rgba(0.25, 0.14, 0.06, 0.45)
    ctx.set_line_width(1)
    for k in range(-3, 4):
        ctx.move_to(cx + k * radius * 0.22, cy - radius)
        ctx.line_to(cx + k * radius * 0.22, cy + radius)
        ctx.stroke()
    ctx.restore()
    # Iron hoops.
    for rr, lw in ((radius - 1.6, 3.2), (radius * 0.80, 2.0)):
        ctx.set_source_rgb(*rgb("#3a3430"))
        ctx.set_line_width(lw)
        ctx.arc(cx, cy, rr, 0, 2 * math.pi)
        ctx.stroke()
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.set_line_width(1.2)
    ctx.arc(cx, cy, radius - 2.2, math.pi * 1.05, math.pi * 1.6)
    ctx.stroke()
    # Bung.
    ctx.set_source_rgb(*rgb("#3b2412"))
    ctx.arc(cx + radius * 0.35, cy + radius * 0.1, radius * 0.09, 0, 2 * math.pi)
    ctx.fill()


def rail(ctx, y_screen, r):
    """A wooden rail across the deck with turned balusters under its cap."""
    y = py(y_screen)
    x0, x1 = HULL_LEFT, HULL_RIGHT
    # Shadow on the deck below and to the right (light from the upper left).
    ctx.save()
    ctx.set_source_rgba(0, 0, 0, 0.0)
    ctx.restore()
    # Cap rail.
    g = cairo.LinearGradient(0, y - 6, 0, y + 6)
    g.add_color_stop_rgb(0, *rgb("#d9a86b"))
    g.add_color_stop_rgb(0.5, *rgb("#a8703c"))
    g.add_color_stop_rgb(1, *rgb("#6b4322"))
    ctx.set_source(g)
    ctx.rectangle(x0, y - 6, x1 - x0, 12)
    ctx.fill()
    ctx.set_source_rgba(0.2, 0.1, 0.05, 0.9)
    ctx.set_line_width(1.2)
    ctx.rectangle(x0 + 0.6, y - 5.4, x1 - x0 - 1.2, 10.8)
    ctx.stroke()
    # Grain on the cap.
    for k in range(40):
        xx = r.uniform(x0, x1 - 60)
        yy = y + r.uniform(-4, 4)
        ctx.set_source_rgba(0.3, 0.15, 0.05, 0.25)
        ctx.set_line_width(0.8)
        ctx.move_to(xx, yy)
        ctx.line_to(xx + r.uniform(20, 60), yy + r.uniform(-0.6, 0.6))
        ctx.stroke()
    # Posts along the rail.
    for px_ in np.linspace(x0 + 14, x1 - 14, 13):
        g = cairo.RadialGradient(px_ - 2, y - 2, 1, px_, y, 9)
        g.add_color_stop_rgb(0, *rgb("#e2b57a"))
        g.add_color_stop_rgb(1, *rgb("#7a4c27"))
        ctx.set_source(g)
        rounded_rect(ctx, px_ - 8, y - 8, 16, 16, 3)
        ctx.fill_preserve()
        ctx.set_source_rgba(0.2, 0.1, 0.05, 0.9)
        ctx.set_line_width(1.2)
        ctx.stroke()
        ctx.set_source_rgba(0.15, 0.08, 0.04, 0.9)
        ctx.arc(px_, y, 1.6, 0, 2 * math.pi)
        ctx.fill()


def coil(ctx, cx, cy, radius):
    """A coiled rope lying on the deck."""
    ctx.set_source_rgba(0, 0, 0, 0.25)
    ctx.arc(cx + 3, cy + 3, radius + 1, 0, 2 * math.pi)
    ctx.fill()
    rr = radius
    while rr > 3:
        ctx.set_source_rgb(*rgb("#7d6640"))
        ctx.set_line_width(4.2)
        ctx.arc(cx, cy, rr - 2, 0, 2 * math.pi)
        ctx.stroke()
        ctx.set_source_rgb(*rgb("#cdb27a"))
        ctx.set_line_width(2.6)
        ctx.arc(cx, cy, rr - 2, 0, 2 * math.pi)
        ctx.stroke()
        ctx.set_source_rgba(0.35, 0.25, 0.1, 0.6)
        ctx.set_line_width(0.8)
        n = int(rr * 1.2)
        for i in range(n):
            a = i * 2 * math.pi / n
            ctx.move_to(cx + (rr - 3.2) * math.cos(a), cy + (rr - 3.2) * math.sin(a))
            ctx.line_to(cx + (rr - 0.8) * math.cos(a + 0.12), cy + (rr - 0.8) * math.sin(a + 0.12))
            ctx.stroke()
        rr -= 4.4


def grating(ctx, x, y, w, h):
    """A hatch grating: a frame around a lattice of dark holes."""
    ctx.set_source_rgb(*rgb("#6e4424"))
    rounded_rect(ctx, x, y, w, h, 3)
    ctx.fill()
    ctx.set_source_rgb(*rgb("#a4713f"))
    ctx.rectangle(x + 5, y + 5, w - 10, h - 10)
    ctx.fill()
    step = 7
    ctx.set_source_rgb(*rgb("#2a1a0e"))
    yy = y + 7
    while yy + 4 <= y + h - 6:
        xx = x + 7
        while xx + 4 <= x + w - 6:
            ctx.rectangle(xx, yy, 4, 4)
            xx += step
        yy += step
    ctx.fill()
    ctx.set_source_rgba(0, 0, 0, 0.5)
    ctx.set_line_width(1.2)
    rounded_rect(ctx, x + 0.6, y + 0.6, w - 1.2, h - 1.2, 3)
    ctx.stroke()


def helm(ctx, cx, cy):
    """The ship's wheel seen from above: a thin rim with spoke handles."""
    ctx.set_source_rgba(0, 0, 0, 0.3)
    rounded_rect(ctx, cx - 40, cy - 6, 86, 16, 5)
    ctx.fill()
    ctx.set_source_rgb(*rgb("#5b3820"))
    rounded_rect(ctx, cx - 12, cy - 10, 24, 20, 3)
    ctx.fill()
    ctx.set_source_rgb(*rgb("#8d5a2d"))
    rounded_rect(ctx, cx - 44, cy - 3.5, 88, 7, 3)
    ctx.fill()
    for k in range(-4, 5):
        ctx.set_source_rgb(*rgb("#c2925a"))
        rounded_rect(ctx, cx + k * 10 - 1.6, cy - 9, 3.2, 18, 1.5)
        ctx.fill()
    ctx.set_source_rgb(*rgb("#c0a060"))
    ctx.arc(cx, cy, 4, 0, 2 * math.pi)
    ctx.fill()


def mast(ctx):
    x0, y0, x1, y1 = MAST
    cx, cy = (x0 + x1) / 2, py((y0 + y1) / 2)
    y0p, y1p = py(y0), py(y1)
    # Mast partners: a dark square collar with wedges.
    ctx.set_source_rgb(*rgb("#4a2d17"))
    rounded_rect(ctx, x0, y0p, x1 - x0, y1p - y0p, 2)
    ctx.fill()
    ctx.set_source_rgb(*rgb("#7a4f2a"))
    rounded_rect(ctx, x0 + 2, y0p + 2, x1 - x0 - 4, y1p - y0p - 4, 2)
    ctx.fill()
    # The mast itself, lit from the upper left, with an iron band.
    g = cairo.RadialGradient(cx - 4, cy - 4, 1, cx, cy, 12)
    g.add_color_stop_rgb(0, *rgb("#e9c28c"))
    g.add_color_stop_rgb(0.7, *rgb("#b07a43"))
    g.add_color_stop_rgb(1, *rgb("#6a4221"))
    ctx.set_source(g)
    ctx.arc(cx, cy, 11.5, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgb(*rgb("#2f2a27"))
    ctx.set_line_width(2.2)
    ctx.arc(cx, cy, 10.5, 0, 2 * math.pi)
    ctx.stroke()
    ctx.set_source_rgba(0.3, 0.15, 0.05, 0.5)
    ctx.set_line_width(0.8)
    for rr in (3, 6):
        ctx.arc(cx, cy, rr, 0, 2 * math.pi)
        ctx.stroke()


def obstacle_shadow(ctx, rects, w, h):
    def shape(c):
        for (x0, y0, x1, y1) in rects:
            c.rectangle(x0, py(y0), x1 - x0, y1 - y0)
        c.fill()
    sh = soft_shadow(shape, w, h, 4, 0.45, dx=5, dy=6)
    ctx.set_source_surface(sh)
    ctx.paint()


def deck():
    w, h = 1024, 1024
    s, ctx = new(w, h)
    r = rng(3)
    pr = np.random.default_rng(8)
    # Main deck planks between the covering boards.
    planks(s, EDGE_LEFT, py(RAIL_TOP), EDGE_RIGHT - EDGE_LEFT, RAIL_BOTTOM - RAIL_TOP, 28.2, DECK_WOOD, r)
    # The raised decks fore and aft, a shade lighter.
    planks(s, EDGE_LEFT, 0, EDGE_RIGHT - EDGE_LEFT, py(RAIL_TOP), 28.2, RAISED_WOOD, r)
    planks(s, EDGE_LEFT, py(RAIL_BOTTOM), EDGE_RIGHT - EDGE_LEFT, h - py(RAIL_BOTTOM), 28.2, RAISED_WOOD, r)
    # Covering boards along both open sides, down the whole length.
    for x0, x1 in ((HULL_LEFT, EDGE_LEFT), (EDGE_RIGHT, HULL_RIGHT)):
        img = np.ones((h, x1 - x0, 3)) * np.array(DARK_WOOD) * grain_field(x1 - x0, h, r)[:, :, None]
        paint_rgb(s, x0, 0, img)
    ctx = cairo.Context(s)
    for x0, x1 in ((HULL_LEFT, EDGE_LEFT), (EDGE_RIGHT, HULL_RIGHT)):
        ctx.set_source_rgba(1, 0.85, 0.6, 0.18)
        ctx.rectangle(x0, 0, 1.5, h) if x0 == HULL_LEFT else ctx.rectangle(x1 - 1.5, 0, 1.5, h)
        ctx.fill()
        ctx.set_source_rgba(0.1, 0.05, 0.02, 0.9)
        ctx.set_line_width(1.4)
        inner = x1 if x0 == HULL_LEFT else x0
        ctx.move_to(inner, 0)
        ctx.line_to(inner, h)
        ctx.stroke()
        for yy in range(20, h, 48):
            ctx.set_source_rgb(0.16, 0.1, 0.06)
            ctx.arc((x0 + x1) / 2, yy, 1.4, 0, 2 * math.pi)
            ctx.fill()
    # Soft darkening toward the open sides, so the deck reads as a rounded hull.
    yy, xx = np.mgrid[0:h, 0:w]
    edge_dist = np.minimum(xx - HULL_LEFT, HULL_RIGHT - xx).astype(np.float64)
    fade = 1 - 0.20 * np.clip(1 - edge_dist / 40.0, 0, 1) ** 2
    dirt = value_noise(w, h, 90, r, 3)
    multiply_rgb(s, fade * (0.94 + 0.12 * dirt))

    # Shadows first, then the things that cast them.
    def rail_shadow(c):
        c.rectangle(HULL_LEFT, py(RAIL_TOP) - 6, HULL_RIGHT - HULL_LEFT, 13)
        c.rectangle(HULL_LEFT, py(RAIL_BOTTOM) - 6, HULL_RIGHT - HULL_LEFT, 13)
        c.fill()
    sh = soft_shadow(rail_shadow, w, h, 3, 0.5, dx=2, dy=5)
    ctx.set_source_surface(sh)
    ctx.paint()
    obstacle_shadow(ctx, [CRATES, BARRELS], w, h)
    sh = soft_shadow(lambda c: (c.arc(502 + 4, py(340) + 5, 14, 0, 2 * math.pi), c.fill()), w, h, 3, 0.45)
    ctx.set_source_surface(sh)
    ctx.paint()

    # Left obstacle: four crates in two rows, filling the wall box exactly.
    x0, y0, x1, y1 = CRATES
    y0, y1 = py(y0), py(y1)
    cw, ch = (x1 - x0) / 2, (y1 - y0) / 2
    import random
    cr = random.Random(4)
    for i in range(2):
        for j in range(2):
            crate(ctx, x0 + i * cw + 0.5, y0 + j * ch + 0.5, cw - 1, ch - 1, cr, mark=(i + j) % 2 == 0)
    # Lashing ropes over the stack.
    for yy_ in (y0 + ch * 0.5, y0 + ch * 1.5):
        ctx.set_source_rgb(*rgb("#5e4a2a"))
        ctx.set_line_width(3.6)
        ctx.move_to(x0 - 1, yy_)
        ctx.line_to(x1 + 1, yy_)
        ctx.stroke()
        ctx.set_source_rgb(*rgb("#cdb27a"))
        ctx.set_line_width(2.0)
        ctx.move_to(x0 - 1, yy_)
        ctx.line_to(x1 + 1, yy_)
        ctx.stroke()

    # Right obstacle: six barrels on a low chocked frame.
    x0, y0, x1, y1 = BARRELS
    y0, y1 = py(y0), py(y1)
    ctx.set_source_rgb(*rgb("#5b3820"))
    rounded_rect(ctx, x0, y0, x1 - x0, y1 - y0, 3)
    ctx.fill()
    ctx.set_source_rgb(*rgb("#7d5330"))
    rounded_rect(ctx, x0 + 3, y0 + 3, x1 - x0 - 6, y1 - y0 - 6, 2)
    ctx.fill()
    bw, bh = (x1 - x0) / 3, (y1 - y0) / 2
    rad = min(bw, bh) / 2 - 1.2
    for i in range(3):
        for j in range(2):
            barrel(ctx, x0 + bw * (i + 0.5), y0 + bh * (j + 0.5), rad)

    mast(ctx)

    # Raised deck fittings.
    rail(ctx, RAIL_TOP, pr)
    rail(ctx, RAIL_BOTTOM, pr)
    coil(ctx, 215, py(40), 24)
    coil(ctx, 808, py(60), 20)
    grating(ctx, 452, py(-6), 120, 70)
    grating(ctx, 452, py(700), 120, 48)
    helm(ctx, 512, py(752))
    coil(ctx, 230, py(720), 22)
    coil(ctx, 790, py(735), 24)
    save(s, "deck.png")


def hull_side(name, mirror):
    """The ship's outer side, seen when the ship rolls: the deck edge on one
    side (right for the left hull), the waterline on the other."""
    w, h = 48, 1152
    s, ctx = new(w, h)
    r = rng(21 if mirror else 22)
    # Bands from the deck edge (u = 0) to the waterline (u = 1).
    bands = [
        (0.00, 0.14, rgb("#c48d55")),   # cap rail
        (0.14, 0.34, rgb("#2c2320")),   # black wale
        (0.34, 0.52, rgb("#c9a046")),   # ochre stripe
        (0.52, 0.92, rgb("#3a2b22")),   # tarred planking
        (0.92, 1.00, rgb("#2f4a3c")),   # weed at the waterline
    ]
    grain = grain_field(w, h, r)
    img = np.zeros((h, w, 3))
    for x in range(w):
        u = (w - 1 - x) / (w - 1) if not mirror else x / (w - 1)
        for (a, b, col) in bands:
            if a <= u <= b:
                img[:, x, :] = np.array(col) * (1.0 - 0.35 * u)
    img *= grain[:, :, None]
    paint_rgb(s, 0, 0, img)
    ctx = cairo.Context(s)
    # Seams between strakes along the length and a few butt joints.
    for u in (0.14, 0.34, 0.52, 0.65, 0.79, 0.92):
        x = (1 - u) * w if not mirror else u * w
        ctx.set_source_rgba(0, 0, 0, 0.55)
        ctx.set_line_width(1)
        ctx.move_to(x, 0)
        ctx.line_to(x, h)
        ctx.stroke()
    for yy in range(30, h, 96):
        ctx.set_source_rgba(0, 0, 0, 0.5)
        ctx.set_line_width(1)
        x_a = 0.52 * w if mirror else 0.08 * w
        ctx.move_to(x_a, yy + (yy % 7) * 3)
        ctx.line_to(x_a + 0.4 * w, yy + (yy % 7) * 3)
        ctx.stroke()
    save(s, name)


def wake(name, frame):
    """Disturbed dark water along the hull with streaks of foam trailing aft.
    The left column lies against the hull; the two frames alternate."""
    w, h = 96, 1152
    s, ctx = new(w, h)
    # Dark band fading out away from the hull.
    g = cairo.LinearGradient(0, 0, w, 0)
    g.add_color_stop_rgba(0, 0.0, 0.06, 0.11, 0.55)
    g.add_color_stop_rgba(0.45, 0.0, 0.06, 0.11, 0.25)
    g.add_color_stop_rgba(1, 0.0, 0.06, 0.11, 0.0)
    ctx.set_source(g)
    ctx.paint()
    # Foam: short streaks that drift outward as they trail down the hull.
    pr = np.random.default_rng(40)
    streaks = []
    for _ in range(170):
        y = pr.uniform(-60, h)
        x = abs(pr.normal(0, 14))
        length = pr.uniform(18, 70)
        alpha = pr.uniform(0.25, 0.7) * max(0.0, 1 - x / 60)
        streaks.append((x, y, length, alpha, pr.uniform(0.8, 2.2)))
    foam, fctx = new(w, h)
    shift = 13 if frame else 0
    for (x, y, length, alpha, lw) in streaks:
        y += shift
        x += shift * 0.12
        fctx.set_source_rgba(0.85, 0.93, 0.97, alpha)
        fctx.set_line_width(lw)
        fctx.move_to(x, y)
        fctx.curve_to(x + 1, y + length * 0.4, x + length * 0.08, y + length * 0.7, x + length * 0.15, y + length)
        fctx.stroke()
    # The thin bright line where the water meets the hull.
    for yy in range(0, h, 3):
        a = 0.5 + 0.4 * math.sin(yy * 0.07 + frame * 1.7) * math.sin(yy * 0.013)
        fctx.set_source_rgba(0.9, 0.96, 1.0, max(0.0, a))
        fctx.rectangle(0, yy, 2.5 + 1.5 * math.sin(yy * 0.05 + frame), 3)
        fctx.fill()
    soft = new(w, h)[0]
    sc = cairo.Context(soft)
    sc.set_source_surface(foam)
    sc.paint()
    blur(soft, 1.2)
    ctx.set_source_surface(soft)
    ctx.paint()
    save(s, name)


def sea_shadow():
    """The ship's shadow cast on the sea to its right (the light comes from
    the upper left). Its right edge lies on the screen's right edge, so its
    left 129 columns lie under the deck."""
    w, h = 280, 896
    s, _ = new(w, h)
    x = np.arange(w) + 0.5
    hull_x = 129.0                      # screen x 873
    t = np.clip((x - hull_x) / 95.0, 0, 1)
    a = np.where(x < hull_x, 0.5, 0.5 * (1 - t) ** 1.6)
    px = pixels(s)
    px[:, :, :3] = 0
    px[:, :, 3] = np.round(np.tile(a, (h, 1)) * 255).astype(np.uint8)
    # Premultiplied dark blue-black.
    px[:, :, 0] = (px[:, :, 3] * 0.10).astype(np.uint8)
    px[:, :, 1] = (px[:, :, 3] * 0.04).astype(np.uint8)
    s.mark_dirty()
    save(s, "seashadow.png")


def water(name, frame):
    """A lighter ripple on the sea: a wave crest, then the crest breaking."""
    w, h = 48, 24
    s, ctx = new(w, h)
    glow = soft_shadow(lambda c: (ellipse(c, 24, 13, 17 if frame else 13, 5), c.fill()),
                       w, h, 3, 0.22, color=(0.35, 0.62, 0.78))
    ctx.set_source_surface(glow)
    ctx.paint()
    ctx.set_source_rgba(0.62, 0.84, 0.95, 0.75)
    ctx.set_line_width(2.0)
    if frame == 0:
        ctx.move_to(12, 14)
        ctx.curve_to(18, 8, 30, 8, 36, 14)
        ctx.stroke()
        ctx.set_source_rgba(0.62, 0.84, 0.95, 0.35)
        ctx.set_line_width(1.3)
        ctx.move_to(17, 18)
        ctx.curve_to(21, 15.5, 27, 15.5, 31, 18)
        ctx.stroke()
    else:
        ctx.move_to(7, 14)
        ctx.curve_to(15, 6, 33, 6, 41, 14)
        ctx.stroke()
        ctx.set_source_rgba(0.9, 0.97, 1.0, 0.85)
        for (x, y, rr) in ((22, 8.2, 1.5), (27, 8.6, 1.2), (17, 9.8, 1.0), (31, 10.2, 0.9)):
            ctx.arc(x, y, rr, 0, 2 * math.pi)
            ctx.fill()
        ctx.set_source_rgba(0.62, 0.84, 0.95, 0.35)
        ctx.set_line_width(1.3)
        ctx.move_to(14, 19)
        ctx.curve_to(20, 16, 28, 16, 34, 19)
        ctx.stroke()
    save(s, name)


def splash(name, frame):
    """Three frames of water thrown up by a figure falling in: a burst, a
    spreading ring with drops, then fading foam."""
    w = h = 96
    s, ctx = new(w, h)
    c = 48
    pr = np.random.default_rng(70 + frame)
    if frame == 0:
        sh = soft_shadow(lambda k: (k.arc(c, c, 20, 0, 2 * math.pi), k.fill()), w, h, 4, 0.35,
                         color=(0.0, 0.02, 0.05))
        ctx.set_source_surface(sh)
        ctx.paint()
        # Irregular white burst.
        ctx.move_to(c + 18, c)
        for i in range(1, 25):
            a = i * 2 * math.pi / 24
            rr = 17 + (6 if i % 2 else -2) + pr.uniform(-2, 2)
            ctx.line_to(c + rr * math.cos(a), c + rr * math.sin(a))
        ctx.close_path()
        ctx.set_source_rgba(0.92, 0.97, 1.0, 0.95)
        ctx.fill()
        ctx.set_source_rgba(0.55, 0.80, 0.93, 0.9)
        ctx.arc(c, c, 9, 0, 2 * math.pi)
        ctx.fill()
        for _ in range(14):
            a = pr.uniform(0, 2 * math.pi)
            rr = pr.uniform(24, 32)
            ctx.set_source_rgba(0.92, 0.97, 1.0, 0.9)
            ctx.arc(c + rr * math.cos(a), c + rr * math.sin(a), pr.uniform(1.2, 2.6), 0, 2 * math.pi)
            ctx.fill()
    elif frame == 1:
        ctx.set_source_rgba(0.55, 0.80, 0.93, 0.45)
        ctx.arc(c, c, 24, 0, 2 * math.pi)
        ctx.fill()
        ctx.set_source_rgba(0.93, 0.98, 1.0, 0.9)
        ctx.set_line_width(7)
        ctx.arc(c, c, 27, 0, 2 * math.pi)
        ctx.stroke()
        ctx.set_source_rgba(0.93, 0.98, 1.0, 0.7)
        ctx.set_line_width(2.5)
        ctx.arc(c, c, 14, 0, 2 * math.pi)
        ctx.stroke()
        for _ in range(18):
            a = pr.uniform(0, 2 * math.pi)
            rr = pr.uniform(34, 42)
            ctx.set_source_rgba(0.92, 0.97, 1.0, 0.8)
            ctx.arc(c + rr * math.cos(a), c + rr * math.sin(a), pr.uniform(1.0, 2.2), 0, 2 * math.pi)
            ctx.fill()
    else:
        ctx.set_source_rgba(0.55, 0.80, 0.93, 0.22)
        ctx.arc(c, c, 36, 0, 2 * math.pi)
        ctx.fill()
        for i in range(36):
            a = i * 2 * math.pi / 36 + pr.uniform(-0.05, 0.05)
            rr = 38 + pr.uniform(-2.5, 2.5)
            ctx.set_source_rgba(0.92, 0.97, 1.0, pr.uniform(0.3, 0.6))
            ctx.arc(c + rr * math.cos(a), c + rr * math.sin(a), pr.uniform(1.2, 2.8), 0, 2 * math.pi)
            ctx.fill()
        for _ in range(10):
            a = pr.uniform(0, 2 * math.pi)
            rr = pr.uniform(5, 22)
            ctx.set_source_rgba(0.92, 0.97, 1.0, 0.35)
            ctx.arc(c + rr * math.cos(a), c + rr * math.sin(a), pr.uniform(1.0, 2.0), 0, 2 * math.pi)
            ctx.fill()
    save(s, name)


def make_all():
    sea()
    black()
    death_circle()
    deck()
    hull_side("hull_left.png", mirror=False)
    hull_side("hull_right.png", mirror=True)
    wake("wake1.png", 0)
    wake("wake2.png", 1)
    sea_shadow()
    water("water1.png", 0)
    water("water2.png", 1)
    for i in range(3):
        splash("splash%d.png" % (i + 1), i)


if __name__ == "__main__":
    make_all()
