"""Draws every picture of Resource/. The tutorial pages come last because
they show the finished figures, marks and markers."""

import controls
import figures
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
