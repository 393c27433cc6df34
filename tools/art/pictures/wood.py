"""Wood textures: planked surfaces with grain, seams, butt joints and nails."""

import math

import cairo
import numpy as np

from common import pixels, value_noise


def stretched_noise(w, h, cell_x, cell_y, rng, octaves=3):
    """Noise whose features are cell_x wide and cell_y tall."""
    small_h = max(2, int(math.ceil(h * cell_x / cell_y)) + 2)
    n = value_noise(w, small_h, cell_x, rng, octaves)
    ys = np.linspace(0, small_h - 1.001, h)
    y0 = ys.astype(int)
    f = (ys - y0)[:, None]
    return n[y0] * (1 - f) + n[y0 + 1] * f


def grain_field(w, h, rng, vertical=True):
    """Brightness factors (around 1) of wood grain running along the length."""
    if not vertical:
        return grain_field(h, w, rng, True).T
    lines = stretched_noise(w, h, 3.0, 160.0, rng, 2)
    wobble = stretched_noise(w, h, 40.0, 90.0, rng, 2)
    x = np.arange(w)[None, :]
    rings = 0.5 + 0.5 * np.sin((x / 5.5 + wobble * 9.0) * 2 * math.pi)
    rings = rings ** 6
    blotch = value_noise(w, h, 60, rng, 3)
    return (0.90 + 0.16 * lines - 0.10 * rings + 0.10 * (blotch - 0.5))


def paint_rgb(surface, x0, y0, rgb_array):
    """Writes an opaque RGB float image (values 0..1) into a surface at x0, y0."""
    px = pixels(surface)
    h, w, _ = rgb_array.shape
    v = np.clip(rgb_array * 255 + 0.5, 0, 255).astype(np.uint8)
    px[y0:y0 + h, x0:x0 + w, 0] = v[:, :, 2]
    px[y0:y0 + h, x0:x0 + w, 1] = v[:, :, 1]
    px[y0:y0 + h, x0:x0 + w, 2] = v[:, :, 0]
    px[y0:y0 + h, x0:x0 + w, 3] = 255
    surface.mark_dirty()


def planks(surface, x0, y0, w, h, plank_width, base, rng, vertical=True,
           joint_min=150, joint_max=330, seam=(0.20, 0.12, 0.07), nails=True,
           variation=0.07):
    """Fills a rectangle with planks running vertically (or horizontally)
    and returns the plank boundaries along the cross axis."""
    across = w if vertical else h
    along = h if vertical else w
    count = max(1, int(round(across / plank_width)))
    edges = [round(i * across / count) for i in range(count + 1)]
    grain = grain_field(w, h, rng, vertical)
    img = np.empty((h, w, 3))
    joints = []
    for i in range(count):
        a, b = edges[i], edges[i + 1]
        pos = -rng.integers(0, joint_max)
        while pos < along:
            length = int(rng.integers(joint_min, joint_max))
            tone = 1 + variation * (rng.random() * 2 - 1)
            warm = 0.03 * (rng.random() * 2 - 1)
            col = np.array([base[0] * tone * (1 + warm), base[1] * tone, base[2] * tone * (1 - warm)])
            s0, s1 = max(0, pos), min(along, pos + length)
            if s1 > s0:
                if vertical:
                    img[s0:s1, a:b, :] = col
                else:
                    img[a:b, s0:s1, :] = col
            if 0 < pos + length < along:
                joints.append((a, b, pos + length))
            pos += length
    img *= grain[:, :, None]
    paint_rgb(surface, x0, y0, img)

    ctx = cairo.Context(surface)
    ctx.translate(x0, y0)
    if not vertical:
        # Work in the plank frame: swap axes so one drawing routine serves both.
        ctx.transform(cairo.Matrix(0, 1, 1, 0, 0, 0))
    ctx.rectangle(0, 0, across, along)
    ctx.clip()
    # Seams between planks: a dark caulking line with a lighter lip beside it.
    for e in edges[1:-1]:
        ctx.set_source_rgba(*seam, 0.95)
        ctx.set_line_width(1.6)
        ctx.move_to(e, 0)
        ctx.line_to(e, along)
        ctx.stroke()
        ctx.set_source_rgba(1, 0.92, 0.75, 0.10)
        ctx.set_line_width(1.0)
        ctx.move_to(e + 1.5, 0)
        ctx.line_to(e + 1.5, along)
        ctx.stroke()
    for (a, b, p) in joints:
        ctx.set_source_rgba(*seam, 0.85)
        ctx.set_line_width(1.3)
        ctx.move_to(a, p)
        ctx.line_to(b, p)
        ctx.stroke()
        if nails:
            for side in (-3.5, 3.5):
                for fx in (0.3, 0.7):
                    nx = a + (b - a) * fx
                    ctx.set_source_rgba(0.12, 0.08, 0.05, 0.85)
                    ctx.arc(nx, p + side, 1.1, 0, 2 * math.pi)
                    ctx.fill()
                    ctx.set_source_rgba(1, 0.9, 0.7, 0.25)
                    ctx.arc(nx - 0.4, p + side - 0.4, 0.5, 0, 2 * math.pi)
                    ctx.fill()
    return [x0 + e for e in edges] if vertical else [y0 + e for e in edges]
