"""The figures seen from straight above, facing up the picture (toward
y = 0): at rotation 0 the game turns a figure to face the top of the
screen. Bodies with three shove poses, feet and the stats-page portraits."""

import math

import cairo

from common import INK, ellipse, new, rgb, save

# Figures are drawn a little larger than their sketch units so that the body
# fills the collision circle (radius 16, captains 18).
FIGURE_SCALE = 1.12

SKIN = rgb("#e8b48a")
SKIN_DARK = rgb("#b9805a")


def shaded(ctx, base, dark, cx, cy, r):
    """A radial fill lit from the upper left."""
    g = cairo.RadialGradient(cx - r * 0.4, cy - r * 0.45, r * 0.1, cx, cy, r * 1.15)
    g.add_color_stop_rgb(0, *[min(1, v * 1.25 + 0.05) for v in base])
    g.add_color_stop_rgb(0.55, *base)
    g.add_color_stop_rgb(1, *dark)
    ctx.set_source(g)


def outline(ctx, width=1.4, alpha=0.9):
    ctx.set_source_rgba(*INK, alpha)
    ctx.set_line_width(width)
    ctx.stroke()


# Arm poses: (shoulder, wrist) for the right arm (x > 0); the left mirrors it.
POSES = {
    "rest": ((12.0, 1.5), (14.5, -3.0)),
    "shove1": ((11.5, -0.5), (9.5, -11.0)),
    "shove2": ((11.0, -1.5), (9.0, -18.5)),
    "shove3": ((10.5, -2.5), (8.0, -23.0)),
}


def arm(ctx, sx, sy, wx, wy, sleeve, sleeve_dark, width, hand_r, cuff=None, open_hand=False):
    ctx.move_to(sx, sy)
    ctx.line_to(wx, wy)
    ctx.set_line_width(width + 2.6)
    ctx.set_source_rgba(*INK, 0.9)
    ctx.stroke()
    ctx.move_to(sx, sy)
    ctx.line_to(wx, wy)
    ctx.set_line_width(width)
    g = cairo.LinearGradient(sx - width, 0, sx + width, 0)
    g.add_color_stop_rgb(0, *[min(1, v * 1.2) for v in sleeve])
    g.add_color_stop_rgb(1, *sleeve_dark)
    ctx.set_source(g)
    ctx.stroke()
    if cuff:
        ctx.set_source_rgb(*cuff)
        ctx.arc(wx, wy, width * 0.55, 0, 2 * math.pi)
        ctx.fill()
    # Hand, a little ahead of the wrist.
    dx, dy = wx - sx, wy - sy
    n = math.hypot(dx, dy) or 1
    hx, hy = wx + dx / n * 2.5, wy + dy / n * 2.5
    if open_hand:
        ellipse(ctx, hx, hy, hand_r * 1.15, hand_r * 0.9)
    else:
        ctx.arc(hx, hy, hand_r, 0, 2 * math.pi)
    shaded(ctx, SKIN, SKIN_DARK, hx, hy, hand_r)
    ctx.fill_preserve()
    outline(ctx, 1.2)


def both_arms(ctx, pose, scale, **kw):
    (sx, sy), (wx, wy) = POSES[pose]
    for side in (-1, 1):
        arm(ctx, side * sx * scale, sy * scale, side * wx * scale, wy * scale,
            open_hand=(pose == "shove3"), **kw)


def torso(ctx, rx, ry, base, dark, lean):
    ellipse(ctx, 0, 2 - lean, rx, ry)
    shaded(ctx, base, dark, 0, 2 - lean, rx)
    ctx.fill_preserve()
    outline(ctx, 1.5)


def stripes(ctx, rx, ry, lean, colour):
    ctx.save()
    ellipse(ctx, 0, 2 - lean, rx - 0.7, ry - 0.7)
    ctx.clip()
    ctx.set_source_rgba(*colour, 0.95)
    ctx.set_line_width(2.1)
    for k in range(-3, 4):
        y = 2 - lean + k * 4.2
        ctx.move_to(-rx, y + 2.0)
        ctx.curve_to(-rx * 0.4, y - 1.2, rx * 0.4, y - 1.2, rx, y + 2.0)
        ctx.stroke()
    ctx.restore()


def player_body(pose, zoom=1):
    s, ctx = new(72 * zoom, 72 * zoom)
    ctx.scale(zoom, zoom)
    ctx.translate(36, 36)
    ctx.scale(FIGURE_SCALE, FIGURE_SCALE)
    draw_player(ctx, pose)
    return s


def draw_player(ctx, pose):
    """The sailor, centred on the origin and facing -y, on any surface."""
    lean = {"rest": 0, "shove1": 0.5, "shove2": 1.5, "shove3": 2.5}[pose]
    shirt, shirt_dark = rgb("#2fb395"), rgb("#17664f")
    torso(ctx, 14.5, 9.0, shirt, shirt_dark, lean)
    # A yellow sash over one shoulder makes the player easy to spot.
    ctx.save()
    ellipse(ctx, 0, 2 - lean, 13.8, 8.3)
    ctx.clip()
    ctx.set_source_rgb(*rgb("#f1c232"))
    ctx.set_line_width(3.2)
    ctx.move_to(-9, -9 - lean)
    ctx.line_to(12, 10 - lean)
    ctx.stroke()
    ctx.restore()
    both_arms(ctx, pose, 1.0, sleeve=shirt, sleeve_dark=shirt_dark, width=6.5, hand_r=3.6)
    # Head: short brown hair seen from above, face and nose at the front.
    hy = 0.5 - lean
    ctx.arc(0, hy - 1.0, 7.6, math.pi * 1.05, math.pi * 1.95)
    ctx.close_path()
    ctx.set_source_rgb(*SKIN)
    ctx.arc(0, hy, 8.0, 0, 2 * math.pi)
    shaded(ctx, SKIN, SKIN_DARK, 0, hy, 8)
    ctx.fill()
    ctx.set_source_rgb(*SKIN)
    ellipse(ctx, 0, hy - 8.2, 1.8, 1.6)
    ctx.fill_preserve()
    outline(ctx, 0.9)
    # Hair covers the crown and back of the head.
    ctx.move_to(-7.9, hy - 1.5)
    ctx.curve_to(-7.5, hy - 6.5, 7.5, hy - 6.5, 7.9, hy - 1.5)
    ctx.arc(0, hy, 7.9, math.radians(-10), math.radians(190))
    ctx.close_path()
    shaded(ctx, rgb("#7a4a26"), rgb("#3b2010"), 0, hy, 8)
    ctx.fill()
    ctx.arc(0, hy, 8.0, 0, 2 * math.pi)
    outline(ctx, 1.4)
    # Ears.
    for side in (-1, 1):
        ellipse(ctx, side * 8.2, hy - 1.0, 1.6, 2.4)
        ctx.set_source_rgb(*SKIN)
        ctx.fill_preserve()
        outline(ctx, 0.9)


def pirate_body(pose, zoom=1):
    s, ctx = new(72 * zoom, 72 * zoom)
    ctx.scale(zoom, zoom)
    ctx.translate(36, 36)
    ctx.scale(FIGURE_SCALE, FIGURE_SCALE)
    lean = {"rest": 0, "shove1": 0.5, "shove2": 1.5, "shove3": 2.5}[pose]
    shirt, shirt_dark = rgb("#eeeae0"), rgb("#a9a497")
    torso(ctx, 14.0, 9.0, shirt, shirt_dark, lean)
    stripes(ctx, 14.0, 9.0, lean, rgb("#233a73"))
    ellipse(ctx, 0, 2 - lean, 14.0, 9.0)
    outline(ctx, 1.5)
    both_arms(ctx, pose, 1.0, sleeve=shirt, sleeve_dark=shirt_dark, width=6.2, hand_r=3.5)
    hy = 0.5 - lean
    # Bandana knot tails trailing behind the head.
    for side, ang in ((-1, 0.35), (1, -0.25)):
        ctx.save()
        ctx.translate(side * 2.0, hy + 6.5)
        ctx.rotate(ang)
        ctx.move_to(0, 0)
        ctx.curve_to(-2.5, 4, -1.5, 8, 0.5, 10.5)
        ctx.curve_to(2.5, 8, 3.0, 4, 1.5, 0)
        ctx.close_path()
        ctx.set_source_rgb(*rgb("#b3261e"))
        ctx.fill_preserve()
        outline(ctx, 1.0)
        ctx.restore()
    # Face at the front, nose.
    ctx.arc(0, hy, 8.0, 0, 2 * math.pi)
    shaded(ctx, SKIN, SKIN_DARK, 0, hy, 8)
    ctx.fill()
    ctx.set_source_rgb(*SKIN)
    ellipse(ctx, 0, hy - 8.2, 1.8, 1.7)
    ctx.fill_preserve()
    outline(ctx, 0.9)
    # Red bandana with white dots over the crown.
    ctx.move_to(-8.0, hy - 0.5)
    ctx.curve_to(-7.0, hy - 6.0, 7.0, hy - 6.0, 8.0, hy - 0.5)
    ctx.arc(0, hy, 8.0, 0, math.pi)
    ctx.close_path()
    shaded(ctx, rgb("#d83a2c"), rgb("#7c1410"), 0, hy, 8)
    ctx.fill()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    for (x, y) in ((-3.5, -2.5), (2.5, -2.0), (-1.0, 1.5), (4.5, 2.5), (-5.0, 2.5), (1.0, 5.2), (-3.0, 5.0), (5.0, -0.2)):
        ctx.arc(x, hy + y, 0.85, 0, 2 * math.pi)
        ctx.fill()
    ctx.arc(0, hy, 8.0, 0, 2 * math.pi)
    outline(ctx, 1.4)
    # A gold earring on the right ear.
    ellipse(ctx, -8.2, hy - 0.5, 1.5, 2.2)
    ctx.set_source_rgb(*SKIN)
    ctx.fill_preserve()
    outline(ctx, 0.8)
    ellipse(ctx, 8.2, hy - 0.5, 1.5, 2.2)
    ctx.set_source_rgb(*SKIN)
    ctx.fill_preserve()
    outline(ctx, 0.8)
    ctx.set_source_rgb(*rgb("#f5c542"))
    ctx.set_line_width(1.0)
    ctx.arc(9.2, hy + 1.2, 1.3, 0, 2 * math.pi)
    ctx.stroke()
    return s


def captain_body(pose, zoom=1):
    s, ctx = new(88 * zoom, 88 * zoom)
    ctx.scale(zoom, zoom)
    ctx.translate(44, 44)
    ctx.scale(FIGURE_SCALE, FIGURE_SCALE)
    k = 1.2
    lean = {"rest": 0, "shove1": 0.6, "shove2": 1.8, "shove3": 3.0}[pose]
    coat, coat_dark = rgb("#243a74"), rgb("#0f1a38")
    gold = rgb("#f0c24b")
    # Coat tails flaring out behind.
    ctx.move_to(-13, 4 - lean)
    ctx.curve_to(-17, 14, -12, 20, -4, 21)
    ctx.line_to(0, 16)
    ctx.line_to(4, 21)
    ctx.curve_to(12, 20, 17, 14, 13, 4 - lean)
    ctx.close_path()
    shaded(ctx, coat, coat_dark, 0, 12, 16)
    ctx.fill_preserve()
    outline(ctx, 1.5)
    ctx.set_source_rgba(*gold, 0.9)
    ctx.set_line_width(1.2)
    ctx.move_to(0, 16.5)
    ctx.line_to(0, 20.0)
    ctx.stroke()
    torso(ctx, 17.5, 11.0, coat, coat_dark, lean)
    # Gold epaulettes with fringes.
    for side in (-1, 1):
        ex, ey = side * 12.5, 0.5 - lean
        ctx.set_source_rgb(*gold)
        for i in range(9):
            a = math.pi * (0.1 + 0.8 * i / 8)
            a = a if side > 0 else math.pi - a
            ctx.move_to(ex, ey)
            ctx.line_to(ex + side * 7.2 * abs(math.cos(a - math.pi / 2)) + side * 1.5, ey + 6.6 * math.sin(a) - 3.3)
        ctx.set_line_width(1.3)
        ctx.stroke()
        ellipse(ctx, ex, ey, 5.5, 4.2)
        shaded(ctx, gold, rgb("#9b6a14"), ex, ey, 5)
        ctx.fill_preserve()
        outline(ctx, 1.1)
    both_arms(ctx, pose, k, sleeve=coat, sleeve_dark=coat_dark, width=7.5, hand_r=4.0,
              cuff=rgb("#f4f1e6"))
    hy = 0.5 - lean
    # Face peeking out under the hat's front corner, then the tricorn.
    ctx.arc(0, hy, 8.5, 0, 2 * math.pi)
    shaded(ctx, SKIN, SKIN_DARK, 0, hy, 8.5)
    ctx.fill()
    # Tricorn: a rounded triangle, one corner forward.
    ctx.save()
    ctx.translate(0, hy + 1.0)
    ctx.move_to(0, -17.5)
    ctx.curve_to(7, -10, 13, -2, 17, 10)
    ctx.curve_to(6, 6.0, -6, 6.0, -17, 10)
    ctx.curve_to(-13, -2, -7, -10, 0, -17.5)
    ctx.close_path()
    shaded(ctx, rgb("#3b3b46"), rgb("#101014"), 0, 0, 17)
    ctx.fill_preserve()
    ctx.set_source_rgba(*INK, 1)
    ctx.set_line_width(1.6)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*gold)
    ctx.set_line_width(1.6)
    ctx.save()
    ctx.clip()
    ctx.move_to(0, -17.5)
    ctx.curve_to(7, -10, 13, -2, 17, 10)
    ctx.curve_to(6, 6.0, -6, 6.0, -17, 10)
    ctx.curve_to(-13, -2, -7, -10, 0, -17.5)
    ctx.close_path()
    ctx.set_line_width(3.2)
    ctx.stroke()
    ctx.restore()
    # Crown of the hat.
    ellipse(ctx, 0, 0.5, 6.0, 5.5)
    shaded(ctx, rgb("#4a4a56"), rgb("#1c1c22"), 0, 0.5, 6.0)
    ctx.fill_preserve()
    outline(ctx, 0.9, 0.7)
    # A cockade on the left brim.
    ctx.set_source_rgb(*rgb("#c0392b"))
    ctx.arc(-7.5, -3.0, 2.3, 0, 2 * math.pi)
    ctx.fill()
    ctx.set_source_rgb(*gold)
    ctx.arc(-7.5, -3.0, 0.9, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()
    return s


def foot(name, w, h, leather, dark, left, buckle=None):
    """A boot seen from above, toe at the top of the picture."""
    s, ctx = new(w, h)
    cx, cy = w / 2, h / 2
    ctx.save()
    ctx.translate(cx, cy)
    if not left:
        ctx.scale(-1, 1)
    # Sole outline: wider at the toe, the inner side (right for a left foot) straighter.
    hw, hh = w / 2 - 1.0, h / 2 - 1.0
    ctx.move_to(0.6 * hw, -hh)
    ctx.curve_to(1.05 * hw, -0.7 * hh, 1.0 * hw, 0.2 * hh, 0.75 * hw, hh * 0.85)
    ctx.curve_to(0.5 * hw, 1.02 * hh, -0.6 * hw, 1.02 * hh, -0.8 * hw, 0.8 * hh)
    ctx.curve_to(-1.0 * hw, 0.1 * hh, -1.05 * hw, -0.75 * hh, -0.3 * hw, -hh)
    ctx.curve_to(-0.05 * hw, -1.08 * hh, 0.35 * hw, -1.08 * hh, 0.6 * hw, -hh)
    ctx.close_path()
    shaded(ctx, leather, dark, -hw * 0.2, -hh * 0.2, hh)
    ctx.fill_preserve()
    outline(ctx, 1.1)
    # Laces or buckle across the instep.
    if buckle:
        ctx.set_source_rgb(*buckle)
        ctx.set_line_width(1.1)
        ctx.rectangle(-hw * 0.45, -hh * 0.15, hw * 0.9, hh * 0.32)
        ctx.stroke()
    else:
        ctx.set_source_rgba(0, 0, 0, 0.45)
        ctx.set_line_width(0.8)
        for yy in (-0.25, 0.05):
            ctx.move_to(-hw * 0.35, yy * hh)
            ctx.line_to(hw * 0.35, yy * hh)
            ctx.stroke()
    ctx.restore()
    save(s, name)


def portrait(name, kind):
    """A small front view of an enemy's head and shoulders for the stats page."""
    s, ctx = new(56, 56)
    ctx.scale(56 / 48, 56 / 48)
    ctx.translate(24, 26)
    if kind == "pirate":
        # Striped shoulders.
        ctx.save()
        ctx.move_to(-20, 22)
        ctx.curve_to(-20, 10, -12, 8, 0, 8)
        ctx.curve_to(12, 8, 20, 10, 20, 22)
        ctx.close_path()
        ctx.clip_preserve()
        ctx.set_source_rgb(*rgb("#eeeae0"))
        ctx.fill()
        ctx.set_source_rgb(*rgb("#233a73"))
        for yy in range(9, 23, 4):
            ctx.rectangle(-21, yy, 42, 2)
        ctx.fill()
        ctx.restore()
        ctx.move_to(-20, 22)
        ctx.curve_to(-20, 10, -12, 8, 0, 8)
        ctx.curve_to(12, 8, 20, 10, 20, 22)
        outline(ctx, 1.4)
        # Face.
        ellipse(ctx, 0, -3, 9, 10.5)
        shaded(ctx, SKIN, SKIN_DARK, 0, -3, 10)
        ctx.fill_preserve()
        outline(ctx, 1.3)
        # Eye patch and eye.
        ctx.set_source_rgb(*INK)
        ctx.set_line_width(1.2)
        ctx.move_to(-9, -8)
        ctx.line_to(8.5, -1.5)
        ctx.stroke()
        ellipse(ctx, 3.8, -3.8, 2.8, 2.4)
        ctx.fill()
        ctx.arc(-3.5, -3.5, 1.3, 0, 2 * math.pi)
        ctx.fill()
        # Grin with a stubble line.
        ctx.set_line_width(1.2)
        ctx.arc(0, 1.5, 4.5, 0.3, math.pi - 0.3)
        ctx.stroke()
        # Bandana.
        ctx.move_to(-9.8, -6)
        ctx.curve_to(-9, -16, 9, -16, 9.8, -6)
        ctx.curve_to(4, -8.5, -4, -8.5, -9.8, -6)
        ctx.close_path()
        shaded(ctx, rgb("#d83a2c"), rgb("#7c1410"), 0, -10, 10)
        ctx.fill_preserve()
        outline(ctx, 1.2)
        ctx.set_source_rgba(1, 1, 1, 0.9)
        for (x, y) in ((-5, -10.5), (0, -12), (5, -10.5), (-2.5, -8.5), (2.8, -8.8)):
            ctx.arc(x, y, 0.9, 0, 2 * math.pi)
            ctx.fill()
        ctx.move_to(9, -8)
        ctx.line_to(15, -11)
        ctx.line_to(14, -5)
        ctx.close_path()
        ctx.set_source_rgb(*rgb("#b3261e"))
        ctx.fill_preserve()
        outline(ctx, 1.0)
        ctx.set_source_rgb(*rgb("#f5c542"))
        ctx.set_line_width(1.1)
        ctx.arc(-9.5, 1, 1.6, 0, 2 * math.pi)
        ctx.stroke()
    else:
        gold = rgb("#f0c24b")
        ctx.move_to(-21, 22)
        ctx.curve_to(-21, 9, -12, 7, 0, 7)
        ctx.curve_to(12, 7, 21, 9, 21, 22)
        ctx.close_path()
        shaded(ctx, rgb("#243a74"), rgb("#0f1a38"), 0, 12, 16)
        ctx.fill_preserve()
        outline(ctx, 1.4)
        for side in (-1, 1):
            ellipse(ctx, side * 14, 11, 5, 3)
            ctx.set_source_rgb(*gold)
            ctx.fill_preserve()
            outline(ctx, 1.0)
        ctx.move_to(-4, 7)
        ctx.line_to(0, 14)
        ctx.line_to(4, 7)
        ctx.set_source_rgb(*rgb("#f4f1e6"))
        ctx.fill()
        ellipse(ctx, 0, -2, 8.5, 9.5)
        shaded(ctx, SKIN, SKIN_DARK, 0, -2, 9)
        ctx.fill_preserve()
        outline(ctx, 1.3)
        ctx.set_source_rgb(*INK)
        for x in (-3.3, 3.3):
            ctx.arc(x, -2.5, 1.3, 0, 2 * math.pi)
            ctx.fill()
        # Moustache.
        ctx.set_source_rgb(*rgb("#4a2c16"))
        ctx.move_to(0, 2.2)
        ctx.curve_to(-3, 0.5, -6, 2.5, -7, 4.5)
        ctx.curve_to(-4, 3.5, -2, 4.2, 0, 3.6)
        ctx.curve_to(2, 4.2, 4, 3.5, 7, 4.5)
        ctx.curve_to(6, 2.5, 3, 0.5, 0, 2.2)
        ctx.fill()
        # Tricorn from the front.
        ctx.move_to(-19, -6)
        ctx.curve_to(-12, -10, -8, -23, 0, -21)
        ctx.curve_to(8, -23, 12, -10, 19, -6)
        ctx.curve_to(8, -9.5, -8, -9.5, -19, -6)
        ctx.close_path()
        shaded(ctx, rgb("#2a2a30"), rgb("#0b0b0e"), 0, -12, 12)
        ctx.fill_preserve()
        ctx.set_source_rgb(*gold)
        ctx.set_line_width(1.4)
        ctx.stroke()
        ctx.set_source_rgb(*rgb("#c0392b"))
        ctx.arc(0, -12.5, 2.2, 0, 2 * math.pi)
        ctx.fill()
    save(s, name)


def make_all():
    for pose, suffix in (("rest", ""), ("shove1", "_shove1"), ("shove2", "_shove2"), ("shove3", "_shove3")):
        save(player_body(pose), "player%s.png" % suffix)
        save(pirate_body(pose), "en_pirate%s.png" % suffix)
        save(captain_body(pose), "en_captain%s.png" % suffix)
    brown, brown_dark = rgb("#7b4a26"), rgb("#3d2210")
    black, black_dark = rgb("#3a3431"), rgb("#141110")
    foot("player_lfoot.png", 10, 16, brown, brown_dark, True)
    foot("player_rfoot.png", 10, 16, brown, brown_dark, False)
    foot("en_pirate_lfoot.png", 10, 16, black, black_dark, True)
    foot("en_pirate_rfoot.png", 10, 16, black, black_dark, False)
    foot("en_captain_lshoe.png", 12, 18, rgb("#1d1d22"), rgb("#060608"), True, buckle=rgb("#f0c24b"))
    foot("en_captain_rshoe.png", 12, 18, rgb("#1d1d22"), rgb("#060608"), False, buckle=rgb("#f0c24b"))
    portrait("spriteflat_pirate.png", "pirate")
    portrait("spriteflat_captain.png", "captain")


if __name__ == "__main__":
    make_all()
