"""Draws every picture of Resource/, then the desktop icons. The tutorial
pages come after the other pictures because they show the finished figures,
marks and markers."""

import controls
import figures
import icon
import props
import text
import tutorial
import world

if __name__ == "__main__":
    world.make_all()
    figures.make_all()
    props.make_all()
    text.make_all()
    tutorial.make_all()
    controls.make_all()
    icon.make_all()
