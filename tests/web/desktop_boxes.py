"""Prints the boxes of the running desktop window's elements as a screen reader finds them
through AT-SPI, relative to the window's client area, as JSON: the named elements by their
accessible names, and the unnamed panels as a list."""
import json
import os
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from atspi_app import find_app  # noqa: E402


def walk(node, out):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        out.append(child)
        walk(child, out)
    return out


app = find_app()
if app is None:
    print("the application is not on the accessibility bus", file=sys.stderr)
    sys.exit(1)

window = app.getChildAtIndex(0)
origin = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
named = {}
panels = []
for node in walk(window, []):
    try:
        box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        continue
    extents = [box.x - origin.x, box.y - origin.y, box.width, box.height]
    role = node.getRoleName()
    if node.name:
        named.setdefault(node.name, []).append({"role": role, "box": extents})
    else:
        panels.append({"role": role, "box": extents})
json.dump({"window": [origin.width, origin.height], "named": named, "unnamed": panels},
          sys.stdout, ensure_ascii=False)
