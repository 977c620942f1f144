"""Finds the running arraydemo on the AT-SPI bus, as a screen reader does."""
import time

import pyatspi


def find_app(wait_seconds=10):
    """The application's accessible once it shows its window, or None."""
    for _ in range(int(wait_seconds * 10)):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "arraydemo" and app.childCount > 0:
                return app
        time.sleep(0.1)
    return None
