"""Small game pictures: cannonball, warning marker, wood fragments, rope,
the figures' shadow, the shove marks and the stunned shout."""

import math

import cairo
import numpy as np

from common import (CREAM, INK, blur, ellipse, fancy_text, new, rgb, save,
                    soft_shadow)


def cannonball():
    """A ball flying left with its smoke trail behind it to the right. The
    game mirrors it for balls flying right and draws it 32 px tall."""
    w, h = 96, 32
    s, ctx = new(w, h)
    trail, tc = new(w, h)
    g = cairo.LinearGradient(12, 0, w, 0)
    g.add_color_stop_rgba(0, 0.85, 0.85, 0.82, 0.85)
    g.add_color_stop_rgba(0.5, 0.75, 0.75, 0.72, 0.35)
    g.add_color_stop_rgba(1, 0.7, 0.7, 0.68, 0.0)
    tc.set_source(g)
    tc.move_to(16, 5)
    tc.curve_to(40, 7, 70, 10, w - 2, 14)
    tc.line_to(w - 2, 18)
    tc.curve_to(70, 22, 40, 25, 16, 27)
    tc.close_path()
    tc.fill()
    # Speed lines.
    for yy, x1 in ((9, 70), (16, 92), (23, 64)):
        tc.set_source_rgba(1, 1, 1, 0.5)
        tc.set_line_width(1.3)
        tc.move_to(24, yy)
        tc.line_to(x1, 16 + (yy - 16) * 0.6)
        tc.stroke()
    blur(trail, 1.6)
    ctx.set_source_surface(trail)
    ctx.paint()
    # The iron ball, lit from the upper left.
    g = cairo.RadialGradient(11, 10, 1, 16, 16, 14.5)
    g.add_color_stop_rgb(0, 0.62, 0.62, 0.66)
    g.add_color_stop_rgb(0.35, 0.25, 0.25, 0.28)
    g.add_color_stop_rgb(1, 0.05, 0.05, 0.06)
    ctx.set_source(g)
    ctx.arc(16, 16, 14.2, 0, 2 * math.pi)
    ctx.fill_preserve()
    ctx.set_source_rgba(*INK, 1)
    ctx.set_line_width(1.4)
    ctx.stroke()
    ctx.set_source_rgba(1, 1, 1, 0.75)
    ellipse(ctx, 10.5, 9.5, 3.2, 2.2)
    ctx.fill()
    save(s, "cannonball.png")


def cannon_warning():
    """A red arrow pointing into the ship. Its right edge touches the hull
    line; on the right-hand side the game mirrors it."""
    w, h = 64, 56
    s, ctx = new(w, h)

    def arrow(c, inset=0.0):
        c.move_to(60 - inset, 28)
        c.line_to(30 + inset * 0.4, 6 + inset * 1.3)
        c.line_to(30 + inset * 0.4, 17 + inset * 0.6)
        c.line_to(6 + inset, 17 + inset * 0.6)
        c.line_to(6 + inset, 39 - inset * 0.6)
        c.line_to(30 + inset * 0.4, 39 - inset * 0.6)
        c.line_to(30 + inset * 0.4, 50 - inset * 1.3)
        c.close_path()

    glow = soft_shadow(lambda c: (arrow(c), c.set_line_width(6), c.stroke_preserve(), c.fill()),
                       w, h, 4, 0.9, color=(1.0, 0.35, 0.15))
    ctx.set_source_surface(glow)
    ctx.paint()
    arrow(ctx)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_source_rgb(1, 0.96, 0.88)
    ctx.set_line_width(5)
    ctx.stroke_preserve()
    g = cairo.LinearGradient(0, 6, 0, 50)
    g.add_color_stop_rgb(0, 1.0, 0.42, 0.25)
    g.add_color_stop_rgb(1, 0.75, 0.06, 0.04)
    ctx.set_source(g)
    ctx.fill()
    # A small cannonball in the arrow's tail.
    ctx.set_source_rgb(0.12, 0.1, 0.1)
    ctx.arc(17, 28, 6.0, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.6)
    ctx.arc(15.3, 26.3, 1.6, 0, 2 * math.pi)
    ctx.fill()
    save(s, "cannonwarn.png")


def wood_fragment(name, w, h, seed):
    s, ctx = new(w, h)
    pr = np.random.default_rng(seed)
    n = 7
    top = [(w * i / (n - 1), 1 + pr.uniform(0, h * 0.3)) for i in range(n)]
    bot = [(w * i / (n - 1), h - 1 - pr.uniform(0, h * 0.3)) for i in range(n)]
    top[0] = (1, h / 2 - 0.5)
    bot[0] = (1, h / 2 + 0.5)
    top[-1] = (w - 1, h * 0.45)
    bot[-1] = (w - 1, h * 0.55)
    ctx.move_to(*top[0])
    for p in top[1:]:
        ctx.line_to(*p)
    for p in reversed(bot):
        ctx.line_to(*p)
    ctx.close_path()
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, *rgb("#e0ab6e"))
    g.add_color_stop_rgb(1, *rgb("#8a5628"))
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(0.25, 0.13, 0.05, 0.95)
    ctx.set_line_width(1.0)
    ctx.stroke()
    ctx.set_source_rgba(0.35, 0.18, 0.06, 0.6)
    ctx.set_line_width(0.7)
    ctx.move_to(3, h / 2)
    ctx.line_to(w - 3, h / 2 + 0.5)
    ctx.stroke()
    save(s, name)


def rope():
    """A twisted rope along the picture's height; the game stretches it from
    the boarder's hand up (or down) to its anchor off screen."""
    w, h = 8, 512
    s, ctx = new(w, h)
    ctx.set_source_rgb(*rgb("#6b5330"))
    ctx.rectangle(0.5, 0, w - 1, h)
    ctx.fill()
    # Strands: diagonal bands lit on one side.
    pitch = 6.0
    y = -pitch
    while y < h + pitch:
        ctx.move_to(0.5, y)
        ctx.line_to(w - 0.5, y + pitch * 0.9)
        ctx.line_to(w - 0.5, y + pitch * 0.9 + pitch * 0.55)
        ctx.line_to(0.5, y + pitch * 0.55)
        ctx.close_path()
        g = cairo.LinearGradient(0, 0, w, 0)
        g.add_color_stop_rgb(0, *rgb("#e3c98e"))
        g.add_color_stop_rgb(1, *rgb("#9a7a47"))
        ctx.set_source(g)
        ctx.fill()
        y += pitch
    ctx.set_source_rgba(0.2, 0.12, 0.05, 0.9)
    ctx.set_line_width(1.0)
    ctx.move_to(0.5, 0)
    ctx.line_to(0.5, h)
    ctx.move_to(w - 0.5, 0)
    ctx.line_to(w - 0.5, h)
    ctx.stroke()
    save(s, "rope.png")


def shadow():
    w = h = 40
    s, ctx = new(w, h)
    g = cairo.RadialGradient(20, 20, 0, 20, 20, 18)
    g.add_color_stop_rgba(0, 0, 0, 0, 0.42)
    g.add_color_stop_rgba(0.6, 0, 0, 0, 0.30)
    g.add_color_stop_rgba(1, 0, 0, 0, 0.0)
    ctx.set_source(g)
    ctx.arc(20, 20, 18, 0, 2 * math.pi)
    ctx.fill()
    save(s, "shadow.png")


def shove_mark(name, degrees):
    """Swoosh arcs at a shove's reach, centred on the shover; the 90 degree
    arc is centred on the facing, which is the top of the picture."""
    w = h = 128
    c = 64
    s, ctx = new(w, h)
    half = math.radians(degrees) / 2
    mid = -math.pi / 2
    for radius, width, alpha in ((50, 5.0, 0.85), (42, 3.0, 0.55), (57, 2.0, 0.45)):
        if degrees >= 360:
            # A ring made of tapered dashes that spin around the shover.
            for i in range(8):
                a0 = i * math.pi / 4
                steps = 12
                for k in range(steps):
                    t0 = a0 + k * (math.pi / 4 * 0.8) / steps
                    t1 = t0 + (math.pi / 4 * 0.8) / steps
                    ctx.set_line_width(width * (0.3 + 0.7 * k / steps))
                    ctx.set_source_rgba(*CREAM, alpha)
                    ctx.arc(c, c, radius, t0, t1)
                    ctx.stroke()
        else:
            steps = 24
            for k in range(steps):
                t = k / steps
                t0 = mid - half + 2 * half * t
                t1 = t0 + 2 * half / steps
                taper = math.sin(math.pi * (t + 0.5 / steps))
                ctx.set_line_width(max(0.5, width * taper))
                ctx.set_source_rgba(*CREAM, alpha)
                ctx.arc(c, c, radius, t0, t1 + 0.01)
                ctx.stroke()
    save(s, name)


def stun_shout():
    """The cry drawn above a stunned figure."""
    w, h = 96, 24
    s, _ = new(w, h)
    fancy_text(s, "Aaaauugh!", 15, w / 2, 17, (1.0, 1.0, 0.95), (1.0, 0.82, 0.55),
               outline=INK, outline_width=1.6, shadow=0.5, shadow_offset=1.5)
    save(s, "aaaauugh.png")


def make_all():
    cannonball()
    cannon_warning()
    wood_fragment("part/woodfrag1.png", 18, 7, 1)
    wood_fragment("part/woodfrag2.png", 14, 9, 2)
    wood_fragment("part/woodfrag3.png", 22, 6, 3)
    rope()
    shadow()
    shove_mark("shove_90.png", 90)
    shove_mark("shove_360.png", 360)
    stun_shout()


if __name__ == "__main__":
    make_all()
