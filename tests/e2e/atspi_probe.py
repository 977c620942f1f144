"""Reads arraydemo's accessible tree through AT-SPI as a screen reader would, presses Start
through its accessible action, and listens for the description changes that follow."""
import sys

import pyatspi
from atspi_app import await_for, find_app
from gi.repository import GLib

failures = []
checks = 0


def check(name, ok, detail=""):
    global checks
    checks += 1
    print(("PASS  " if ok else "FAIL  ") + name + (f" ({detail})" if detail and not ok else ""))
    if not ok:
        failures.append(name)


def walk(node, found):
    found[node.name] = node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            walk(child, found)
    return found


app = find_app()
check("the application is on the accessibility bus", app is not None)
if app is None:
    print(f"atspi: {checks - len(failures)} passed, {len(failures)} failed")
    sys.exit(1)

nodes = walk(app, {})
names = [f"строка {n}" for n in range(1, 17)] + [f"m[{i}]" for i in range(1, 6)] + ["x", "sum", "экран"]
missing = [n for n in names if n not in nodes]
check("every display element has its name", not missing, ", ".join(missing))
check("line 6 reads its text", nodes.get("строка 6") is not None and nodes["строка 6"].description == "randomize;",
      nodes.get("строка 6") and nodes["строка 6"].description)
check("Start names its key", nodes.get("Start") is not None and nodes["Start"].description == "F5")

window = app.getChildAtIndex(0)
# A screen reader follows the window whose role is frame (its active state needs a window
# manager, which this display has not; the spoken-run tests have one).
check("the window is a frame named by its title",
      window is not None and window.getRole() == pyatspi.ROLE_FRAME
      and window.name == "Ввод и вывод одномерного массива, сумма элементов массива",
      window and f"{window.getRoleName()} {window.name!r}")
def everything(node):
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child
            yield from everything(child)


inside = list(everything(window)) if window is not None else []
frames = [n for n in inside if n.getRole() == pyatspi.ROLE_FRAME]
check("no panel passes for a window", inside and not frames,
      f"{len(frames)} frames of {len(inside)} objects")
listing = nodes["строка 1"].parent if nodes.get("строка 1") is not None else None
order = [listing.getChildAtIndex(i).name for i in range(listing.childCount)] if listing else []
check("the listing reads in order, line 1 to line 16",
      order == [f"строка {n}" for n in range(1, 17)], ", ".join(order))
check("  each line's index is its place", listing is not None and all(
    listing.getChildAtIndex(i).getIndexInParent() == i for i in range(listing.childCount)))

heard = []


ANNOUNCED = "строка 6: randomize;, текущий оператор"


def on_change(event):
    heard.append(f"{event.source.name}: {event.source.description}")


pyatspi.Registry.registerEventListener(on_change, "object:property-change:accessible-description")


def press_start():
    action = nodes["Start"].queryAction()
    action.doAction(0)
    return False


GLib.timeout_add(300, press_start)
context = GLib.MainContext.default()


def announced():
    # The events come through GLib's main loop, which runs only here.
    while context.pending():
        context.iteration(False)
    return ANNOUNCED in heard


# Done once it is heard, however late a busy machine delivers it.
try:
    await_for(30, f"{ANNOUNCED!r} on the accessibility bus", announced)
except TimeoutError as e:
    print(f"      {e}")

check("pressing Start is announced on line 6", ANNOUNCED in heard, " | ".join(heard))
check("after Start line 6 reads as the current statement",
      nodes["строка 6"].description == "randomize;, текущий оператор", nodes["строка 6"].description)

print(f"atspi: {checks - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
