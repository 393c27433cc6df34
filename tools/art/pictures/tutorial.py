"""The seven tutorial pages. Each is drawn with its top-left corner at
(0, 165) over the deck: a panel in the middle of a 1024 px wide strip,
an illustration on the left and the lesson on the right."""

import math

import cairo

from common import (CREAM, GOLD_DARK, GOLD_LIGHT, INK, SEA, fancy_text, load,
                    new, rgb, rng, rounded_rect, save, set_font, soft_shadow,
                    text_size)
from figures import captain_body, pirate_body, player_body
from wood import planks

W, H = 1024, 440
PANEL = (152, 12, 720, 416)
TEXT_X, TEXT_W = 500, 350
BODY = 23
MUTED = (0.78, 0.84, 0.88)


def wrap(text, size, width):
    lines, line = [], ""
    for word in text.split():
        trial = (line + " " + word).strip()
        if text_size(trial, size)[0].x_advance > width and line:
            lines.append(line)
            line = word
        else:
            line = trial
    if line:
        lines.append(line)
    return lines


def panel(s, ctx, heading, paragraphs, page):
    x, y, w, h = PANEL
    sh = soft_shadow(lambda c: (rounded_rect(c, x, y, w, h, 22), c.fill()), W, H, 7, 0.65, dy=4)
    ctx.set_source_surface(sh)
    ctx.paint()
    rounded_rect(ctx, x, y, w, h, 22)
    g = cairo.LinearGradient(0, y, 0, y + h)
    g.add_color_stop_rgba(0, 0.07, 0.20, 0.31, 0.94)
    g.add_color_stop_rgba(1, 0.03, 0.11, 0.18, 0.94)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*GOLD_LIGHT, 0.9)
    ctx.set_line_width(2.5)
    ctx.stroke()
    rounded_rect(ctx, x + 7, y + 7, w - 14, h - 14, 17)
    ctx.set_source_rgba(*GOLD_LIGHT, 0.25)
    ctx.set_line_width(1)
    ctx.stroke()
    fancy_text(s, heading, 40, x + w / 2, y + 58, GOLD_LIGHT, GOLD_DARK, outline=INK,
               outline_width=3.5, shadow=0.6, shadow_offset=3)
    # The lesson, wrapped into the right column.
    ty = y + 118
    for para in paragraphs:
        for line in wrap(para, BODY, TEXT_W):
            fancy_text(s, line, BODY, TEXT_X, ty, CREAM, (0.90, 0.82, 0.66), outline=INK,
                       outline_width=1.6, shadow=0.45, shadow_offset=1.5, align="left")
            ty += 31
        ty += 12
    foot = ("Space, Return or click: start playing!" if page == 7
            else "Space, Return or click: next page")
    fancy_text(s, foot, 18, x + w / 2, y + h - 22, MUTED, MUTED, outline=INK,
               outline_width=1.6, shadow=0.4, shadow_offset=1.2)
    for i in range(7):
        cx = x + w - 40 - (6 - i) * 14
        ctx.arc(cx, y + h - 28, 4.2, 0, 2 * math.pi)
        ctx.set_source_rgba(*(GOLD_LIGHT if i + 1 == page else (0.45, 0.55, 0.62)), 1)
        ctx.fill_preserve()
        ctx.set_source_rgba(*INK, 1)
        ctx.set_line_width(1)
        ctx.stroke()


def place(ctx, surface, cx, cy, angle_deg=0.0, scale=1.0, alpha=1.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(math.radians(angle_deg))
    ctx.scale(scale, scale)
    ctx.set_source_surface(surface, -surface.get_width() / 2, -surface.get_height() / 2)
    ctx.get_source().set_filter(cairo.FILTER_GOOD)
    ctx.paint_with_alpha(alpha)
    ctx.restore()


def keycap(s, ctx, cx, cy, label, w=46, h=46, lit=False):
    sh = soft_shadow(lambda c: (rounded_rect(c, cx - w / 2, cy - h / 2, w, h, 8), c.fill()),
                     W, H, 2.5, 0.7, dy=3)
    ctx.set_source_surface(sh)
    ctx.paint()
    rounded_rect(ctx, cx - w / 2, cy - h / 2, w, h, 8)
    g = cairo.LinearGradient(0, cy - h / 2, 0, cy + h / 2)
    if lit:
        g.add_color_stop_rgb(0, *GOLD_LIGHT)
        g.add_color_stop_rgb(1, *GOLD_DARK)
    else:
        g.add_color_stop_rgb(0, 0.97, 0.94, 0.86)
        g.add_color_stop_rgb(1, 0.76, 0.72, 0.64)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(2)
    ctx.stroke()
    size = 24 if len(label) == 1 else 17
    set_font(ctx, size)
    e = ctx.text_extents(label)
    ctx.move_to(cx - e.x_advance / 2, cy - e.y_bearing - e.height / 2 - 1)
    ctx.set_source_rgb(*INK)
    ctx.show_text(label)


def arrow(ctx, x0, y0, x1, y1, colour=GOLD_LIGHT, width=4):
    ang = math.atan2(y1 - y0, x1 - x0)
    for lw, col in ((width + 3, INK), (width, colour)):
        ctx.set_source_rgb(*col)
        ctx.set_line_width(lw)
        ctx.move_to(x0, y0)
        ctx.line_to(x1 - 8 * math.cos(ang), y1 - 8 * math.sin(ang))
        ctx.stroke()
    ctx.move_to(x1 + 3 * math.cos(ang), y1 + 3 * math.sin(ang))
    ctx.line_to(x1 - 14 * math.cos(ang - 0.5), y1 - 14 * math.sin(ang - 0.5))
    ctx.line_to(x1 - 14 * math.cos(ang + 0.5), y1 - 14 * math.sin(ang + 0.5))
    ctx.close_path()
    ctx.set_source_rgb(*colour)
    ctx.fill_preserve()
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(1.5)
    ctx.stroke()


def deck_patch(s, ctx, x, y, w, h, seed=1):
    """A small piece of deck for the illustrations."""
    patch, _ = new(w, h)
    planks(patch, 0, 0, w, h, 22, rgb("#b47b45"), rng(seed), joint_min=60, joint_max=140)
    ctx.save()
    rounded_rect(ctx, x, y, w, h, 10)
    ctx.clip()
    ctx.set_source_surface(patch, x, y)
    ctx.paint()
    ctx.restore()
    rounded_rect(ctx, x, y, w, h, 10)
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(2)
    ctx.stroke()


def sea_patch(ctx, x, y, w, h):
    rounded_rect(ctx, x, y, w, h, 10)
    ctx.set_source_rgb(*SEA)
    ctx.fill_preserve()
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(2)
    ctx.stroke()


def mouse(s, ctx, cx, cy):
    w, h = 62, 92
    sh = soft_shadow(lambda c: (rounded_rect(c, cx - w / 2, cy - h / 2, w, h, 30), c.fill()), W, H, 3, 0.7, dy=3)
    ctx.set_source_surface(sh)
    ctx.paint()
    rounded_rect(ctx, cx - w / 2, cy - h / 2, w, h, 30)
    ctx.set_source_rgb(0.93, 0.91, 0.85)
    ctx.fill_preserve()
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(2)
    ctx.stroke()
    # The left button, lit.
    ctx.save()
    rounded_rect(ctx, cx - w / 2, cy - h / 2, w, h, 30)
    ctx.clip()
    ctx.rectangle(cx - w / 2, cy - h / 2, w / 2, h * 0.42)
    ctx.set_source_rgb(*rgb("#e0452f"))
    ctx.fill()
    ctx.restore()
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(2)
    ctx.move_to(cx, cy - h / 2)
    ctx.line_to(cx, cy - h / 2 + h * 0.42)
    ctx.move_to(cx - w / 2, cy - h / 2 + h * 0.42)
    ctx.line_to(cx + w / 2, cy - h / 2 + h * 0.42)
    ctx.stroke()


def pointer(ctx, x, y):
    ctx.move_to(x, y)
    ctx.line_to(x, y + 26)
    ctx.line_to(x + 7, y + 20)
    ctx.line_to(x + 12, y + 31)
    ctx.line_to(x + 17, y + 29)
    ctx.line_to(x + 12, y + 18)
    ctx.line_to(x + 20, y + 18)
    ctx.close_path()
    ctx.set_source_rgb(1, 1, 1)
    ctx.fill_preserve()
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(1.8)
    ctx.stroke()


def build_page1():
    s, ctx = new(W, H)
    panel(s, ctx, "Walk the deck",
          ["You are the sailor in the green shirt.",
           "Walk with the W, A, S and D keys."], 1)
    deck_patch(s, ctx, 190, 84, 280, 180, seed=11)
    place(ctx, player_body("rest", 2), 330, 174)
    arrow(ctx, 330, 132, 330, 98)
    arrow(ctx, 330, 214, 330, 250)
    arrow(ctx, 286, 174, 212, 174)
    arrow(ctx, 374, 174, 448, 174)
    keycap(s, ctx, 330, 298, "W", lit=True)
    for k, x in (("A", 278), ("S", 330), ("D", 382)):
        keycap(s, ctx, x, 350, k, lit=True)
    save(s, "tut/tutorial1.png")


def build_page2():
    s, ctx = new(W, H)
    panel(s, ctx, "Aim and shove",
          ["Your sailor always faces the mouse pointer.",
           "Click the left mouse button to shove whoever stands in front of you."], 2)
    deck_patch(s, ctx, 190, 84, 280, 290, seed=12)
    mark = load("shove_90.png")
    place(ctx, mark, 300, 270, 40, 1.6, 0.9)
    place(ctx, player_body("shove3", 2), 300, 270, 40)
    place(ctx, pirate_body("rest", 2), 380, 172, 40 + 180)
    pointer(ctx, 420, 116)
    mouse(s, ctx, 432, 310)
    save(s, "tut/tutorial2.png")


def build_page3():
    s, ctx = new(W, H)
    panel(s, ctx, "Over the side!",
          ["Pirates swing aboard on ropes.",
           "Shove them over the open left and right sides of the deck: "
           "every pirate that sinks scores a point."], 3)
    sea_patch(ctx, 190, 84, 280, 290)
    deck_patch(s, ctx, 290, 84, 180, 290, seed=13)
    splash = load("splash2.png")
    place(ctx, splash, 236, 250, 0, 1.0)
    place(ctx, pirate_body("rest", 2), 312, 170, -70)
    arrow(ctx, 286, 186, 246, 224)
    place(ctx, player_body("shove3", 2), 400, 150, -90 + 25)
    fancy_text(s, "+1", 44, 236, 160, GOLD_LIGHT, GOLD_DARK, outline=INK, outline_width=3.5,
               shadow=0.6, shadow_offset=3)
    save(s, "tut/tutorial3.png")


def build_page4():
    s, ctx = new(W, H)
    panel(s, ctx, "Beware the captains",
          ["Captains in tricorn hats are heavy: your shove sends them only a short way.",
           "Their own shove hits everyone around them, even behind their back."], 4)
    deck_patch(s, ctx, 190, 84, 280, 290, seed=14)
    ring = load("shove_360.png")
    place(ctx, ring, 330, 228, 0, 1.9, 0.9)
    place(ctx, captain_body("shove3", 2), 330, 228, 0)
    place(ctx, pirate_body("rest", 2), 232, 318, 120, 0.9)
    place(ctx, player_body("rest", 2), 430, 148, -120 + 180, 0.9)
    save(s, "tut/tutorial4.png")


def build_page5():
    s, ctx = new(W, H)
    panel(s, ctx, "Cannon fire",
          ["A red marker blinks three times beside the hull: a cannonball "
           "will fly across the deck from that side, in that lane.",
           "Get out of its way!"], 5)
    sea_patch(ctx, 190, 84, 280, 290)
    deck_patch(s, ctx, 262, 84, 208, 290, seed=15)
    lane_y = 230
    ctx.save()
    ctx.rectangle(262, lane_y - 30, 208, 60)
    ctx.set_source_rgba(1.0, 0.3, 0.15, 0.22)
    ctx.fill()
    ctx.set_source_rgba(1.0, 0.85, 0.6, 0.9)
    ctx.set_line_width(2)
    ctx.set_dash([8, 6])
    for yy in (lane_y - 30, lane_y + 30):
        ctx.move_to(262, yy)
        ctx.line_to(470, yy)
    ctx.stroke()
    ctx.restore()
    warn = load("cannonwarn.png")
    place(ctx, warn, 262 - warn.get_width() / 2 * 0.95, lane_y, 0, 0.95)
    ball = load("cannonball.png")
    place(ctx, ball, 400, lane_y, 180, 1.1)
    place(ctx, player_body("rest", 2), 360, 320, 0)
    fancy_text(s, "1, 2, 3 ...", 22, 226, 150, CREAM, (0.9, 0.8, 0.6), outline=INK,
               outline_width=2, shadow=0.5, shadow_offset=1.5)
    save(s, "tut/tutorial5.png")


def build_page6():
    s, ctx = new(W, H)
    panel(s, ctx, "Stay aboard",
          ["If you fall into the sea, the game is over.",
           "Keep away from the open sides, and don't let the pirates shove you off!"], 6)
    sea_patch(ctx, 190, 84, 280, 290)
    deck_patch(s, ctx, 330, 84, 140, 290, seed=16)
    place(ctx, load("splash1.png"), 262, 240, 0, 1.3)
    place(ctx, player_body("rest", 2), 262, 240, 30, 0.45, 0.85)
    place(ctx, pirate_body("shove3", 2), 372, 210, -90 + 20)
    fancy_text(s, "Splash!", 30, 262, 150, CREAM, (0.75, 0.9, 1.0), outline=INK,
               outline_width=2.6, shadow=0.5, shadow_offset=2)
    save(s, "tut/tutorial6.png")


def build_page7():
    s, ctx = new(W, H)
    panel(s, ctx, "Take a break",
          ["Press Escape to pause the game.",
           "In the pause, Escape goes back to the deck and Return to the title menu.",
           "Good luck, sailor!"], 7)
    keycap(s, ctx, 330, 170, "Esc", w=92, h=60, lit=True)
    fancy_text(s, "pause / play on", 20, 330, 232, CREAM, (0.9, 0.8, 0.6), outline=INK,
               outline_width=1.8, shadow=0.5, shadow_offset=1.5)
    keycap(s, ctx, 330, 290, "Return", w=120, h=56)
    fancy_text(s, "title menu (in the pause)", 20, 330, 346, CREAM, (0.9, 0.8, 0.6), outline=INK,
               outline_width=1.8, shadow=0.5, shadow_offset=1.5)
    save(s, "tut/tutorial7.png")


def make_all():
    build_page1()
    build_page2()
    build_page3()
    build_page4()
    build_page5()
    build_page6()
    build_page7()


if __name__ == "__main__":
    make_all()
