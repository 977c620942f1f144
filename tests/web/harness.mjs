// What the page's tests share: named checks, counted and closed as the shell tests count them,
// and what the window is, from the program's own description.

import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

// Debian's Chromium or Firefox in a normal window on the test's X display, through the
// puppeteer-core of web/package-lock.json; prefs are Firefox's own settings for this run.
export function launchBrowser(name, { prefs = {} } = {}) {
    const require = createRequire(new URL('../../web/package.json', import.meta.url));
    const puppeteer = require('puppeteer-core');
    const options = name === 'chromium'
        ? {
            executablePath: '/usr/bin/chromium',
            args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--disable-default-apps',
                // The offer to translate the Russian page would take the keyboard from it.
                '--disable-features=Translate,TranslateUI',
                '--window-position=0,0', '--window-size=1100,800', '--password-store=basic'],
        }
        : {
            browser: 'firefox',
            executablePath: '/usr/bin/firefox-esr',
            args: ['--width=1100', '--height=800'],
            extraPrefsFirefox: { 'browser.shell.checkDefaultBrowser': false, ...prefs },
        };
    return puppeteer.launch({ ...options, headless: false, defaultViewport: null });
}

let passed = 0;
let failed = 0;
export function check(name, ok, detail = '') {
    if (ok) {
        passed += 1;
        console.log(`PASS  ${name}`);
    } else {
        failed += 1;
        console.log(`FAIL  ${name}${detail === '' ? '' : `\n      ${detail}`}`);
    }
}
export const equal = (name, got, want) =>
    check(name, JSON.stringify(got) === JSON.stringify(want),
        `got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
export const note = (text) => console.log(`NOTE  ${text}`);
// The closing line ctest shows, and the status.
export function finish(name) {
    console.log(`${name}: ${passed} passed, ${failed} failed`);
    process.exit(failed === 0 ? 0 : 1);
}

// --- Waiting ---------------------------------------------------------------------------------------
// One way to wait, as scripts/await.sh has it for the shell scripts: bounded by time and never by
// a count of tries, so that a busy machine only makes a wait longer. The bound where the caller
// names none is long enough for a machine whose every core is busy; a wait that succeeds takes no
// longer for it.
export const awaitSeconds = Number(process.env.AWAIT_SECONDS ?? 60);
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// Asks probe (a function, async or not) every `every` ms until it gives a truthy value, and
// returns that value. At the bound it rejects with an error that names what did not come, with
// the probe's last error if it threw; a probe that never answers counts against the bound too.
// A probe that throws has not seen it yet (a page between two documents, a driver not listening
// yet), unless endsOn says the error ends the wait, which then rejects with it.
export async function waitFor(what, probe, { seconds = awaitSeconds, every = 100, endsOn = () => false } = {}) {
    const late = Symbol('late');
    let timer;
    const bound = new Promise((done) => {
        timer = setTimeout(done, seconds * 1000, late);
    });
    let last = null;
    try {
        for (;;) {
            const answer = Promise.resolve().then(probe).then((value) => ({ value }), (error) => ({ error }));
            const got = await Promise.race([answer, bound]);
            if (got === late) {
                break;
            }
            if (got.error !== undefined) {
                if (endsOn(got.error)) {
                    throw got.error;
                }
                last = got.error;
            } else if (got.value) {
                return got.value;
            }
            if (await Promise.race([pause(every), bound]) === late) {
                break;
            }
        }
    } finally {
        clearTimeout(timer);
    }
    throw new Error(`not within ${seconds} s: ${what}${last === null ? '' : ` (${last.message ?? last})`}`);
}
// For a wait whose end a check then judges: says what did not come, under the check it fails.
export function tell(error) {
    console.log(`      ${error.message}`);
    return null;
}
// A span of time in which something must not happen (a tick of a paused run, say): no wait for
// anything to come, which waitFor is.
export const quietFor = (ms) => pause(ms);

// Counts what the page takes, so that a key or a tap sent is waited for until the page has it:
// every key pressed but the modifiers, every click (a tap is one); and tells this document from
// a later one, which a reload would bring. Run in the page before its own scripts, or on a page
// that is ready.
export const takenCounter = () => {
    const modifiers = ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Super', 'Hyper', 'Unidentified'];
    window.taken = { document: Math.random(), keys: 0, clicks: 0 };
    window.addEventListener('keydown', (event) => {
        if (!modifiers.includes(event.key)) {
            window.taken.keys += 1;
        }
    }, { capture: true });
    window.addEventListener('click', () => {
        window.taken.clicks += 1;
    }, { capture: true });
};
// Sends what send sends and waits until the page has taken as many more of kind (keys or
// clicks), or a new document stands there. evaluate runs a function in the page.
export async function sendTaken(evaluate, what, kind, count, send) {
    // A page between two documents has none to read: not yet.
    const read = () => evaluate(() => window.taken);
    const before = await waitFor(`the page's count of what it took, before ${what}`, read);
    await send();
    await waitFor(`the page to take ${what}`, async () => {
        const now = await read();
        return now.document !== before.document || now[kind] >= before[kind] + count;
    });
}

export const title = 'Ввод и вывод одномерного массива, сумма элементов массива';
export const yellow = '255,255,0';
export const white = '255,255,255';
export const orange = '255,194,128';
// Probe points of the client area: the right margin of listing line n, the lower left of each box.
export const tops = [0, -3, 28, 60, 92, 124, 156, 187, 219, 251, 283, 315, 346, 378, 410, 442, 474];
const cellLefts = [0, 6, 92, 179, 265, 352];
export const cellAt = (i) => [360 + 6 + cellLefts[i] + 4, 11 + 30 + 76];
export const xxAt = [360 + 6 + 4 + 4, 157 + 31 + 76];
export const sumAt = [360 + 97 + 4 + 4, 157 + 31 + 76];
export const clientWidth = 811;
export const clientHeight = 562;
// The highlighted listing line of a client area's pixels: 0 for none, -1 when not one yellow and
// the rest white.
export function highlighted(pixel) {
    let found = 0;
    for (let n = 1; n <= 16; n += 1) {
        const colour = pixel(340, tops[n] + 16);
        if (colour === yellow && found === 0) {
            found = n;
        } else if (colour !== white) {
            return -1;
        }
    }
    return found;
}
// The line each command of a manual run lights, Start then Next to the end (0: none), from what
// a screen reader hears of that run.
export const litLines = readFileSync(new URL('../narration.txt', import.meta.url), 'utf8')
    .split('[manual]\n')[1].split('\n[')[0].split('\n')
    .filter((line) => line !== '' && !line.startsWith('#'))
    .map((sentence) => Number(/Строка (\d+):/.exec(sentence)?.[1] ?? 0));

// Where the window stands in the viewport, read in the page; fits says whether that is the whole
// window inside a viewport of the size given, centred, scaled uniformly as far as it must be and
// no further, with nothing to scroll and the page at its own scale.
export const placementScript = () => {
    const r = document.getElementById('TForm1').getBoundingClientRect();
    const s = document.scrollingElement;
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
        height: r.height, viewport: [document.documentElement.clientWidth,
            document.documentElement.clientHeight], scroll: [s.scrollWidth, s.scrollHeight],
        zoom: window.visualViewport?.scale ?? 1, shown: [window.scrollX, window.scrollY] };
};
export function fits(p, width, height) {
    const scale = Math.min(1, width / clientWidth, height / clientHeight);
    return p.viewport[0] === width && p.viewport[1] === height && p.left >= 0 && p.top >= 0 &&
        p.right <= width + 0.5 && p.bottom <= height + 0.5 &&
        Math.abs(p.width - clientWidth * scale) < 1 && Math.abs(p.height - clientHeight * scale) < 1 &&
        Math.abs(p.left - (width - p.width) / 2) <= 1 && Math.abs(p.top - (height - p.height) / 2) <= 1 &&
        p.scroll[0] <= width && p.scroll[1] <= height && p.zoom === 1 &&
        p.shown[0] === 0 && p.shown[1] === 0;
}

// Where each of the window's elements stands, read in the page: its box in the desktop window's
// client area (from the window's own facts) and its box in the viewport now, in creation order.
export const elementBoxesScript = () => {
    const data = JSON.parse(document.getElementById('window-data').textContent);
    const origin = new Map([[data.name, [0, 0]]]);
    const boxes = [];
    for (const e of data.elements) {
        const [px, py] = origin.get(e.parent);
        const x = px + e.x;
        const y = py + e.y;
        origin.set(e.name, [x, y]);
        const r = document.getElementById(e.name).getBoundingClientRect();
        boxes.push({ name: e.name, client: [x, y, e.width, e.height], shown: [r.x, r.y, r.width, r.height] });
    }
    const r = document.getElementById(data.name).getBoundingClientRect();
    return { form: [r.x, r.y, r.width, r.height], boxes };
};
// A point of the desktop window's client area where the page shows it, in CSS px of the
// viewport, however the window is scaled or arranged: within the innermost element that holds
// the point (the one created last where two overlap), scaled as that element is.
export function clientToViewport({ form, boxes }) {
    return (px, py) => {
        // Children come after their parents, and of two overlapping lines the later paints over.
        const inside = boxes.filter(({ client: [x, y, w, h] }) => px >= x && px < x + w && py >= y && py < y + h);
        if (inside.length === 0) {
            const scale = form[2] / clientWidth;
            return [form[0] + px * scale, form[1] + py * scale];
        }
        const { client: [x, y, w], shown: [sx, sy, sw] } = inside[inside.length - 1];
        const scale = sw / w;
        return [sx + (px - x) * scale, sy + (py - y) * scale];
    };
}

// The window as a phone held upright shows it, read in the page: the viewport and what
// scrolls, every text's height on screen (its font size times its scale), every button's box
// and whether its caption is cut, and the boxes of the parts that must be in view.
export const phoneScript = () => {
    const root = document.documentElement;
    const onScreen = (e) => e.getBoundingClientRect().height / e.offsetHeight;
    const texts = [];
    for (const e of document.querySelectorAll('#TForm1 .label, #TForm1 .screen, #TForm1 .button span')) {
        const size = parseFloat(getComputedStyle(e).fontSize) * onScreen(e.closest('.element'));
        texts.push({ id: e.id || e.parentElement.id, size: Math.round(size * 100) / 100,
            listing: e.getAttribute('role') === 'listitem' });
    }
    const buttons = [...document.querySelectorAll('#TForm1 .button')].map((b) => {
        const r = b.getBoundingClientRect();
        const range = document.createRange();
        range.selectNodeContents(b);
        const content = range.getBoundingClientRect();
        return { id: b.id, width: r.width, height: r.height,
            cut: content.left < r.left - 0.5 || content.right > r.right + 0.5 };
    });
    const parts = {};
    for (const id of ['Panel1', 'Panel3', 'Panel4', 'Panel7', 'Memo1', 'Panel6']) {
        const r = document.getElementById(id).getBoundingClientRect();
        parts[id] = [r.left, r.top, r.right, r.bottom];
    }
    return { viewport: [root.clientWidth, root.clientHeight],
        scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
        zoom: window.visualViewport?.scale ?? 1, texts, buttons, parts };
};
// What a phone upright must show: at 390 x 844 and larger every part in view without scrolling,
// the listing's text at least 13 px high and every other text at least 11, every button at least
// 44 px high with its caption whole; narrower or lower only the sizes, and no sideways scroll.
export function phoneFaults(p, width, height) {
    const faults = [];
    if (p.viewport[0] !== width || p.viewport[1] !== height || p.zoom !== 1) {
        faults.push(`viewport ${p.viewport} at zoom ${p.zoom}`);
    }
    for (const t of p.texts) {
        if (t.size < (t.listing ? 13 : 11) - 0.01) {
            faults.push(`${t.id}: text ${t.size} px`);
        }
    }
    for (const b of p.buttons) {
        if (b.height < 44 || b.cut) {
            faults.push(`${b.id}: ${b.width.toFixed(1)} x ${b.height.toFixed(1)}${b.cut ? ', caption cut' : ''}`);
        }
    }
    if (p.scroll[0] > width) {
        faults.push(`scrolls sideways to ${p.scroll[0]}`);
    }
    if (width >= 390 && height >= 844) {
        if (p.scroll[1] > height) {
            faults.push(`scrolls down to ${p.scroll[1]}`);
        }
        for (const [id, [left, top, right, bottom]] of Object.entries(p.parts)) {
            if (left < -0.5 || top < -0.5 || right > width + 0.5 || bottom > height + 0.5) {
                faults.push(`${id} out of view: ${[left, top, right, bottom].map(Math.round)}`);
            }
        }
    }
    return faults;
}
// Whether the viewport is one of a phone held upright, which the page arranges for the phone.
export const upright = (width, height) => width < height && width < 600;

// --- Contrast, as WCAG defines it ------------------------------------------------------------------
export const luminance = ([r, g, b]) => {
    const lin = (c) => {
        const s = c / 255;
        return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
};
export const contrast = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
};
// The ring that focus draws at an element's box, from two pictures of the viewport ({ ratio,
// size, rgb }: device px per CSS px, its size and RGB bytes), the element without the focus and
// with it: on each edge, across its middle, the run of device pixels that changed, its thickness
// in CSS px, and its colour's contrast against the pixels on both sides.
export function ringAt(plain, focused, [left, top, right, bottom]) {
    const ratio = plain.ratio;
    const [width, height] = plain.size;
    const pixel = (picture, x, y) => {
        const i = (y * width + x) * 3;
        return [picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]];
    };
    const edge = (points) => {
        const inside = points.filter(([x, y]) => x >= 0 && y >= 0 && x < width && y < height);
        const changed = inside.map(([x, y]) => pixel(plain, x, y).join() !== pixel(focused, x, y).join());
        let best = [0, -1];
        for (let i = 0; i < changed.length;) {
            let j = i;
            while (j < changed.length && changed[j]) {
                j += 1;
            }
            if (j - i > best[1] - best[0] + 1) {
                best = [i, j - 1];
            }
            i = j + 1;
        }
        if (best[1] < best[0]) {
            return { thickness: 0, contrast: 1 };
        }
        const colour = pixel(focused, ...inside[Math.floor((best[0] + best[1]) / 2)]);
        const sides = [best[0] - 1, best[1] + 1].filter((i) => i >= 0 && i < inside.length)
            .map((i) => pixel(focused, ...inside[i]));
        return { thickness: (best[1] - best[0] + 1) / ratio,
            contrast: Math.min(...sides.map((side) => contrast(colour, side))) };
    };
    const span = (from, to) => {
        const out = [];
        for (let i = Math.floor(from * ratio); i <= Math.ceil(to * ratio); i += 1) {
            out.push(i);
        }
        return out;
    };
    const [mx, my] = [Math.floor((left + right) / 2 * ratio), Math.floor((top + bottom) / 2 * ratio)];
    return {
        left: edge(span(left - 6, left + 8).map((x) => [x, my])),
        top: edge(span(top - 6, top + 8).map((y) => [mx, y])),
        right: edge(span(right - 8, right + 6).map((x) => [x, my])),
        bottom: edge(span(bottom - 8, bottom + 6).map((y) => [mx, y])),
    };
}

// The engine's state as the page shows it, read in the page.
export const stateScript = () => ({
    step: window.arraydemo.nextStep(),
    auto: window.arraydemo.isAuto(),
    enabled: ['bbStart', 'bbNext', 'bbStop', 'bbAuto', 'bbPauseAuto']
        .filter((name) => !document.getElementById(name).disabled),
    focus: document.activeElement?.id ?? '',
});

// --- Copying, whatever the learner has selected --------------------------------------------------
// Scripts run in the page. What the learner has: the focus, the selection, the screen's caret,
// and the number of elements, so that none is left behind.
const heldScript = () => {
    const memo = document.getElementById('Memo1');
    return {
        focus: document.activeElement.id || document.activeElement.tagName,
        selection: document.getSelection().toString(),
        caret: [memo.selectionStart, memo.selectionEnd],
        elements: document.getElementsByTagName('*').length,
    };
};
// What the learner may have when pressing Ctrl+C, and whether that is a selection.
export const selectionCases = [
    ['the focus on the screen, its caret at the end', false, () => {
        const memo = document.getElementById('Memo1');
        memo.focus();
        memo.setSelectionRange(memo.value.length, memo.value.length);
    }],
    ['line 3 of the listing selected by the learner', true, () => {
        document.activeElement.blur();
        document.getSelection().selectAllChildren(document.getElementById('code3'));
    }],
    ['part of line 6 selected backwards', true, () => {
        document.activeElement.blur();
        const text = document.getElementById('code6').firstChild;
        document.getSelection().setBaseAndExtent(text, 8, text, 2);
    }],
    ['nothing selected, nothing focused', false, () => {
        document.activeElement.blur();
        document.getSelection().removeAllRanges();
    }],
];
// The copy command as older WebKit runs it: nothing, and no copy event, unless something is
// selected.
const copyOnlyOverASelection = () => {
    const command = document.execCommand.bind(document);
    const selected = () => {
        const field = document.activeElement;
        return document.getSelection().toString() !== '' ||
            (typeof field.selectionStart === 'number' && field.selectionEnd > field.selectionStart);
    };
    document.execCommand = (name, ...rest) =>
        (name === 'copy' && !selected() ? false : command(name, ...rest));
};

// --- The page's window against the running desktop window --------------------------------------
// A client area's pixels from its RGB bytes, 811 x 562.
export const clientPixels = (rgb) => (px, py) => {
    const at = (py * clientWidth + px) * 3;
    return `${rgb[at]},${rgb[at + 1]},${rgb[at + 2]}`;
};
// Every element's box against the desktop window's, as AT-SPI reads the running program; the
// colours where the desktop's theme decides, against its pixels; and no caption clipped.
// evaluate runs a function in the page; pixel reads the page's client area.
export async function checkAgainstDesktop(evaluate, pixel, boxes, desktopPixel) {
    const pageBoxes = await evaluate(() => {
        const form = document.getElementById('TForm1').getBoundingClientRect();
        return [...document.querySelectorAll('#TForm1 .element')].map((e) => {
            const r = e.getBoundingClientRect();
            return {
                id: e.id, kind: e.classList.contains('panel') ? 'panel' : e.tagName,
                name: e.getAttribute('aria-label') ?? e.textContent,
                box: [r.x - form.x, r.y - form.y, r.width, r.height],
            };
        });
    });
    equal('the window is 811 x 562', boxes.window, [clientWidth, clientHeight]);
    const desktopPanels = boxes.unnamed.filter((n) => n.role === 'panel').map((n) => n.box);
    const pagePanels = pageBoxes.filter((e) => e.kind === 'panel').map((e) => e.box);
    equal('the panels stand where the desktop has them', pagePanels, desktopPanels);
    const misplaced = [];
    let compared = 0;
    for (const element of pageBoxes.filter((e) => e.kind !== 'panel')) {
        const name = element.id === 'Memo1' ? 'экран' : element.name.trim();
        const desktop = boxes.named[name];
        if (desktop === undefined || desktop.length !== 1) {
            misplaced.push(`${element.id}: the desktop has ${desktop?.length ?? 0} of ${name}`);
            continue;
        }
        compared += 1;
        if (JSON.stringify(desktop[0].box) !== JSON.stringify(element.box)) {
            misplaced.push(`${element.id}: ${element.box} where the desktop has ${desktop[0].box}`);
        }
    }
    check(`every other element's box is the desktop's (${compared} compared)`,
        misplaced.length === 0 && compared === 32 + 1 + 5, misplaced.join('; '));

    for (const [what, at] of [['an idle box', cellAt(1)], ['the listing panel', [350, 500]],
        ['the panel of the variables', [600, 200]], ['the button bar', [600, 540]],
        ['the screen', [600, 450]]]) {
        equal(`${what} is drawn in the desktop's colour`, pixel(...at), desktopPixel(...at));
    }

    const clipped = await evaluate(() => {
        const out = [];
        for (const e of document.querySelectorAll('#TForm1 .label, #TForm1 .button span')) {
            const range = document.createRange();
            range.selectNodeContents(e);
            const text = range.getBoundingClientRect();
            const box = (e.tagName === 'SPAN' ? e.parentElement : e).getBoundingClientRect();
            if (text.left < box.left - 0.5 || text.right > box.right + 0.5) {
                out.push(`${e.id || e.parentElement.id}: ${text.width.toFixed(1)} in ${box.width}`);
            }
        }
        return out;
    });
    check('no caption is clipped', clipped.length === 0, clipped.join('; '));
}

// --- Nothing leaves the page -------------------------------------------------------------------------
// Run in the page: a request and an image from the origin given, what became of them, and which
// of the policy's rules refused them. The refusals' events come in tasks of their own, after the
// refusals: once both rules have been named, or at the bound. evaluate runs a function in the page.
export async function leaksOf(evaluate, target) {
    const tried = await evaluate(async (origin) => {
        window.blocked = [];
        document.addEventListener('securitypolicyviolation', (e) => window.blocked.push(e.effectiveDirective));
        const fetched = await fetch(`${origin}/leak`).then(() => 'fetched', () => 'refused');
        const image = await new Promise((done) => {
            const img = new Image();
            img.onload = () => done('loaded');
            img.onerror = () => done('refused');
            img.src = `${origin}/pixel.png`;
        });
        return { fetched, image };
    }, target);
    const blocked = () => evaluate(() => [...new Set(window.blocked)].sort());
    await waitFor('the policy\'s refusals of the fetch and the image (connect-src, img-src)',
        async () => (await blocked()).join() === 'connect-src,img-src').catch(tell);
    return { ...tried, blocked: await blocked() };
}

// --- The X server's clipboard ---------------------------------------------------------------------------
export const clipboard = () => execFileSync('xclip', ['-o', '-selection', 'clipboard'], { timeout: 5000 });
export function setClipboard(text) {
    // xclip stays behind to serve the selection; it must hold none of this process's pipes.
    execFileSync('bash', ['-c', 'printf %s "$1" | xclip -i -selection clipboard', 'set', text],
        { stdio: 'ignore' });
}
// What the clipboard holds against the listing's bytes.
export const copiedOf = (listing) => () => {
    const bytes = clipboard();
    const text = bytes.toString('utf8');
    return { same: bytes.equals(listing), characters: text.length, lineEnds: text.split('\r\n').length - 1 };
};
// What the clipboard holds (copiedOf) once it holds the listing, or at the bound: the copy reaches
// the X server's clipboard through the browser, a moment after the page took the key. A page that
// copies nothing makes each copy check wait the whole bound, hence one shorter than the usual.
export async function copiedListing(copied) {
    await waitFor('the listing on the clipboard', () => copied().same, { seconds: 10 }).catch(tell);
    return copied();
}

// Ctrl+C in each of selectionCases, first as the browser copies, then with its copy command made
// to need a selection: each time the listing on the clipboard, and the learner's focus,
// selection and caret as they were. evaluate runs a function in the page, pressCtrlC presses the
// keys, copied reads the clipboard (copiedOf); same compares as equal does.
export async function checkCopyCases({ evaluate, pressCtrlC, copied, browser, same = equal }) {
    for (const selectionOnly of [false, true]) {
        if (selectionOnly) {
            await evaluate(copyOnlyOverASelection);
        }
        const how = selectionOnly ? 'where only a selection is copied' : `as ${browser} copies`;
        for (const [name, selects, prepare] of selectionCases) {
            await evaluate(prepare);
            const before = await evaluate(heldScript);
            check(`${how}, ${name}: ${selects ? 'a' : 'no'} selection before`,
                (before.selection !== '') === selects, JSON.stringify(before));
            setClipboard('something else');
            await pressCtrlC();
            same(`${how}, ${name}: Ctrl+C copies the listing, 289 characters, 16 CR LF`,
                await copiedListing(copied), { same: true, characters: 289, lineEnds: 16 });
            same('  and leaves focus, selection and caret as they were, and no element behind',
                await evaluate(heldScript), before);
        }
    }
}

// A copy of the page with the edits given, [from, to] each, made to its text; the policy's hash
// of every inline script and style that an edit changed follows it. The copy's file: URL.
export function editedCopy(file, path, edits) {
    const blocks = (text) => [...text.matchAll(/<(style|script)\b[^>]*>([\s\S]*?)<\/\1>/g)].map((m) => m[2]);
    const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
    const original = readFileSync(file, 'utf8');
    let text = original;
    for (const [from, to] of edits) {
        if (!text.includes(from)) {
            throw new Error(`${path}: the page has no ${from}`);
        }
        text = text.split(from).join(to);
    }
    const before = blocks(original);
    blocks(text).forEach((block, i) => {
        if (block !== before[i]) {
            text = text.replace(hash(before[i]), hash(block));
        }
    });
    writeFileSync(path, text);
    return pathToFileURL(path).href;
}

// --- A static server on 127.0.0.1 that logs every request it gets ------------------------------------
// The page at /arraydemo.html, and other pages given by their paths.
export async function servePage(pageFile, pages = {}) {
    const served = [];
    const server = createServer((request, response) => {
        served.push(request.url);
        const body = request.url === '/arraydemo.html' ? readFileSync(pageFile) : pages[request.url];
        if (body === undefined) {
            response.writeHead(404);
            response.end();
            return;
        }
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
        response.end(body);
    });
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    return { origin: `http://127.0.0.1:${server.address().port}`, served, close: () => server.close() };
}
