#!/usr/bin/python3
"""What the Windows program handed UI Automation to say over a whole manual run and a whole
automatic one under Wine 10, read from Wine's trace of its UiaRaiseNotificationEvent
(WINEDEBUG=fixme+uiautomation), against the sentences of tests/narration.txt: each sentence
once, in order, with values that agree with one another; a step's notification waits its turn,
a tick's gives way to a newer one. Then what a client subscribed to notifications received,
where Wine lets it subscribe. Writes the values the run drew, "m1 4" and
so on, to VALUES.

Usage: uia_narration.py PROGRAM_LOG LISTENER_OUTPUT VALUES
       uia_narration.py last PROGRAM_LOG     prints the last sentence raised so far"""
import os
import re
import sys

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "orca"))
import spoken_run  # noqa: E402

# Wine's stub prints its arguments, each string as debugstr_w writes it: L"...", with \n, \r,
# \t, \", \\ and every other character below 32 or above 126 as \ and four hex digits; a string
# whose escaped form passes about 290 bytes is cut there and followed by "...".
STRING = r'L"((?:[^"\\]|\\.)*)"(\.\.\.)?'
CALL = re.compile(r"fixme:uiautomation:UiaRaiseNotificationEvent \((\w+), (-?\d+), (-?\d+), "
                  + STRING + ", " + STRING + r"\): stub")
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\"}
KIND_OTHER = 4  # NotificationKind_Other
PROCESSING_ALL = 2  # NotificationProcessing_All: a step's sentence waits its turn
PROCESSING_CURRENT_THEN_MOST_RECENT = 4  # a tick's gives way to a newer one
ACTIVITY = "arraydemo.narration"

check = spoken_run.check
failures = spoken_run.failures


def unescape(text):
    return re.sub(r"\\([0-9a-f]{4}|.)",
                  lambda m: chr(int(m[1], 16)) if len(m[1]) == 4 else ESCAPES.get(m[1], m[1]),
                  text)


def calls(log):
    """Each call the program made: (kind, processing, text, activity, whether Wine cut it)."""
    found = []
    with open(log, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = CALL.search(line)
            if m:
                found.append((int(m[2]), int(m[3]), unescape(m[4]), unescape(m[6]),
                              bool(m[5] or m[7])))
    return found


def compare(run, made, tick_processing):
    """Checks one run's calls against its sentences; returns the values it drew."""
    expected = [sentence for sentence in spoken_run.narration(run) if sentence is not None]
    check("%s run: the program raised %d notifications" % (run, len(expected)),
          len(made) == len(expected), "it raised %d" % len(made))
    values = spoken_run.Values()
    wrong = None
    for i, (sentence, (_, _, text, _, _)) in enumerate(zip(expected, made)):
        m = values.fill(sentence).match(text)
        if m is None:
            wrong = "sentence %d: got %r, want %r" % (i + 1, text, sentence)
            break
        values.learn(m)
    check("  each the sentence of its step, once and in order",
          wrong is None and len(made) >= len(expected), wrong or "")
    check("  with values that agree with one another (the sums of the values drawn)",
          values.consistent(), str(values.known))
    # The start and the end are commands, told in full; in between, what each tick says.
    want = [PROCESSING_ALL] + [tick_processing] * (len(made) - 2) + [PROCESSING_ALL]
    got = [processing for _, processing, _, _, _ in made]
    check("  of kind Other, %s" % ("each waiting its turn" if tick_processing == PROCESSING_ALL
                                   else "a tick's giving way to a newer one"),
          len(made) >= 2 and got == want[:len(got)]
          and all(kind == KIND_OTHER for kind, _, _, _, _ in made), str(got))
    check("  with the activity %s" % ACTIVITY,
          made != [] and all(activity == ACTIVITY for _, _, _, activity, _ in made))
    return values


def main():
    if sys.argv[1] == "last":
        made = calls(sys.argv[2])
        print(made[-1][2] if made else "")
        return 0
    log, listener, values_file = sys.argv[1:4]
    made = calls(log)
    cut = [text for _, _, text, _, was_cut in made if was_cut]
    check("Wine's trace holds every sentence whole", not cut, "cut after: " + "; ".join(cut))
    # A manual run, then an automatic one.
    steps = len([s for s in spoken_run.narration("manual") if s is not None])
    values = compare("manual", made[:steps], PROCESSING_ALL)
    compare("automatic", made[steps:], PROCESSING_CURRENT_THEN_MOST_RECENT)

    # What a client subscribed with IUIAutomation5::AddNotificationEventHandler received.
    with open(listener, encoding="utf-8", errors="replace") as f:
        heard = f.read().splitlines()
    if heard and heard[0].startswith("refused"):
        print("NOTE  Wine refuses a client's subscription to notifications "
              "(AddNotificationEventHandler: %s): no notification reaches a screen reader here, "
              "so only the program's calls are checked" % heard[0].split("\t", 1)[-1])
    else:
        texts = [line.split("\t")[3] for line in heard if line.startswith("notification\t")]
        check("a subscribed client received each sentence the program raised, in order",
              texts == [text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")
                        for _, _, text, _, _ in made],
              "received %d of %d" % (len(texts), len(made)))

    with open(values_file, "w", encoding="utf-8") as f:
        for name in sorted(values.known):
            f.write("%s %s\n" % (name, values.known[name]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
