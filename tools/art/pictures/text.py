"""Text pictures in the game's font: the title, menu items and selection
bar, labels, the game-over title, the new-best badge, the pause picture
and the two sets of digits."""


import cairo
import numpy as np

from common import (CREAM, GOLD_DARK, GOLD_LIGHT, INK, NAVY, caption,
                    fancy_text, navy_panel, new, pixels, rgb, rng, rounded_rect, save,
                    set_font, soft_shadow, text_size, value_noise)

LABEL_BOTTOM = (0.88, 0.77, 0.56)


def title():
    w, h = 760, 232
    s, ctx = new(w, h)
    fancy_text(s, "BRINEBASH", 112, w / 2, 128, GOLD_LIGHT, GOLD_DARK,
               outline=INK, outline_width=7, shadow=0.7, shadow_offset=6,
               glow=(0.35, 0.75, 1.0, 0.25))
    # A rope flourish either side of the tagline.
    tag = "Shove them overboard!"
    e, _ = text_size(tag, 30)
    ty = 192
    for side in (-1, 1):
        x0 = w / 2 + side * (e.x_advance / 2 + 18)
        x1 = w / 2 + side * (e.x_advance / 2 + 150)
        for lw, col in ((6, INK), (3.6, rgb("#d8bd84"))):
            ctx.set_source_rgb(*col)
            ctx.set_line_width(lw)
            ctx.move_to(x0, ty - 10)
            ctx.curve_to((2 * x0 + x1) / 3, ty - 2, (x0 + 2 * x1) / 3, ty - 18, x1, ty - 10)
            ctx.stroke()
        ctx.set_source_rgba(0.35, 0.22, 0.1, 0.9)
        ctx.set_line_width(1)
        for k in range(1, 24):
            t = k / 24
            x = x0 + (x1 - x0) * t
            mt = 1 - t
            yy = (mt ** 3) * (ty - 10) + 3 * mt * mt * t * (ty - 2) + 3 * mt * t * t * (ty - 18) + t ** 3 * (ty - 10)
            ctx.move_to(x - 1.2, yy - 1.5)
            ctx.line_to(x + 1.2, yy + 1.5)
            ctx.stroke()
    fancy_text(s, tag, 30, w / 2, ty, CREAM, LABEL_BOTTOM, outline=INK, outline_width=3,
               shadow=0.6, shadow_offset=2.5)
    save(s, "title.png")


def menu_item(name, text):
    save(caption(300, 40, text, 30, outline_width=3, shadow_offset=2.5), "menu/" + name)


def menu_select():
    """The bar behind the selected item: a glowing gold band with arrows."""
    w, h = 360, 40
    s, ctx = new(w, h)

    def band(c):
        rounded_rect(c, 20, 4, w - 40, h - 8, 14)
        c.fill()

    glow = soft_shadow(band, w, h, 5, 0.45, color=(1.0, 0.78, 0.3))
    ctx.set_source_surface(glow)
    ctx.paint()
    g = cairo.LinearGradient(0, 4, 0, h - 4)
    g.add_color_stop_rgba(0, 0.55, 0.33, 0.10, 0.80)
    g.add_color_stop_rgba(1, 0.32, 0.17, 0.05, 0.80)
    rounded_rect(ctx, 20, 4, w - 40, h - 8, 14)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgba(*GOLD_LIGHT, 0.95)
    ctx.set_line_width(2)
    ctx.stroke()
    for side in (-1, 1):
        cx = w / 2 + side * (w / 2 - 34)
        ctx.move_to(cx - side * 7, h / 2)
        ctx.line_to(cx + side * 5, h / 2 - 8)
        ctx.line_to(cx + side * 5, h / 2 + 8)
        ctx.close_path()
        ctx.set_source_rgb(*GOLD_LIGHT)
        ctx.fill_preserve()
        ctx.set_source_rgb(*INK)
        ctx.set_line_width(1.2)
        ctx.stroke()
    save(s, "menu/menuselect.png")


def new_best_badge():
    """A red ribbon badge; the game places its left edge beside the best label."""
    w, h = 150, 44
    s, ctx = new(w, h)

    def ribbon(c):
        c.move_to(4, 6)
        c.line_to(w - 4, 6)
        c.line_to(w - 16, h / 2)
        c.line_to(w - 4, h - 6)
        c.line_to(4, h - 6)
        c.close_path()

    sh = soft_shadow(lambda c: (ribbon(c), c.fill()), w, h, 2.5, 0.6, dx=1.5, dy=2.5)
    ctx.set_source_surface(sh)
    ctx.paint()
    ribbon(ctx)
    g = cairo.LinearGradient(0, 6, 0, h - 6)
    g.add_color_stop_rgb(0, 0.92, 0.25, 0.18)
    g.add_color_stop_rgb(1, 0.62, 0.07, 0.06)
    ctx.set_source(g)
    ctx.fill_preserve()
    ctx.set_source_rgb(*GOLD_LIGHT)
    ctx.set_line_width(2)
    ctx.stroke()
    e, _ = text_size("New best!", 22)
    fancy_text(s, "New best!", 22, (w - 12) / 2, h / 2 - (e.y_bearing + e.height / 2),
               (1, 1, 0.95), GOLD_LIGHT, outline=INK, outline_width=2.2, shadow=0)
    save(s, "hscore_new.png")


def paused():
    w, h = 560, 184
    s, ctx = new(w, h)
    navy_panel(ctx, w, h, 10, 18)
    fancy_text(s, "PAUSED", 72, w / 2, 98, GOLD_LIGHT, GOLD_DARK, outline=INK, outline_width=5,
               shadow=0.6, shadow_offset=4)
    fancy_text(s, "Escape: back to the deck     Return: title menu", 22, w / 2, 146,
               CREAM, LABEL_BOTTOM, outline=INK, outline_width=2.2, shadow=0.5, shadow_offset=2)
    save(s, "paused.png")


def digits(folder, w, h, size, baseline, painted):
    for d in range(10):
        t = str(d)
        s, ctx = new(w, h)
        e, _ = text_size(t, size)
        if painted:
            # Paint on the deck planks: cream, a little worn, no outline.
            set_font(ctx, size)
            ctx.move_to(w / 2 - e.x_advance / 2, baseline)
            ctx.text_path(t)
            ctx.set_source_rgba(0.97, 0.93, 0.82, 0.88)
            ctx.fill()
            px = pixels(s)
            wear = value_noise(w, h, 5, rng(100 + d), 2)
            f = np.clip(0.62 + 0.55 * wear, 0, 1)
            px[:] = (px.astype(np.float64) * f[:, :, None]).astype(np.uint8)
            s.mark_dirty()
        else:
            fancy_text(s, t, size, w / 2, baseline, GOLD_LIGHT, GOLD_DARK, outline=INK,
                       outline_width=3.5, shadow=0.6, shadow_offset=3)
        save(s, "%s/%d.png" % (folder, d))


def make_all():
    title()
    for name, text in (("menu_play.png", "Play"), ("menu_tutorial.png", "Tutorial"),
                       ("menu_stats.png", "Stats"), ("menu_quit.png", "Quit")):
        menu_item(name, text)
    menu_select()
    save(caption(640, 30, "Brinebash \u2014 made by the Brinebash project", 19,
                 fill_top=(0.85, 0.88, 0.90), fill_bottom=(0.70, 0.76, 0.80),
                 outline_width=2, shadow_offset=1.5), "credit.png")
    save(caption(130, 44, "Best", 34, outline_width=3), "high.png")
    save(caption(150, 40, "Score", 34, outline_width=3), "score.png")
    save(caption(320, 44, "Sent overboard", 34, outline_width=3), "kills.png")
    save(caption(640, 120, "GAME OVER", 88, fill_top=GOLD_LIGHT, fill_bottom=GOLD_DARK,
                 outline_width=6, shadow_offset=5, shadow=0.7), "gameover.png")
    save(caption(220, 30, "Your name", 24, outline_width=2.5, shadow_offset=2), "unamelabel.png")
    save(caption(400, 28, "Press Z to change your name", 19,
                 fill_top=(0.85, 0.88, 0.90), fill_bottom=(0.70, 0.76, 0.80),
                 outline_width=2, shadow_offset=1.5), "unamechange.png")
    new_best_badge()
    paused()
    digits("num", 40, 52, 58, 47, painted=True)
    digits("overnum", 48, 60, 66, 54, painted=False)


if __name__ == "__main__":
    make_all()
