// Drives the page in WebKit, Safari's engine, as Debian ships it: WebKitGTK's MiniBrowser under
// WebKitWebDriver, on the test's X display. Keys and taps go through WebDriver's actions (the
// MiniBrowser itself takes an F5 from the X server and reloads), the clipboard is the X server's
// (xclip), the pixels the viewport's screenshots, its boxes against the running desktop window's.
// Usage: node webkit.mjs PAGE BOXES_JSON DESKTOP_RGB LISTING_TXT

import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { cellAt, check, checkAgainstDesktop, checkCopyCases, clientPixels, clientToViewport, clientWidth,
    clipboard, copiedOf, elementBoxesScript, equal as equalJson, finish, fits, highlighted, leaksOf, litLines,
    note, phoneFaults, phoneScript, placementScript, quietFor, ringAt, selectionCases, sendTaken, servePage,
    setClipboard, stateScript, takenCounter, tell, title, upright, waitFor as waitUntil, yellow } from './harness.mjs';
import { Keys, newSession, startDriver, waitFor } from './webdriver.mjs';

const [pagePath, boxesPath, desktopRgbPath, listingPath] = process.argv.slice(2);
const pageFile = resolve(pagePath);
const fileUrl = pathToFileURL(pageFile).href;
const listing = readFileSync(listingPath);

// WebKit's scripts return an object's keys in an order of their own: compared sorted.
const sorted = (value) => JSON.parse(JSON.stringify(value, (key, v) => (v !== null &&
    typeof v === 'object' && !Array.isArray(v)
    ? Object.fromEntries(Object.entries(v).sort(([a], [b]) => (a < b ? -1 : 1))) : v)));
const equal = (name, got, want) => equalJson(name, sorted(got), sorted(want));

const copied = copiedOf(listing);

const { origin, served, close: closeServer } = await servePage(pageFile);

const driver = await startDriver();
let session = null;
const state = () => session.evaluate(stateScript);
const current = () => session.evaluate(() => document.querySelector('[aria-current]')?.id ?? '');
const evaluate = (fn, ...args) => session.evaluate(fn, ...args);
async function open(url) {
    await session.navigate(url);
    await waitFor(session, "return document.documentElement.dataset.ready === 'true'");
    await session.evaluate(takenCounter);
}
// A chord of keys, once the page has taken it: one key pressed with any modifiers.
const modifiers = [Keys.Control, Keys.Shift, Keys.Alt, Keys.Meta];
const keyName = (k) => Object.keys(Keys).find((name) => Keys[name] === k) ?? k;
const keys = (...chord) => sendTaken(evaluate, chord.map(keyName).join('+'), 'keys',
    chord.filter((k) => !modifiers.includes(k)).length, () => session.keys(...chord));
// The viewport's pixels after two frames, since a screenshot can show the frame before the last
// key's: device px per CSS px, the size and the RGB bytes.
async function picture() {
    await session.evaluate(() => new Promise((done) =>
        requestAnimationFrame(() => requestAnimationFrame(() => done(true)))));
    const viewportWidth = await session.evaluate(() => window.innerWidth);
    const png = await session.screenshot();
    const size = [png.readUInt32BE(16), png.readUInt32BE(20)];
    const rgb = execFileSync('convert', ['png:-', '-depth', '8', 'rgb:-'],
        { input: png, maxBuffer: 1 << 24 });
    return { ratio: size[0] / viewportWidth, size, rgb };
}
// The form's pixels, addressed in its own client coordinates wherever and however it stands.
async function shot() {
    const { ratio, size: [width], rgb } = await picture();
    const where = clientToViewport(await session.evaluate(elementBoxesScript));
    return (px, py) => {
        const [cx, cy] = where(px + 0.5, py + 0.5);
        const at = (Math.floor(cy * ratio) * width + Math.floor(cx * ratio)) * 3;
        return `${rgb[at]},${rgb[at + 1]},${rgb[at + 2]}`;
    };
}
// The ring at an element where it has the focus, against the same pixels without it.
async function ringOf(id, focused) {
    await session.evaluate(() => document.activeElement.blur());
    const plain = await picture();
    const box = await session.evaluate((which) => {
        const r = document.getElementById(which).getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom];
    }, id);
    return ringAt(plain, focused, box);
}
// Taps a button with a touch pointer, as a finger on a tablet does.
async function tap(name) {
    const [cx, cy] = await session.evaluate((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)];
    }, name);
    await sendTaken(evaluate, `a tap on ${name}`, 'clicks', 1, () => session.tap({ x: cx, y: cy }));
}

try {
    session = await newSession(driver);
    note(`${session.capabilities.browserName} ${session.capabilities.browserVersion}`);
    await session.setWindowRect({ x: 0, y: 0, width: 1100, height: 800 });

    // --- Focus you can see -------------------------------------------------------------------------
    // The screen at start, a button after Tab, the window after a run that ended with the focus
    // on Next: a ring 2 px thick or more, at 3:1 or more against both its sides.
    await open(fileUrl);
    const rings = {};
    rings.Memo1 = await ringOf('Memo1', await picture());
    await session.evaluate(() => document.getElementById('Memo1').focus());
    await keys(Keys.Tab);
    const onButton = await session.evaluate(() => document.activeElement.id);
    rings[onButton] = await ringOf(onButton, await picture());
    await session.evaluate(() => document.getElementById('Memo1').focus());
    await keys(Keys.F5);
    await keys(Keys.Tab);
    const onNext = await session.evaluate(() => document.activeElement.id);
    for (let i = 1; i < litLines.length; i += 1) {
        await keys(Keys.F8);
    }
    const ended = await session.evaluate(() => [document.activeElement.id, window.arraydemo.nextStep()]);
    rings.TForm1 = await ringOf('TForm1', await picture());
    const thin = Object.entries(rings).flatMap(([id, edges]) => Object.entries(edges)
        .filter(([, r]) => r.thickness < 2 || r.contrast < 3)
        .map(([edge, r]) => `${id} ${edge}: ${r.thickness} px, ${r.contrast.toFixed(2)}:1`));
    check('focus: the screen at start, a button and the window after a run each show a ring',
        onButton === 'bbStart' && onNext === 'bbNext' && ended.join() === 'TForm1,0' && thin.length === 0,
        `${onButton}, ${onNext}, ${ended}; ${thin.join('; ')}`);

    // --- Opened from disk -----------------------------------------------------------------------
    await open(fileUrl);
    equal('from disk: the document is titled as the window', await session.title(), title);
    equal('idle: only Start and Auto', (await state()).enabled, ['bbStart', 'bbAuto']);
    let pixel = await shot();
    await checkAgainstDesktop((fn) => session.evaluate(fn), pixel,
        JSON.parse(readFileSync(boxesPath, 'utf8')), clientPixels(readFileSync(desktopRgbPath)));
    equal('at start no line is highlighted', highlighted(pixel), 0);

    // --- A whole manual run by keys, the highlight read from the pixels -------------------------
    await keys(Keys.F5);
    pixel = await shot();
    equal('F5 starts: line 6 highlighted, and no other', highlighted(pixel), 6);
    let steps = 0;
    let agree = true;
    while ((await state()).step !== 0 && steps < 60) {
        await keys(Keys.F8);
        steps += 1;
        const line = await current();
        pixel = await shot();
        const shown = highlighted(pixel);
        if (line !== '' && shown !== Number(line.replace('code', ''))) {
            agree = false;
            note(`after F8 ${steps}: ${line} current, line ${shown} highlighted`);
        }
    }
    equal('F8 steps the run to its end: 37 presses', steps, 37);
    check('  each step highlights its statement\'s line alone', agree);
    const lines = (await session.evaluate(() => document.getElementById('Memo1').value)).split('\n');
    check('the screen holds the values, the sum and the end', lines.length === 3 &&
        /^( {4}[2-5]){5}$/.test(lines[0]) && lines[2] === 'Программа закончена...',
        JSON.stringify(lines));
    const values = lines[0].trim().split(/ +/).map(Number);
    equal('  the sum line adds them up', lines[1], `Сумма = ${values.reduce((a, b) => a + b, 0)}`);

    // --- Modifiers: a command key with Shift, Control or Alt is no command -----------------------
    await keys(Keys.F5);
    await keys(Keys.F8);
    await keys(Keys.F8);
    const before = (await state()).step;
    pixel = await shot();
    equal('two F8 after F5: m[1] drawn, its box yellow', pixel(...cellAt(1)), yellow);
    for (const [name, modifier] of [['Shift', Keys.Shift], ['Control', Keys.Control],
        ['Alt', Keys.Alt]]) {
        await keys(modifier, Keys.F8);
        equal(`${name}+F8 does not step`, (await state()).step, before);
    }
    await keys(Keys.Shift, Keys.F6);
    check('Shift+F6 does not stop', (await state()).step === before);
    await keys(Keys.F6);
    equal('F6 stops', (await state()).step, 0);

    // --- Pause both ways ----------------------------------------------------------------------------
    await keys(Keys.F5);
    await keys(Keys.F8);
    await tap('bbPauseAuto');
    let now = await state();
    check('Pause switches a manual run to automatic stepping', now.auto &&
        !now.enabled.includes('bbNext'), JSON.stringify(now));
    // However late a busy machine's polls come, the run has moved on by itself.
    check('  and the next step follows by itself',
        await waitFor(session, 'return window.arraydemo.nextStep() >= 3').catch(tell) !== null);
    await tap('bbPauseAuto');
    const pausedAt = (await state()).step;
    await quietFor(1600); // longer than an interval: a tick, were one to come, would step the run
    now = await state();
    check('Pause again stops the ticks and enables Next', !now.auto && now.step === pausedAt &&
        now.enabled.includes('bbNext'), JSON.stringify(now));
    await keys(Keys.F6);

    // --- A complete automatic run, in real time -------------------------------------------------------
    // The page counts the steps and the time from the F7 it gets to the end of the run.
    await session.evaluate(() => {
        let pressed = null;
        let last = window.arraydemo.nextStep();
        let changes = 0;
        window.addEventListener('keydown', (event) => {
            if (event.key === 'F7' && pressed === null) {
                pressed = performance.now();
            }
        }, { capture: true });
        const poll = setInterval(() => {
            const step = window.arraydemo.nextStep();
            if (pressed !== null && step !== last) {
                changes += 1;
                last = step;
            }
            if (pressed !== null && step === 0 && !window.arraydemo.isAuto()) {
                clearInterval(poll);
                window.automaticRun = { changes, took: performance.now() - pressed };
            }
        }, 20);
    });
    await keys(Keys.F7);
    const run = await waitFor(session, 'return window.automaticRun', { seconds: 120, interval: 500 });
    note(`the automatic run took ${(run.took / 1000).toFixed(3)} s`);
    equal('F7 runs the program by itself to its end, as many steps as the keys made',
        run.changes, 1 + steps);
    check('  one a second: 37 ticks take 37 seconds at the least', run.took >= 36900, `${run.took} ms`);
    equal('  idle after it', (await state()).enabled, ['bbStart', 'bbAuto']);

    // --- Copying the listing, whatever is selected ----------------------------------------------
    await checkCopyCases({ evaluate: (fn) => session.evaluate(fn),
        pressCtrlC: () => keys(Keys.Control, 'c'), copied, browser: 'WebKit', same: equal });
    setClipboard('something else');
    await keys(Keys.Control, Keys.Alt, 'c');
    equal('Ctrl+Alt+C copies nothing', clipboard().toString('utf8'), 'something else');
    // Cmd+C on a Mac is the browser's, for the learner's own selection.
    await session.evaluate(() => window.addEventListener('keydown', (event) => {
        window.commandC ||= event.metaKey && event.key === 'c';
    }, { capture: true }));
    await session.evaluate(selectionCases[1][2]);
    await keys(Keys.Meta, 'c');
    check('Cmd+C reaches the page, which leaves it to the browser: no listing copied',
        await session.evaluate(() => window.commandC === true) && !copied().same);

    // --- Taps, as on an iPad ----------------------------------------------------------------------
    await open(fileUrl);
    await tap('bbStart');
    equal('a tap on Start starts a manual run at line 6', await current(), 'code6');
    await tap('bbNext');
    equal('a tap on Next steps to line 7', await current(), 'code7');
    await tap('bbStop');
    equal('a tap on Stop stops', (await state()).step, 0);
    await tap('bbAuto');
    check('a tap on Auto starts the automatic run', (await state()).auto);
    await tap('bbPauseAuto');
    const paused = await state();
    check('a tap on Pause goes on step by step', !paused.auto && paused.step !== 0,
        JSON.stringify(paused));
    await tap('bbStop');
    equal('and Stop ends it', (await state()).step, 0);

    // --- A narrow window, as a phone's -----------------------------------------------------------
    // GTK keeps the browser's window a little wider than asked; narrower than the form it is.
    await session.setWindowRect({ x: 0, y: 0, width: 420, height: 760 });
    // The page laid out anew for it: the frames after the resize.
    await waitUntil('a viewport narrower than the window', () => session.evaluate(
        (wide) => window.innerWidth < wide, clientWidth)).catch(tell);
    await session.evaluate(() => new Promise((done) =>
        requestAnimationFrame(() => requestAnimationFrame(() => done(true)))));
    const narrow = await session.evaluate(placementScript);
    if (upright(...narrow.viewport)) {
        const faults = phoneFaults(await session.evaluate(phoneScript), ...narrow.viewport);
        check(`a narrow window (${narrow.viewport.join(' x ')}): arranged as a phone's, texts and ` +
            'buttons large enough', faults.length === 0, faults.join('; '));
    } else {
        check(`a narrow window (${narrow.viewport.join(' x ')}): the whole window in view, centred, ` +
            'scaled to fit', fits(narrow, ...narrow.viewport), JSON.stringify(narrow));
    }
    const lit = [];
    for (let i = 0; i < litLines.length && lit[i - 1] === litLines[i - 1]; i += 1) {
        await tap(i === 0 ? 'bbStart' : 'bbNext');
        lit.push(highlighted(await shot()));
    }
    equal('  a whole run by taps, Start then Next, lights its lines', lit, litLines);
    await session.setWindowRect({ x: 0, y: 0, width: 1100, height: 800 });

    // --- A refused clipboard ----------------------------------------------------------------------
    // The page looks the clipboard's method up when it copies: replaced after the load.
    await session.evaluate(() => {
        DataTransfer.prototype.setData = function refuse() {
            throw new DOMException('Write permission denied.', 'NotAllowedError');
        };
    });
    setClipboard('something else');
    await keys(Keys.Control, 'c');
    const report = await session.evaluate(() => {
        const dialog = document.querySelector('dialog[open]');
        return dialog === null ? null : {
            text: dialog.querySelector('.report-text').textContent,
            modal: dialog.matches(':modal'),
        };
    });
    equal('a refused clipboard is reported in a modal box', report,
        { text: 'Cannot open clipboard: Write permission denied.', modal: true });
    equal('and the clipboard keeps what it held', clipboard().toString('utf8'), 'something else');
    await keys(Keys.Enter);
    check('Enter closes it', await session.evaluate(() => document.querySelector('dialog[open]') === null));

    // --- Where the policy refuses the engine, as Safari before 16 does -----------------------------
    const refusing = join(mkdtempSync(join(tmpdir(), 'arraydemo-webkit-')), 'refused.html');
    writeFileSync(refusing, readFileSync(pageFile, 'utf8').replace(/ 'wasm-unsafe-eval'/g, ''));
    await session.navigate(pathToFileURL(refusing).href);
    await waitFor(session, "return getComputedStyle(document.getElementById('unsupported')).display !== 'none'")
        .catch(tell);
    const refused = await session.evaluate(() => {
        const message = document.getElementById('unsupported');
        return { message: getComputedStyle(message).display !== 'none' &&
            message.querySelector('h1').getBoundingClientRect().bottom <= window.innerHeight,
        heading: message.querySelector('h1').textContent,
        window: document.getElementById('TForm1') !== null };
    });
    equal('where the policy refuses the WebAssembly, the page says that it cannot run here, ' +
        'and no window stands there', refused, { message: true,
        heading: 'Этот браузер не может запустить программу', window: false });
    rmSync(dirname(refusing), { recursive: true, force: true });

    // --- From a server, and nothing leaves the page ------------------------------------------------
    await open(`${origin}/arraydemo.html`);
    equal('from http://127.0.0.1: titled as the window', await session.title(), title);
    await keys(Keys.F5);
    equal('  and F5 starts at line 6', await current(), 'code6');
    equal('the page\'s policy refuses a request and an image a script injects',
        await leaksOf(evaluate, origin),
        { fetched: 'refused', image: 'refused', blocked: ['connect-src', 'img-src'] });
    equal('the server was asked for the page alone', [...new Set(served)], ['/arraydemo.html']);
} catch (error) {
    check(`the test ran to its end (${error.message})`, false);
} finally {
    await session?.end().catch(() => {});
    driver.stop();
    closeServer();
}

finish('web-webkit');
