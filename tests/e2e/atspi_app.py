"""Finds the running arraydemo on the AT-SPI bus, as a screen reader does."""
import os
import sys

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from await_for import await_for  # noqa: E402


def shown_app():
    """The application's accessible if it shows its window now, else None."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "arraydemo" and app.childCount > 0:
            return app
    return None


def find_app(wait_seconds=60):
    """The application's accessible once it shows its window, or None, said on standard error."""
    try:
        return await_for(wait_seconds, "arraydemo with its window on the accessibility bus",
                         shown_app)
    except TimeoutError as e:
        print(e, file=sys.stderr)
        return None
