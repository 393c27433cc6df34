"""Shared drawing helpers for the picture generators: surfaces, saving,
blurs, noise, rounded shapes and outlined text in the game's font."""

import math
import os
import random

import cairo
import numpy as np

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
OUT = os.path.join(ROOT, "Resource")
FONT = "Liberation Sans"

# The palette every picture draws from.
SEA = (6 / 255, 53 / 255, 81 / 255)
CREAM = (0.96, 0.90, 0.76)
GOLD_LIGHT = (1.0, 0.87, 0.50)
GOLD_DARK = (0.80, 0.52, 0.16)
INK = (0.04, 0.10, 0.16)
NAVY = (0.05, 0.16, 0.25)
RED = (0.80, 0.16, 0.12)


def rgb(hexstr):
    hexstr = hexstr.lstrip("#")
    return tuple(int(hexstr[i:i + 2], 16) / 255 for i in (0, 2, 4))


def new(w, h):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    ctx = cairo.Context(surface)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return surface, ctx


def save(surface, relpath):
    path = os.path.join(OUT, relpath)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.flush()
    surface.write_to_png(path)


def load(relpath):
    return cairo.ImageSurface.create_from_png(os.path.join(OUT, relpath))


def pixels(surface):
    """The surface's premultiplied BGRA pixels as a writable (h, w, 4) array."""
    surface.flush()
    h, stride = surface.get_height(), surface.get_stride()
    buf = np.ndarray((h, stride // 4, 4), np.uint8, surface.get_data())
    return buf[:, :surface.get_width(), :]


def box_blur(arr, radius, axis):
    if radius < 1:
        return arr
    pad = [(0, 0)] * arr.ndim
    pad[axis] = (radius + 1, radius)
    padded = np.pad(arr, pad, mode="constant")
    c = np.cumsum(padded, axis=axis)
    n = arr.shape[axis]
    hi = np.take(c, range(2 * radius + 1, 2 * radius + 1 + n), axis=axis)
    lo = np.take(c, range(0, n), axis=axis)
    return (hi - lo) / (2 * radius + 1)


def blur(surface, radius):
    """Approximate gaussian blur (three box passes) of a whole surface."""
    px = pixels(surface)
    a = px.astype(np.float64)
    r = max(1, int(round(radius / 1.7)))
    for _ in range(3):
        a = box_blur(a, r, 0)
        a = box_blur(a, r, 1)
    px[:] = np.clip(np.round(a), 0, 255).astype(np.uint8)
    surface.mark_dirty()
    return surface


def soft_shadow(draw_shape, w, h, radius, alpha, dx=0, dy=0, color=(0, 0, 0)):
    """A blurred silhouette of whatever draw_shape(ctx) fills, as a surface."""
    s, c = new(w, h)
    c.translate(dx, dy)
    c.set_source_rgba(*color, alpha)
    draw_shape(c)
    blur(s, radius)
    return s


def value_noise(w, h, cell, rng, octaves=3):
    """Smooth noise in [0, 1], as an (h, w) array."""
    total = np.zeros((h, w))
    amp, norm = 1.0, 0.0
    for o in range(octaves):
        cw = max(1, cell / (2 ** o))
        gx, gy = int(w / cw) + 3, int(h / cw) + 3
        grid = rng.random((gy, gx))
        ys = np.arange(h) / cw
        xs = np.arange(w) / cw
        y0, x0 = ys.astype(int), xs.astype(int)
        fy, fx = ys - y0, xs - x0
        fy = fy * fy * (3 - 2 * fy)
        fx = fx * fx * (3 - 2 * fx)
        a = grid[y0][:, x0]
        b = grid[y0][:, x0 + 1]
        cc = grid[y0 + 1][:, x0]
        d = grid[y0 + 1][:, x0 + 1]
        top = a + (b - a) * fx[None, :]
        bot = cc + (d - cc) * fx[None, :]
        total += amp * (top + (bot - top) * fy[:, None])
        norm += amp
        amp *= 0.5
    return total / norm


def multiply_rgb(surface, factor):
    """Multiplies colour (not alpha) by a per-pixel factor array (h, w)."""
    px = pixels(surface)
    f = np.clip(factor, 0, 4)[:, :, None]
    rgbv = px[:, :, :3].astype(np.float64) * f
    alpha = px[:, :, 3:4].astype(np.float64)
    px[:, :, :3] = np.clip(np.minimum(rgbv, alpha), 0, 255).astype(np.uint8)
    surface.mark_dirty()


def rounded_rect(ctx, x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def navy_panel(ctx, w, h, inset, radius, border=2.5):
    """The game's overlay panel: shadowed, dark navy, edged in gold."""
    sh = soft_shadow(lambda c: (rounded_rect(c, inset, inset, w - 2 * inset, h - 2 * inset, radius),
                                c.fill()), w, h, 5, 0.6, dy=3)
    ctx.set_source_surface(sh)
    ctx.paint()
    rounded_rect(ctx, inset, inset, w - 2 * inset, h - 2 * inset, radius)
    ctx.set_source_rgba(*NAVY, 0.90)
    ctx.fill_preserve()
    ctx.set_source_rgba(*GOLD_LIGHT, 0.9)
    ctx.set_line_width(border)
    ctx.stroke()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def set_font(ctx, size):
    ctx.select_font_face(FONT, cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(size)
    opts = cairo.FontOptions()
    opts.set_antialias(cairo.ANTIALIAS_GRAY)
    opts.set_hint_style(cairo.HINT_STYLE_NONE)
    opts.set_hint_metrics(cairo.HINT_METRICS_OFF)
    ctx.set_font_options(opts)


def text_size(text, size):
    s, c = new(1, 1)
    set_font(c, size)
    e = c.text_extents(text)
    fe = c.font_extents()
    return e, fe


def text_path(ctx, text, size, cx, baseline, align="center"):
    """Adds the outline of a text line to the path; cx is its centre (or left
    edge when align is 'left')."""
    set_font(ctx, size)
    e = ctx.text_extents(text)
    if align == "center":
        x = cx - e.x_advance / 2
    elif align == "right":
        x = cx - e.x_advance
    else:
        x = cx
    ctx.move_to(x, baseline)
    ctx.text_path(text)
    return e


def fancy_text(surface, text, size, cx, baseline, fill_top, fill_bottom,
               outline=INK, outline_width=None, shadow=0.55, shadow_offset=3,
               align="center", glow=None):
    """Text with a vertical gradient fill, a dark outline and a soft drop
    shadow, the look shared by every caption of the game."""
    w, h = surface.get_width(), surface.get_height()
    if outline_width is None:
        outline_width = max(2.0, size * 0.09)

    def shape(c, grow=0.0):
        text_path(c, text, size, cx, baseline, align)
        if grow:
            c.set_line_width(grow)
            c.stroke_preserve()
        c.fill()

    ctx = cairo.Context(surface)
    if glow:
        g = soft_shadow(lambda c: shape(c, outline_width * 2), w, h,
                        size * 0.18, glow[3], color=glow[:3])
        ctx.set_source_surface(g)
        ctx.paint()
    if shadow:
        sh = soft_shadow(lambda c: shape(c, outline_width * 2), w, h,
                         max(1.5, size * 0.06), shadow,
                         dx=shadow_offset * 0.6, dy=shadow_offset)
        ctx.set_source_surface(sh)
        ctx.paint()
    set_font(ctx, size)
    e = ctx.text_extents(text)
    text_path(ctx, text, size, cx, baseline, align)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_width(outline_width * 2)
    ctx.set_source_rgb(*outline)
    ctx.stroke_preserve()
    grad = cairo.LinearGradient(0, baseline + e.y_bearing, 0, baseline + e.y_bearing + e.height)
    grad.add_color_stop_rgb(0, *fill_top)
    grad.add_color_stop_rgb(1, *fill_bottom)
    ctx.set_source(grad)
    ctx.fill()
    return e


def caption(w, h, text, size, fill_top=CREAM, fill_bottom=(0.86, 0.76, 0.58), **kw):
    """A text picture of the given size with the text centred in it."""
    s, _ = new(w, h)
    e, fe = text_size(text, size)
    baseline = h / 2 - (e.y_bearing + e.height / 2)
    fancy_text(s, text, size, w / 2, baseline, fill_top, fill_bottom, **kw)
    return s


def rng(seed):
    return np.random.default_rng(seed)


def prng(seed):
    return random.Random(seed)
