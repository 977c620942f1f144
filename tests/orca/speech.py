#!/usr/bin/python3
"""What Orca says, read from its debug log (the ORCA_LOG of tests/orca/session.sh).

Each string Orca sends to the speech server is a log line
"HH:MM:SS.ffffff - SPEECH OUTPUT: 'text'" followed by the voice; key echoes ('F8 ')
and spoken characters are strings like any other. Orca cuts off what it is saying
only by an interruption, which it logs as "DEFAULT: Interrupting presentation"
(on every key press, and before some messages); its own queue never drops a string.
So an utterance is cut off, if it still sounds, by the first one after the next
interruption: cut_by and cut_after tell which, and how soon.

As a module:
    log = speech.Log()                    # ORCA_LOG's file
    n = log.last()                        # the index of the last utterance so far
    ...press a key...
    u = log.wait_for("Sum", after=n)      # or a re.compile(...) pattern
As a command: speech.py [LOG] prints every utterance with its time, and the
interruptions between them.
"""
import os
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from await_for import await_for  # noqa: E402

_STAMP = re.compile(r"(\d\d):(\d\d):(\d\d)\.(\d{6}) - ")
# The voice, a dict, follows the text; Orca leaves it out only when it has no speech server.
_SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=(\S+?))? ?(\{.*\}|\[.*\])?", re.DOTALL)
_INTERRUPTIONS = ("DEFAULT: Interrupting presentation",)
# Continuation lines of a message that spans lines are indented by this much.
_INDENT = " " * 18


class Utterance:
    def __init__(self, index, stamp, seconds, text, voice):
        self.index = index
        self.stamp = stamp  # "HH:MM:SS.ffffff", as logged
        self.seconds = seconds  # since midnight
        self.text = text
        self.voice = voice  # None for the default voice, else "uppercase", "hyperlink"...
        self.cut_by = None  # the index of the utterance that cut this one off, if any
        self.cut_after = None  # seconds from this utterance to the interruption

    def __repr__(self):
        return "Utterance(%d, %s, %r)" % (self.index, self.stamp, self.text)


class Interruption:
    def __init__(self, stamp, seconds, before):
        self.stamp = stamp
        self.seconds = seconds
        self.before = before  # the index of the first utterance after it


class Log:
    def __init__(self, path=None):
        self.path = path or os.environ["ORCA_LOG"]
        self.utterances = []
        self.interruptions = []
        self._offset = 0
        self._partial = ""  # a line not yet ended
        self._record = None  # the lines of the last record, which may go on
        self._run = 0  # the first utterance since the last interruption
        self._stop = None  # the first interruption since the last utterance

    def refresh(self):
        """Reads what Orca has logged since the last call."""
        try:
            with open(self.path, "rb") as f:
                f.seek(self._offset)
                data = f.read()
        except FileNotFoundError:
            return self
        self._offset += len(data)
        lines = (self._partial + data.decode("utf-8", "replace")).split("\n")
        self._partial = lines.pop()
        for line in lines:
            if self._record is not None and line.startswith(_INDENT):
                self._record.append(line[len(_INDENT):])
                continue
            self._close()
            if _STAMP.match(line):
                self._record = [line]
        # An utterance complete with its voice needs no line after it to be taken.
        if self._record is not None and self._record[-1].endswith("}") and _SPOKEN.fullmatch(
            _STAMP.sub("", "\n".join(self._record), count=1)
        ):
            self._close()
        return self

    def _close(self):
        record, self._record = self._record, None
        if record is None:
            return
        text = "\n".join(record)
        stamp = _STAMP.match(text)
        body = text[stamp.end():]
        seconds = int(stamp[1]) * 3600 + int(stamp[2]) * 60 + int(stamp[3]) + int(stamp[4]) / 1e6
        stamp = text[: stamp.end() - 3]
        spoken = _SPOKEN.fullmatch(body)
        if spoken:
            u = Utterance(len(self.utterances), stamp, seconds, spoken[1], spoken[2])
            if self._stop is not None:
                for earlier in self.utterances[self._run :]:
                    earlier.cut_by = u.index
                    earlier.cut_after = round(self._stop.seconds - earlier.seconds, 6)
                self._run, self._stop = u.index, None
            self.utterances.append(u)
        elif body.startswith(_INTERRUPTIONS):
            i = Interruption(stamp, seconds, len(self.utterances))
            self.interruptions.append(i)
            if self._stop is None:
                self._stop = i

    def last(self):
        """The index of the last utterance so far, -1 before the first."""
        return len(self.refresh().utterances) - 1

    def texts(self, after=-1):
        return [u.text for u in self.refresh().utterances[after + 1 :]]

    def wait_for(self, pattern, after=-1, timeout=10.0):
        """The first utterance after the given index that contains the text, or that the
        compiled regular expression matches (search). Waits up to timeout seconds."""

        def said():
            new = self.refresh().utterances[after + 1 :]
            return next((u for u in new if matches(pattern, u.text)), None)

        def what():
            return "Orca saying %r; it said %r" % (getattr(pattern, "pattern", pattern),
                                                  self.texts(after))

        return await_for(timeout, what, said, every=0.05)

    def quiet(self, seconds, timeout=30.0):
        """Waits until Orca has said nothing new for the given seconds; the last index. Orca
        still speaking after timeout seconds is said on standard error, not raised."""
        heard = {"last": self.last(), "since": time.monotonic()}

        def silent():
            now = self.last()
            if now != heard["last"]:
                heard.update(last=now, since=time.monotonic())
            return time.monotonic() - heard["since"] >= seconds

        try:
            await_for(timeout, "Orca quiet for %g s" % seconds, silent, every=0.05)
        except TimeoutError as e:
            print("      %s" % e, file=sys.stderr)
        return heard["last"]

    def report(self, after=-1):
        """Every utterance after the index, a line each with its time; interruptions too."""
        self.refresh()
        lines = []
        stops = iter(self.interruptions)
        stop = next(stops, None)
        for u in self.utterances[after + 1 :]:
            while stop is not None and stop.before <= u.index:
                if stop.before > after:
                    lines.append("%s   -- interruption" % stop.stamp)
                stop = next(stops, None)
            note = "" if u.cut_by is None else "  (cut off by %d after %.3f s)" % (u.cut_by, u.cut_after)
            voice = "" if u.voice is None else " [%s]" % u.voice
            lines.append("%s %3d %r%s%s" % (u.stamp, u.index, u.text, voice, note))
        while stop is not None:
            if stop.before > after:
                lines.append("%s   -- interruption" % stop.stamp)
            stop = next(stops, None)
        return "\n".join(lines)


def matches(pattern, text):
    if isinstance(pattern, str):
        return pattern in text
    return pattern.search(text) is not None


if __name__ == "__main__":
    if len(sys.argv) > 2 or sys.argv[1:2] in (["-h"], ["--help"]):
        sys.exit("usage: speech.py [ORCA_LOG]")
    print(Log(sys.argv[1] if len(sys.argv) > 1 else None).report())
