"""The one way the Python side of the tests waits, as await_for of scripts/await.sh does in the
shell: bounded by time and never by a count of tries, so that a busy machine only makes a wait
longer. A wait that runs out raises TimeoutError saying what did not come."""
import time


def await_for(seconds, what, probe, every=0.1):
    """The first true answer of probe(), asked every `every` seconds for up to `seconds`. `what`
    names what is awaited: a text, or a function that gives one when the wait runs out, so that
    the message can say what came instead."""
    until = time.monotonic() + seconds
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() >= until:
            said = what() if callable(what) else what
            raise TimeoutError("not within %g s: %s" % (seconds, said))
        time.sleep(every)
