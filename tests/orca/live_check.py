#!/usr/bin/python3
"""Checks, inside tests/orca/session.sh, that Orca hears a browser: opens live.html in
Chromium or Firefox, presses its button by keys, and waits for Orca to speak the polite
live region's new text. Usage: live_check.py chromium|firefox"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
import speech  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PAGE = "file://" + os.path.join(HERE, "live.html")

# A fresh profile shows no first-run pages, default-browser question, translation offer or
# preloaded new tab, each of which Orca would speak.
FIREFOX_PREFS = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "startup.homepage_welcome_url": "",
    "startup.homepage_welcome_url.additional": "",
    "browser.aboutwelcome.enabled": False,
    "browser.newtab.preload": False,
    "browser.newtabpage.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.policy.firstRunURL": "",
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "browser.translations.enable": False,
    "browser.translations.automaticallyPopup": False,
    "browser.startup.upgradeDialog.enabled": False,
    "browser.uitour.enabled": False,
    "app.update.auto": False,
    "extensions.update.enabled": False,
}


def user_js(prefs):
    def value(v):
        if isinstance(v, bool):
            return "true" if v else "false"
        if isinstance(v, int):
            return str(v)
        return '"%s"' % v

    return "".join('user_pref("%s", %s);\n' % (k, value(v)) for k, v in prefs.items())


def wait_for_page(said, title, timeout=90):
    """Waits until Orca has taken in the page of the title: Orca 43 says "Finished loading"
    and its title, Orca 48 only the browser's frame named after it; then for it to be quiet."""
    first = said.wait_for(re.compile("^Finished loading " + re.escape(title) + "|^" +
                                     re.escape(title) + ".* frame$"), timeout=timeout)
    if not first.text.startswith("Finished loading"):
        try:
            said.wait_for("Finished loading " + title, after=first.index, timeout=5)
        except TimeoutError:
            pass  # Orca 48
    return said.quiet(1.5)


def browser(name, profile, log, page=PAGE):
    if name == "chromium":
        # The offer to translate a page in another language than the browser's, which the
        # switch below does not stop in every build: its setting too.
        os.makedirs(os.path.join(profile, "Default"), exist_ok=True)
        with open(os.path.join(profile, "Default", "Preferences"), "w") as f:
            json.dump({"translate": {"enabled": False}}, f)
        args = [
            "/usr/bin/chromium", "--force-renderer-accessibility", "--no-first-run",
            "--disable-background-networking", "--disable-component-update", "--disable-sync",
            "--disable-features=Translate,TranslateUI", "--user-data-dir=" + profile,
            "--window-position=0,0", "--window-size=1100,800",
        ]
        if os.getuid() == 0:
            args.append("--no-sandbox")
        env = dict(os.environ)
    else:
        with open(os.path.join(profile, "user.js"), "w") as f:
            f.write(user_js(FIREFOX_PREFS))
        args = ["/usr/bin/firefox-esr", "--no-remote", "--new-instance", "--profile", profile,
                "--width=1100", "--height=800"]
        env = dict(os.environ, GNOME_ACCESSIBILITY="1")
    return subprocess.Popen(args + [page], env=env, stdout=log, stderr=log)


def stop(process):
    """Ends a program the check started, at once if it does not end when asked."""
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def main():
    name = sys.argv[1] if len(sys.argv) == 2 else ""
    if name not in ("chromium", "firefox"):
        sys.exit("usage: live_check.py chromium|firefox")
    said = speech.Log()
    profile = tempfile.mkdtemp(prefix=name + "-")
    failures = 0
    with open(os.path.join(os.path.dirname(said.path), name + ".log"), "w") as log:
        started = time.monotonic()
        process = browser(name, profile, log)
        try:
            # Orca is still busy with the page's first events for a while.
            last = wait_for_page(said, "Live region check")
            print("      %s: the page spoken %.1f s after the start" % (name, time.monotonic() - started))
            for key, text in (("Return", "Pressed 1 time"), ("space", "Pressed 2 times")):
                subprocess.run(["xdotool", "key", key], check=True)
                try:
                    u = said.wait_for(text, after=last, timeout=30)
                    print("PASS  %s: %s speaks %r" % (name, key, u.text))
                    last = said.quiet(1.0)
                except TimeoutError as e:
                    print("FAIL  %s: %s: %s" % (name, key, e))
                    failures += 1
        except TimeoutError as e:
            print("FAIL  %s: %s" % (name, e))
            failures += 1
        finally:
            stop(process)
            shutil.rmtree(profile, ignore_errors=True)
    print(said.report())
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
