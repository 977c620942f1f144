#!/usr/bin/python3
"""Listens, inside tests/orca/session.sh, to what Orca says of arraydemo driven by real key
presses: a whole manual run (F5, then F8 until the run ends), an automatic run with Pause
both ways, and Tab over the buttons. Every sentence of tests/narration.txt must be spoken, in
order, with values that agree with one another. Prints the figures: statements spoken of 38,
values and screen lines spoken of all, announcements dropped, and the lag of an automatic run.

Usage: spoken_run.py desktop PROGRAM | chromium PAGE | firefox PAGE"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import wave

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import live_check  # noqa: E402
import speech  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
TITLE = "Ввод и вывод одномерного массива, сумма элементов массива"
END = "Программа закончена..."

failures = []


def check(name, ok, detail=""):
    print(("PASS  " if ok else "FAIL  ") + name + ("" if ok or not detail else "\n      " + detail))
    if not ok:
        failures.append(name)


def is_echo(text):
    """Whether Orca says a key it hears pressed: "F8 " in Orca 43, "F8" in Orca 48."""
    return re.fullmatch(r"F\d+ ?", text) is not None


def narration(run):
    """The sentences of a whole run (tests/narration.txt), None for a tick that says nothing."""
    found, section = [], None
    with open(os.path.join(HERE, "..", "narration.txt"), encoding="utf-8") as f:
        for line in f.read().splitlines():
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                section = line[1:-1]
            elif section == run:
                found.append(None if line == "-" else line)
    return found


def pattern(sentence):
    """A sentence of narration.txt as a regular expression: {mI} and {sI} become groups that
    must take the same value wherever they stand."""
    out, names = "", set()
    for part in re.split(r"(\{[ms]\d\})", sentence):
        m = re.fullmatch(r"\{([ms]\d)\}", part)
        if m is None:
            out += re.escape(part)
        elif m[1] in names:
            out += "(?P=%s)" % m[1]
        else:
            names.add(m[1])
            out += "(?P<%s>\\d+)" % m[1]
    return out


class Values:
    """The values a run drew, as first heard; each later sentence must agree with them."""

    def __init__(self):
        self.known = {}

    def fill(self, sentence):
        for name, value in self.known.items():
            sentence = sentence.replace("{%s}" % name, value)
        return re.compile("^" + pattern(sentence) + "$")

    def learn(self, match):
        self.known.update({k: v for k, v in match.groupdict().items() if v is not None})

    def consistent(self):
        m = [int(self.known.get("m%d" % i, -1)) for i in range(1, 6)]
        sums = [int(self.known.get("s%d" % i, -1)) for i in range(1, 6)]
        return all(2 <= v <= 5 for v in m) and sums == [sum(m[: i + 1]) for i in range(5)]


def key(*names):
    subprocess.run(["xdotool", "key", "--delay", "0"] + list(names), check=True)


# --- How long a sentence sounds ------------------------------------------------------------
# Orca's default rate is speech-dispatcher's 0, espeak-ng's 175 words a minute; the dummy
# speech module says nothing, so the time a listener needs is espeak-ng's Russian voice's.
_durations = {}


def duration(text):
    if text not in _durations:
        with tempfile.NamedTemporaryFile(suffix=".wav") as out:
            subprocess.run(["espeak-ng", "-v", "ru", "-s", "175", "-w", out.name, text],
                           check=True, stderr=subprocess.DEVNULL)
            with wave.open(out.name) as w:
                _durations[text] = w.getnframes() / w.getframerate()
    return _durations[text]


def scheduled(sentences, values):
    """The longest wait of a sentence when a run's sentences (None for a silent tick) come on
    the run's own schedule, one tick a second, and are heard one after another at espeak-ng's
    rate: what the narration allows by design, whatever the machine's speed."""
    free, longest = 0.0, 0.0
    for tick, sentence in enumerate(sentences):
        if sentence is None:
            continue
        text = sentence
        for name, value in values.items():
            text = text.replace("{%s}" % name, value)
        start = max(float(tick), free)
        longest = max(longest, start - tick)
        free = start + duration(text)
    return longest


def in_order(sentences, texts):
    """Whether the texts are sentences of the list, each once, in the list's order: each the
    first sentence after the one before it that it can be."""
    at = -1
    for text in texts:
        at = next((i for i in range(at + 1, len(sentences)) if sentences[i] is not None
                   and re.fullmatch(pattern(sentences[i]), text)), None)
        if at is None:
            return False
    return True


def heard(utterances, interruptions):
    """When each utterance starts and stops sounding: Orca queues what it says and cuts it off
    only on an interruption (a key press). A list of (utterance, start, end)."""
    cuts = [i.seconds for i in interruptions]
    timeline, free = [], 0.0
    for u in utterances:
        start = max(u.seconds, free)
        if any(u.seconds >= c > free for c in cuts):
            start = u.seconds  # what was queued before it was cut off
        end = start + duration(u.text)
        later = [c for c in cuts if start < c < end]
        if later:
            end = later[0]
        timeline.append((u, start, end))
        free = end
    return timeline


# --- The program under test ------------------------------------------------------------------
def start(target, path, said):
    """Starts the program or the browser with the page, once Orca has heard it; the process and
    the browser's scratch profile (None for the program)."""
    log = open(os.path.join(os.path.dirname(said.path), target + ".log"), "w")
    if target == "desktop":
        env = dict(os.environ, QT_ACCESSIBILITY="1", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        process = subprocess.Popen([path], env=env, stdout=log, stderr=log)
        said.wait_for(TITLE, timeout=30)
        return process, None
    profile = tempfile.mkdtemp(prefix=target + "-")
    url = "file://" + os.path.abspath(path)
    process = live_check.browser(target, profile, log, url)
    live_check.wait_for_page(said, TITLE)
    click_screen()
    return process, profile


def click_screen():
    """Gives the page the keyboard, as a learner's click on its screen does: the browser may
    hold it in its own bars. The window stands centred in the viewport, the screen below and
    right of its centre."""
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^" + TITLE],
                            capture_output=True, text=True).stdout.split()
    if not window:
        return
    subprocess.run(["xdotool", "windowactivate", "--sync", window[-1]], check=False)
    geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window[-1]],
                              capture_output=True, text=True).stdout
    g = dict(line.split("=") for line in geometry.split())
    x = int(g["X"]) + int(g["WIDTH"]) // 2 + 180
    y = int(g["Y"]) + int(g["HEIGHT"]) // 2 + 40 + 125
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def manual_run(said):
    """F5, then F8 until the run ends: the 38 sentences, in order."""
    expected = narration("manual")
    values = Values()
    spoken, statements, effects, effects_heard = [], 0, 0, 0
    last = said.quiet(1.5)
    first = last
    for step, sentence in enumerate(expected):
        key("F5" if step == 0 else "F8")
        parts = len(re.findall(r"(Записано|Прочитано|Вывод):", sentence))
        effects += parts
        want = values.fill(sentence)
        try:
            u = said.wait_for(re.compile(want.pattern), after=last, timeout=30)
        except TimeoutError as e:
            check("step %d is spoken: %s" % (step, sentence), False, str(e))
            last = said.last()
            continue
        values.learn(want.match(u.text))
        spoken.append(u)
        statements += 1
        effects_heard += parts
        last = u.index
        time.sleep(1.2)  # the learner listens before the next key
    check("a whole manual run speaks all 38 sentences, in order", len(spoken) == 38,
          "%d spoken" % len(spoken))
    check("  with values that agree: m[1..5] in 2..5 and each sum theirs", values.consistent(),
          repr(values.known))
    after_end = said.quiet(2.0)
    # Nothing else speaks of the run: no box announces itself beside the sentence.
    ours = {u.index for u in spoken}
    others = [u.text for u in said.refresh().utterances[first + 1 : after_end + 1]
              if u.index not in ours and not is_echo(u.text)]
    check("  and nothing else is said of the run", not others, repr(others))
    # Orca 48 says a notification's role before its text ("notification Строка 6: ..."),
    # which a listener would hear 38 times a run.
    roles = [u.text for u in said.utterances[first + 1 : after_end + 1]
             if re.search(r"notification|уведомление", u.text, re.IGNORECASE)]
    check("  no sentence comes with a role name before it", not roles, repr(roles[:3]))
    # Orca echoes a key it hears pressed; a key it hears only released it does not.
    echoes = [u.text.strip() for u in said.utterances[first + 1 : after_end + 1]
              if is_echo(u.text)]
    check("  Orca hears every key pressed: F5 once, F8 37 times",
          echoes == ["F5"] + ["F8"] * 37, "%d echoes: %r" % (len(echoes), echoes[:3]))
    tail = " | ".join(said.texts(spoken[-1].index if spoken else -1)[:10])
    check("  the end says %r and does not read the whole window" % END,
          bool(spoken) and spoken[-1].text.endswith(END) and TITLE not in tail and
          "Массив M" not in tail, tail)
    return statements, effects, effects_heard, 38 - len(spoken)


def one_of(sentences, text):
    """The index of the sentence of the list that the text is, or None."""
    for i, sentence in enumerate(sentences):
        if sentence is not None and re.fullmatch(pattern(sentence), text):
            return i
    return None


def automatic_run(said):
    """F7, Pause after eight ticks, two steps by hand, Pause again, and the run to its end."""
    automatic = narration("automatic")
    manual = narration("manual")
    last = said.quiet(1.5)
    key("F7")
    # The waits are for speech a busy machine may bring late; the lag is measured, not waited on.
    said.wait_for(automatic[0], after=last, timeout=15)
    time.sleep(8.5)  # eight ticks: steps 1 to 8
    # Pause has no key: Tab to it (from the screen: Stop, Pause) and press it.
    before_pause = said.last()
    key("Tab", "Tab", "space")
    pause = said.wait_for("Пауза, пошаговый режим.", after=before_pause, timeout=15)
    ticks = [u for u in said.refresh().utterances[last + 1 : before_pause + 1]
             if u.text.strip() not in ("F7",)]
    timeline = heard(ticks, [i for i in said.interruptions if last < i.before <= before_pause])
    waits = [begin - u.seconds for u, begin, _ in timeline]
    lag = max(0.0, timeline[-1][2] - pause.seconds) if timeline else 0.0
    print("      automatic run, as heard: " + ", ".join(
        "%r after %.1f s" % (u.text, w) for (u, _, _), w in zip(timeline, waits)))
    strangers = [u.text for u in ticks if one_of(automatic, u.text) is None]
    check("an automatic run speaks only its ticks' sentences", not strangers, repr(strangers))
    check("  each once, in the run's order", in_order(automatic, [u.text for u in ticks]),
          repr([u.text for u in ticks]))
    # How far behind speech is depends on the machine; that it keeps pace is the narration's
    # design, checked in the whole automatic run.
    print("NOTE  what Orca speaks is %.1f s behind at Pause" % lag)
    # By hand after Pause: each step in full, two steps that follow each other.
    full = []
    last = said.quiet(1.0)
    for _ in range(2):
        key("F8")
        try:
            u = said.wait_for(re.compile(r"^Строка \d+: "), after=last, timeout=30)
            full.append(u.text)
            last = u.index
        except TimeoutError as e:
            check("  a step after Pause is spoken", False, str(e))
        time.sleep(1.0)
    first = one_of(manual, full[0]) if full else None
    check("  after Pause each manual step is spoken in full", len(full) == 2 and first is not None
          and one_of(manual[first + 1 : first + 2], full[1]) == 0, repr(full))
    last = said.last()
    key("space")  # the focus stays on Pause: back to automatic stepping
    try:
        # What a busy machine delays is when it is heard, not whether.
        said.wait_for("Автоматический режим.", after=last, timeout=20)
        check("  Pause again goes back to automatic stepping", True)
    except TimeoutError as e:
        check("  Pause again goes back to automatic stepping", False, str(e))
    try:
        said.wait_for(END, after=last, timeout=45)
        check("  the run ends by itself with %r" % END, True)
    except TimeoutError as e:
        check("  the run ends by itself with %r" % END, False, str(e))
    return lag, max(waits) if waits else 0.0


def whole_automatic_run(said):
    """F7 and the 37 ticks, untouched: what a listener hears, and how far behind."""
    automatic = narration("automatic")
    last = said.quiet(1.5)
    key("F7")
    try:
        end = said.wait_for(END, after=last, timeout=45)
    except TimeoutError as e:
        check("a whole automatic run ends with %r" % END, False, str(e))
        return 0, 0, 0.0, 0.0
    run = [u for u in said.refresh().utterances[last + 1 : end.index + 1] if not is_echo(u.text)]
    timeline = heard(run, [i for i in said.interruptions if last + 1 < i.before <= end.index])
    waits = [begin - u.seconds for u, begin, _ in timeline]
    told = [s for s in automatic if s is not None]
    strangers = [u.text for u in run if one_of(automatic, u.text) is None]
    check("a whole automatic run speaks its %d sentences and nothing else" % len(told),
          len(run) == len(told) and not strangers, "%d spoken; %r" % (len(run), strangers))
    lag = timeline[-1][1] - end.seconds if timeline else 0.0
    print("      a whole automatic run, as heard: " + ", ".join(
        "%r +%.1f s" % (u.text, w) for (u, _, _), w in zip(timeline, waits)))
    check("  in the run's order", in_order(automatic, [u.text for u in run]),
          repr([u.text for u in run]))
    # Told on the run's own schedule, the sentences never queue up: each tick's is short, and
    # the ticks that only count say nothing. What this machine's speech took is a figure.
    values = {}
    for u in run:
        for i, sentence in enumerate(automatic):
            m = sentence is not None and re.fullmatch(pattern(sentence), u.text)
            if m:
                values.update({k: v for k, v in m.groupdict().items() if v is not None})
    by_design = scheduled(automatic, values)
    check("  on the run's schedule no sentence would wait 2 s or more to be heard",
          by_design < 2.0, "%.1f s" % by_design)
    print("NOTE  a sentence waited at most %.1f s to be heard here (%.1f s by design)"
          % (max(waits, default=0), by_design))
    return len(run), len(told), max(waits, default=0.0), lag


def listing_lines():
    with open(os.path.join(HERE, "..", "listing.txt"), encoding="utf-8", newline="") as f:
        return [line.strip() for line in f.read().split("\r\n")[:16]]


def listing_in_order(said, target):
    """Orca's own line by line reading gives the listing's lines 1 to 16 in order: flat review
    on the desktop (Orca+KP_7 to the top, then KP_9), browse mode in the page (Orca+A, then
    Ctrl+Home and Down). The desktop's lines are named by their numbers, the page's read by
    their text."""
    last = said.quiet(1.5)
    if target == "desktop":
        key("Insert+KP_Home")
        time.sleep(1.0)
        for _ in range(22):
            key("KP_Page_Up")
            time.sleep(0.5)
        # Orca reads each key in its turn, however far behind a busy machine leaves it.
        try:
            said.wait_for("строка 16", after=last, timeout=30)
        except TimeoutError:
            pass
        said.quiet(1.0)
        numbers = [int(n) for t in said.texts(last) for n in re.findall(r"строка (\d+)", t)]
        check("flat review reads the listing line by line, 1 to 16", numbers == list(range(1, 17)),
              repr(numbers))
        return
    # Orca+A switches between focus and browse mode; where the focus stands decides which it
    # is in now.
    for _ in range(2):
        mark = said.last()
        key("Insert+a")
        mode = said.wait_for(re.compile("^(Browse|Focus) mode"), after=mark, timeout=30)
        if mode.text.startswith("Browse"):
            break
        time.sleep(1.5)  # a second press at once would make focus mode sticky
    time.sleep(1.0)
    key("ctrl+Home")
    time.sleep(1.0)
    for _ in range(17):
        key("Down")
        time.sleep(0.5)
    wanted = listing_lines()
    # Orca reads each key in its turn, however far behind a busy machine leaves it.
    try:
        said.wait_for(re.compile(r"^\s*%s?\s*$" % re.escape(wanted[-1])), after=last, timeout=30)
    except TimeoutError:
        pass
    said.quiet(1.0)
    read = []
    for t in said.texts(last):
        line = t.strip().rstrip(".") if t.strip() not in wanted else t.strip()
        for candidate in (t.strip(), line):
            if candidate in wanted and (not read or read[-1] != candidate):
                read.append(candidate)
                break
    check("browse mode reads the listing line by line, 1 to 16", read == wanted, repr(read))


def tab_names_keys(said, target):
    """Idle: Tab from the screen reaches Start, then Auto; each is said with its key."""
    last = said.quiet(1.5)
    key("Tab")
    start = said.wait_for("Start", after=last, timeout=30)
    said.quiet(0.8)
    texts = " ".join(said.texts(start.index - 1))
    check("Tab to Start says its key F5", "F5" in texts, texts)
    last = said.last()
    key("Tab")
    auto = said.wait_for("Auto", after=last, timeout=30)
    said.quiet(0.8)
    texts = " ".join(said.texts(auto.index - 1))
    check("Tab to Auto says its key F7", "F7" in texts, texts)
    # Back to the screen: the window's Tab cycles, the page's goes on to the browser's bars.
    if target == "desktop":
        key("Tab")
    else:
        key("shift+Tab", "shift+Tab")
    said.quiet(1.0)


def versions():
    """The release, Qt and Orca this run heard."""
    release = ""
    with open("/etc/os-release", encoding="utf-8") as f:
        for line in f:
            if line.startswith("PRETTY_NAME="):
                release = line.split("=", 1)[1].strip().strip('"')
    qt = subprocess.run(["pkg-config", "--modversion", "Qt6Core"], capture_output=True,
                        text=True).stdout.strip()
    # "43.1" from Orca 43; Orca 48 goes on with the versions of what it runs on.
    orca = re.search(r"\d+(\.\d+)+", subprocess.run(["orca", "--version"], capture_output=True,
                                                     text=True).stdout)
    return {"release": release, "Qt": qt, "Orca": orca.group(0) if orca else ""}


def write_figures(said, target, figures):
    """The figures, with what heard them, beside the session's folder as spoken-TARGET.json, for
    tests/orca/releases.py to set beside another release's."""
    session = os.path.dirname(os.path.abspath(said.path))
    path = os.path.join(os.path.dirname(session), "spoken-%s.json" % target)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(dict(versions(), figures=figures), f, ensure_ascii=False, indent=1)


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("desktop", "chromium", "firefox"):
        sys.exit(__doc__)
    target, path = sys.argv[1], sys.argv[2]
    said = speech.Log()
    process, profile = start(target, path, said)
    try:
        tab_names_keys(said, target)
        statements, effects, effects_heard, dropped = manual_run(said)
        lag, longest = automatic_run(said)
        spoken, told, waited, end_lag = whole_automatic_run(said)
        listing_in_order(said, target)
        print("FIGURE %s: steps whose statement was spoken %d of 38; values and screen lines "
              "spoken %d of %d; announcements dropped %d; automatic run with Pause: %.1f s "
              "behind at Pause, a sentence waited at most %.1f s; whole automatic run: %d of %d "
              "sentences spoken, a sentence waited at most %.1f s, the end heard %.1f s after "
              "it was shown" % (target, statements, effects_heard, effects, dropped, lag,
                                longest, spoken, told, waited, end_lag))
        write_figures(said, target, {
            "statements spoken of 38": statements,
            "values and screen lines spoken": "%d of %d" % (effects_heard, effects),
            "announcements dropped": dropped,
            "behind at Pause, s": round(lag, 1),
            "longest wait with Pause, s": round(longest, 1),
            "whole automatic run, sentences spoken": "%d of %d" % (spoken, told),
            "longest wait in the whole run, s": round(waited, 1),
            "end heard after shown, s": round(end_lag, 1),
        })
    finally:
        live_check.stop(process)
        if profile is not None:
            shutil.rmtree(profile, ignore_errors=True)
    print(said.report())
    print("%s: %d failed" % (target, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
