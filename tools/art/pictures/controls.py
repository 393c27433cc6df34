"""Pictures for the player's controls: the volume bar that shows a change of
volume or mute for a moment, the bar at the bottom while a recorded game is
watched, and the help overlay (F1) with the keys and the gamepad buttons."""

import math

from common import (CREAM, GOLD_DARK, GOLD_LIGHT, INK, RED, fancy_text, navy_panel,
                    new, rounded_rect, save)

LABEL_BOTTOM = (0.88, 0.77, 0.56)


def speaker(muted):
    w, h = 44, 44
    s, ctx = new(w, h)
    ctx.move_to(6, 16)
    ctx.line_to(14, 16)
    ctx.line_to(24, 7)
    ctx.line_to(24, 37)
    ctx.line_to(14, 28)
    ctx.line_to(6, 28)
    ctx.close_path()
    ctx.set_source_rgb(*GOLD_LIGHT)
    ctx.fill_preserve()
    ctx.set_source_rgb(*INK)
    ctx.set_line_width(2)
    ctx.stroke()
    if muted:
        for a, b in (((29, 15), (39, 29)), ((39, 15), (29, 29))):
            for lw, col in ((6, INK), (3.5, RED)):
                ctx.set_source_rgb(*col)
                ctx.set_line_width(lw)
                ctx.move_to(*a)
                ctx.line_to(*b)
                ctx.stroke()
    else:
        for r in (8, 14):
            for lw, col in ((5, INK), (2.6, GOLD_LIGHT)):
                ctx.set_source_rgb(*col)
                ctx.set_line_width(lw)
                ctx.arc(24, 22, r, -math.pi / 4, math.pi / 4)
                ctx.stroke()
    save(s, "volume/speaker_muted.png" if muted else "volume/speaker.png")


def notch(lit):
    """One of the ten steps of the bar."""
    w, h = 14, 28
    s, ctx = new(w, h)
    rounded_rect(ctx, 2, 2, w - 4, h - 4, 3)
    if lit:
        ctx.set_source_rgb(*GOLD_LIGHT)
    else:
        ctx.set_source_rgba(0.35, 0.42, 0.50, 0.85)
    ctx.fill_preserve()
    ctx.set_source_rgb(*(GOLD_DARK if lit else INK))
    ctx.set_line_width(1.5)
    ctx.stroke()
    save(s, "volume/notch_on.png" if lit else "volume/notch_off.png")


def volume_panel():
    w, h = 236, 64
    s, ctx = new(w, h)
    navy_panel(ctx, w, h, 6, 14, border=2)
    save(s, "volume/panel.png")


def watch_bar():
    """The thin bar of watching: a low panel, and the track of the game's
    time with its gold fill, both stretched to length by the game."""
    w, h = 800, 44
    s, ctx = new(w, h)
    navy_panel(ctx, w, h, 4, 12, border=2)
    save(s, "watch/bar.png")
    for name, fill, edge in (("track", (0.35, 0.42, 0.50, 0.85), INK),
                             ("fill", (*GOLD_LIGHT, 1.0), GOLD_DARK)):
        w, h = 16, 10
        s, ctx = new(w, h)
        ctx.rectangle(0.5, 1, w - 1, h - 2)
        ctx.set_source_rgba(*fill)
        ctx.fill_preserve()
        ctx.set_source_rgb(*edge)
        ctx.set_line_width(1)
        ctx.stroke()
        save(s, "watch/%s.png" % name)


HELP_ROWS = (
    ("Walk", "W A S D or the arrows", "left stick"),
    ("Aim", "mouse", "right stick"),
    ("Shove", "left button", "A, right trigger or shoulder"),
    ("Pause", "Escape", "Start"),
    ("Menus", "arrows, Return; Escape", "stick or d-pad, A; B back"),
    ("Sound", "M mute, - and + volume", ""),
    ("This help", "F1", ""),
    ("Best games", "Stats page: R yours, B the world's", "Y, X"),
)

# While a recorded game is watched.
WATCH_ROWS = (
    ("Pause", "Space", "A or Start"),
    ("Seek 10 s", "Left, Right", "d-pad left, right"),
    ("Speed", "[ and ], keypad - and +", "left, right shoulder"),
    ("To start", "Home", "Back"),
    ("Stop", "Escape", "B"),
)


def help_overlay():
    w, h = 800, 720
    s, ctx = new(w, h)
    navy_panel(ctx, w, h, 10, 18)
    fancy_text(s, "CONTROLS", 52, w / 2, 74, GOLD_LIGHT, GOLD_DARK, outline=INK,
               outline_width=4, shadow=0.6, shadow_offset=3)
    columns = (150, 400, 640)
    for x, head in zip(columns, ("", "Keyboard and mouse", "Gamepad")):
        if head:
            fancy_text(s, head, 22, x, 122, GOLD_LIGHT, GOLD_DARK, outline=INK,
                       outline_width=2, shadow=0.5, shadow_offset=1.5)
    def rows(table, top):
        for i, row in enumerate(table):
            y = top + 34 * i
            for x, cell, size in zip(columns, row, (22, 19, 19)):
                if cell:
                    fancy_text(s, cell, size, x, y, CREAM, LABEL_BOTTOM, outline=INK,
                               outline_width=2, shadow=0.5, shadow_offset=1.5)

    rows(HELP_ROWS, 162)
    fancy_text(s, "Watching a game", 22, w / 2, 448, GOLD_LIGHT, GOLD_DARK, outline=INK,
               outline_width=2, shadow=0.5, shadow_offset=1.5)
    rows(WATCH_ROWS, 488)
    fancy_text(s, "While watching, the keypad's - and + change the speed, not the volume",
               16, w / 2, 664, (0.85, 0.88, 0.90), (0.70, 0.76, 0.80), outline=INK,
               outline_width=1.5, shadow=0)
    fancy_text(s, "Walking keys are the ones under your left hand on any layout (Z Q S D on AZERTY)",
               16, w / 2, 692, (0.85, 0.88, 0.90), (0.70, 0.76, 0.80), outline=INK,
               outline_width=1.5, shadow=0)
    save(s, "help.png")


def make_all():
    speaker(False)
    speaker(True)
    notch(True)
    notch(False)
    volume_panel()
    watch_bar()
    help_overlay()


if __name__ == "__main__":
    make_all()
