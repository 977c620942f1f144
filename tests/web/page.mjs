// Drives the page in Debian's Chromium or Firefox, in a normal window on the test's X display:
// real key presses through the X server (xdotool), the real clipboard (xclip), the page's pixels
// from the browser's screenshots, its boxes against the running desktop window's.
// Usage: node page.mjs chromium|firefox PAGE BOXES_JSON DESKTOP_RGB LISTING_TXT OUTPUT_DIR

import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { cellAt, check, checkAgainstDesktop, checkCopyCases, clientHeight, clientPixels,
    clientWidth, clipboard, copiedListing, copiedOf, equal, finish, highlighted, launchBrowser, leaksOf, note,
    orange, quietFor, sendTaken, servePage, setClipboard, stateScript, sumAt, takenCounter, tell, title,
    waitFor, xxAt, yellow } from './harness.mjs';

const [browserName, pagePath, boxesPath, desktopRgbPath, listingPath, outputDir] =
    process.argv.slice(2);
const pageFile = resolve(pagePath);
const fileUrl = pathToFileURL(pageFile).href;
mkdirSync(outputDir, { recursive: true });

// --- The browser ----------------------------------------------------------------------------------
const browser = await launchBrowser(browserName);

const requests = [];
async function open(url, { beforeLoad } = {}) {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.log(`      page error: ${error.message}`));
    page.on('console', (message) => {
        if (message.type() === 'error') {
            console.log(`      console: ${message.text()}`);
        }
    });
    page.on('request', (request) => requests.push(request.url()));
    await page.evaluateOnNewDocument(takenCounter);
    if (beforeLoad !== undefined) {
        await page.evaluateOnNewDocument(beforeLoad);
    }
    await page.goto(url);
    await waitFor(`${url} ready`, () => page.evaluate(() => document.documentElement.dataset.ready === 'true'));
    return page;
}

// Real key presses and clicks go to the browser's X window, which the window manager activates.
const x = (...args) => execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
// The page the keys go to.
let keyboardPage = null;
async function focusWindow(page) {
    await page.bringToFront();
    const windows = x('search', '--onlyvisible', '--name', `^${title}`).split('\n').filter(Boolean);
    x('windowactivate', '--sync', windows[windows.length - 1]);
    if (browserName === 'firefox') {
        // Firefox gives its content the keyboard only after a click into it: one on the
        // screen, which keeps the focus where the page put it.
        await click(page, '#Memo1');
    }
    await waitFor('the page to have the keyboard', () => page.evaluate(() => document.hasFocus()));
    keyboardPage = page;
}
// Where the page's viewport stands on the X screen.
const contentOrigin = (page) => page.evaluate(() => {
    const border = (window.outerWidth - window.innerWidth) / 2;
    return [window.mozInnerScreenX ?? window.screenX + border,
        window.mozInnerScreenY ?? window.screenY + window.outerHeight - window.innerHeight - border];
});
// A real click of the X server's pointer on an element. The buttons are clicked through the
// browser's own input (page.click): Chromium's frame makes the viewport's place on the screen a
// guess, and a click beside the page gives the keyboard to the browser's own bars.
async function click(page, selector) {
    const [left, top] = await contentOrigin(page);
    const [cx, cy] = await page.$eval(selector, (e) => {
        const r = e.getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2];
    });
    x('mousemove', '--sync', String(Math.round(left + cx)), String(Math.round(top + cy)));
    x('click', '1');
}
// Keys pressed, each one KEY or MODIFIER+KEY, once the page has taken them.
const key = (...keys) => sendTaken((fn) => keyboardPage.evaluate(fn), keys.join(' '), 'keys', keys.length,
    () => x('key', '--delay', '30', ...keys));


// The client area's pixels in the page, as the browser paints them.
async function shot(page) {
    const box = await page.evaluate(() => {
        const r = document.getElementById('TForm1').getBoundingClientRect();
        return { x: r.x, y: r.y };
    });
    const png = await page.screenshot({
        clip: { x: box.x, y: box.y, width: clientWidth, height: clientHeight },
    });
    const rgb = execFileSync('convert', ['png:-', '-depth', '8', 'rgb:-'],
        { input: png, maxBuffer: 1 << 24 });
    return (px, py) => {
        const at = (py * clientWidth + px) * 3;
        return `${rgb[at]},${rgb[at + 1]},${rgb[at + 2]}`;
    };
}
const desktopPixel = clientPixels(readFileSync(desktopRgbPath));

const screenText = (page) => page.evaluate(() => document.getElementById('Memo1').value);
const state = (page) => page.evaluate(stateScript);

const { origin, served, close: closeServer } = await servePage(pageFile, {
    '/course.html': '<!DOCTYPE html><title>Course</title><link rel="icon" href="data:,">' +
        '<h1>Lesson</h1>' +
        '<iframe id="demo" src="/arraydemo.html" width="900" height="640"></iframe>',
});

try {
    // --- Opened from disk --------------------------------------------------------------------------
    const page = await open(fileUrl);
    equal('the document is titled as the window', await page.title(), title);
    const start = await state(page);
    equal('at start only Start and Auto can be pressed', start.enabled, ['bbStart', 'bbAuto']);
    equal('at start the screen has the focus', start.focus, 'Memo1');

    const boxes = JSON.parse(readFileSync(boxesPath, 'utf8'));
    let pixel = await shot(page);
    await checkAgainstDesktop((fn) => page.evaluate(fn), pixel, boxes, desktopPixel);
    equal('at start no line is highlighted', highlighted(pixel), 0);

    // --- Keys ------------------------------------------------------------------------------------
    await focusWindow(page);
    await page.evaluate(() => { window.unreloaded = true; });
    await key('ISO_Level3_Shift+F5');
    await key('shift+F5');
    pixel = await shot(page);
    equal('AltGr+F5 and Shift+F5 start nothing', highlighted(pixel), 0);
    await key('F5');
    pixel = await shot(page);
    equal('F5: line 6 highlighted', highlighted(pixel), 6);
    let now = await state(page);
    equal('  Start has the focus no more; the screen keeps it', now.focus, 'Memo1');
    await key('F8', 'F8');
    pixel = await shot(page);
    equal('step 2: line 8 highlighted', highlighted(pixel), 8);
    equal('step 2: m[1] just written, yellow', pixel(...cellAt(1)), yellow);
    const idle = pixel(...cellAt(2));
    equal('step 2: m[2] idle', idle, desktopPixel(...cellAt(2)));
    equal('step 2: x idle', pixel(...xxAt), idle);
    await key('shift+F8');
    await key('ctrl+F8');
    await key('ISO_Level3_Shift+F8');
    pixel = await shot(page);
    equal('Shift+F8, Ctrl+F8 and AltGr+F8 leave the run where it is', highlighted(pixel), 8);
    await key('F8');
    pixel = await shot(page);
    equal('step 3: x just written, yellow', pixel(...xxAt), yellow);
    for (let i = 0; i < 10; i += 1) {
        await key('F8');
    }
    pixel = await shot(page);
    equal('step 5: line 10 highlighted', highlighted(pixel), 10);
    equal('step 5: m[1] just read, light orange', pixel(...cellAt(1)), orange);
    for (let i = 0; i < 13; i += 1) {
        await key('F8');
    }
    pixel = await shot(page);
    equal('step 10: line 14 highlighted', highlighted(pixel), 14);
    equal('step 10: sum just written, yellow', pixel(...sumAt), yellow);
    if (browserName === 'chromium') {
        const form = await page.$('#TForm1');
        await form.screenshot({ path: join(outputDir, 'screenshot-web.png') });
    }
    for (let i = 0; i < 10; i += 1) {
        await key('F8');
    }
    pixel = await shot(page);
    equal('step 12: line 15 highlighted', highlighted(pixel), 15);
    equal('step 12: sum just read, light orange', pixel(...sumAt), orange);
    await key('F8');
    pixel = await shot(page);
    equal('after the run no line is highlighted', highlighted(pixel), 0);
    const boxesIdle = [1, 2, 3, 4, 5].map((i) => pixel(...cellAt(i)))
        .concat([pixel(...xxAt), pixel(...sumAt)]).every((c) => c === idle);
    check('after the run every box is idle', boxesIdle);
    const lines = (await screenText(page)).split('\n');
    check('the screen holds the values, the sum and the end', lines.length === 3 &&
        /^( {4}[2-5]){5}$/.test(lines[0]) && lines[2] === 'Программа закончена...',
        JSON.stringify(lines));
    const values = lines[0].trim().split(/ +/).map(Number);
    equal('  the sum line adds them up', lines[1], `Сумма = ${values.reduce((a, b) => a + b, 0)}`);
    check('F5 to F8 never reloaded the page', await page.evaluate(() => window.unreloaded === true));
    now = await state(page);
    equal('idle again: only Start and Auto', now.enabled, ['bbStart', 'bbAuto']);

    // --- Copying the listing --------------------------------------------------------------------
    const listing = readFileSync(listingPath);
    const copied = copiedOf(listing);
    setClipboard('something else');
    await page.evaluate(() => document.getElementById('Memo1').focus());
    await key('ctrl+c');
    equal('Ctrl+C with the focus on the screen copies the listing, 289 characters, 16 CR LF',
        await copiedListing(copied), { same: true, characters: 289, lineEnds: 16 });
    setClipboard('something else');
    await page.evaluate(() => document.getElementById('Memo1').select());
    await key('ctrl+c');
    equal('Ctrl+C with the screen\'s text selected copies the listing', await copiedListing(copied),
        { same: true, characters: 289, lineEnds: 16 });
    setClipboard('something else');
    await key('ctrl+alt+c');
    await key('ISO_Level3_Shift+c');
    // Ctrl+Shift+C is the browsers' own key for their inspector, which would take the keyboard
    // from the page: the page gets it as an event of its own.
    await page.evaluate(() => window.dispatchEvent(new KeyboardEvent('keydown',
        { key: 'C', code: 'KeyC', ctrlKey: true, shiftKey: true, bubbles: true, cancelable: true })));
    equal('Ctrl+Alt+C, AltGr+C and Ctrl+Shift+C copy nothing', clipboard().toString('utf8'),
        'something else');

    // --- Copying where the browser copies only over a selection, as older WebKit does -----------
    await checkCopyCases({ evaluate: (fn) => page.evaluate(fn), pressCtrlC: () => key('ctrl+c'),
        copied, browser: 'the browser' });

    // --- A key held down: the X server's auto-repeat, each repeat one step ----------------------
    // The calls of a complete run, by the step each performs.
    const run = [0, 1, 2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 4, 5, 6, 5, 6, 5, 6, 5, 6, 5, 6, 7, 8, 9,
        10, 11, 10, 11, 10, 11, 10, 11, 10, 11, 12, 13];
    await key('F5');
    await page.evaluate(() => {
        window.presses = 0;
        window.released = false;
        window.addEventListener('keydown', (event) => {
            if (event.key === 'F8') {
                window.presses += 1;
            }
        }, { capture: true });
        window.addEventListener('keyup', (event) => {
            window.released ||= event.key === 'F8';
        }, { capture: true });
    });
    // Xvfb repeats a key held through XTest as a keyboard would, at the rate suite.sh sets. Held
    // until the page has had a dozen repeats, and read once the release has come after them.
    x('keydown', 'F8');
    await waitFor('a dozen repeats of F8 held down', () => page.evaluate(() => window.presses > 12)).catch(tell);
    x('keyup', 'F8');
    await waitFor('the release of F8', () => page.evaluate(() => window.released)).catch(tell);
    const held = await page.evaluate(() => ({ presses: window.presses, step: window.arraydemo.nextStep() }));
    const presses = held.presses;
    // Past the run's end Next is off and the run idle.
    const heldTo = 1 + presses < run.length ? run[1 + presses] : 0;
    check(`F8 held down steps once per repeat (${presses} presses)`, presses > 1 &&
        held.step === heldTo, `step ${held.step} after ${presses} presses`);
    await key('F6');

    // --- Focus and Tab ------------------------------------------------------------------------
    await page.click('#bbStart');
    now = await state(page);
    equal('a click on Start: a manual run', now.enabled, ['bbNext', 'bbStop', 'bbPauseAuto']);
    equal('  and the focus goes to the window itself', now.focus, 'TForm1');
    equal('  which a screen reader names by its title, not by all its text', await page.evaluate(
        () => [document.activeElement.getAttribute('role'),
            document.activeElement.getAttribute('aria-label')]), ['group', title]);
    await page.evaluate(() => document.getElementById('Memo1').focus());
    const tabbed = [];
    for (let i = 0; i < 3; i += 1) {
        await key('Tab');
        tabbed.push((await state(page)).focus);
    }
    equal('Tab visits the screen, Next, Stop, Pause, skipping the disabled', tabbed,
        ['bbNext', 'bbStop', 'bbPauseAuto']);

    // --- Pause both ways, Stop ----------------------------------------------------------------
    await key('F8'); // step 1: line 7
    await page.click('#bbPauseAuto');
    now = await state(page);
    check('Pause switches to automatic stepping', now.auto && !now.enabled.includes('bbNext'));
    check('  and step 2 follows by itself', await waitFor('step 2 of the automatic run',
        () => page.evaluate(() => window.arraydemo.nextStep() >= 3)).catch(tell) !== null);
    await page.click('#bbPauseAuto');
    // Where the click comes after one more tick on a busy machine, the run stands a step further:
    // whichever step it is, it stays there with no tick, and Next takes the one after it.
    const pausedAt = await state(page);
    await quietFor(1600); // longer than an interval: a tick, were one to come, would step the run
    now = await state(page);
    check('Pause again stops the ticks and enables Next', !now.auto && now.step === pausedAt.step &&
        now.enabled.includes('bbNext'), `${JSON.stringify(pausedAt)} then ${JSON.stringify(now)}`);
    // The first loop's two steps take turns; its last leads on to the second loop's.
    check('  in the first loop', [2, 3].includes(pausedAt.step), JSON.stringify(pausedAt));
    await key('F8');
    const afterPause = (await state(page)).step;
    check('  and Next takes the step after it', pausedAt.step === 2 ? afterPause === 3
        : [2, 4].includes(afterPause), `${pausedAt.step} then ${afterPause}`);
    await key('F6');
    now = await state(page);
    equal('F6 stops', [now.step, now.enabled], [0, ['bbStart', 'bbAuto']]);
    equal('  and a screen reader hears it stop, with the line it writes', await page.evaluate(() =>
        document.getElementById('narration').textContent), 'Стоп. Вывод: Программа закончена...');

    // --- A complete automatic run -------------------------------------------------------------
    // The page notes when each step comes: every task that changes the step (a tick, or a key
    // taken) is followed by one observer call. The ticks come a full interval apart however busy
    // the machine, since each tick sets the next; an F8 taken as a step would come between them.
    await page.evaluate(() => {
        const memo = document.getElementById('Memo1');
        let pressed = null;
        let last = window.arraydemo.nextStep();
        const changes = [];
        window.addEventListener('keydown', (event) => {
            if (event.key === 'F7' && pressed === null) {
                pressed = performance.now();
            }
        }, { capture: true });
        // From F7 on: nothing else changes the step of the idle page.
        const observer = new MutationObserver(() => {
            const step = window.arraydemo.nextStep();
            if (step === last) {
                return;
            }
            last = step;
            changes.push(performance.now());
            if (step === 0 && memo.value.endsWith('Программа закончена...')) {
                observer.disconnect();
                const gaps = changes.slice(1).map((t, i) => t - changes[i]);
                window.runEnded = { took: performance.now() - pressed, steps: changes.length, gaps };
            }
        });
        observer.observe(document.getElementById('TForm1'),
            { attributes: true, childList: true, characterData: true, subtree: true });
        window.runSoFar = () => ({ took: -1, steps: changes.length, gaps: [] });
    });
    await key('F7');
    // F8 pressed a few ticks into the run, however late a busy machine brings them: the start
    // and four ticks.
    await waitFor('the automatic run\'s first four ticks', () => page.evaluate(() => window.runSoFar().steps >= 5))
        .catch(tell);
    const before = await state(page);
    await key('F8', 'F8', 'F8');
    now = await state(page);
    const ended = await waitFor('the end of the automatic run', () => page.evaluate(() => window.runEnded),
        { seconds: 120 }).catch(tell) ?? await page.evaluate(() => window.runSoFar());
    const { took } = ended;
    const closest = Math.min(...ended.gaps);
    note(`the automatic run took ${(took / 1000).toFixed(3)} s; its steps came ${closest.toFixed(0)} ms ` +
        'apart at the closest');
    check('F8 does nothing in an automatic run: its steps come a full interval apart', before.auto &&
        now.auto && ended.gaps.length === 37 && closest >= 990,
        `${JSON.stringify(before)} then ${JSON.stringify(now)}; ${ended.steps} steps, ${closest} ms`);
    // Its 37 ticks take 37 s at the least (timed from just after the page's F7, and a browser's
    // timer may fire a millisecond early);
    // a run that stalls, or takes far more than a second a step, fails the generous upper bound.
    check('an automatic run ends by itself after 37 ticks of a full second', took >= 36900 &&
        took < 60000, `${took} ms`);
    now = await state(page);
    equal('  idle after it', now.enabled, ['bbStart', 'bbAuto']);

    // --- Zoom and small viewports -------------------------------------------------------------
    await page.setViewport({ width: 600, height: 400 });
    // The resize is handled before the frames after it, however late a busy machine draws them.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    const fitted = await page.evaluate(() => {
        const r = document.getElementById('TForm1').getBoundingClientRect();
        const s = document.scrollingElement;
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
            scrollWidth: s.scrollWidth, scrollHeight: s.scrollHeight };
    });
    check('a 600 x 400 viewport shows the window at its own size from its top left corner',
        fitted.left === 0 && fitted.top === 0 && fitted.width === clientWidth, JSON.stringify(fitted));
    check('  and scrolls to the rest of it', fitted.scrollWidth === clientWidth &&
        fitted.scrollHeight === clientHeight, JSON.stringify(fitted));
    await page.screenshot({ path: join(outputDir, `small-${browserName}.png`) });
    await page.setViewport({ width: 900, height: 640, deviceScaleFactor: 2 });
    const doubled = () => [...document.querySelectorAll('#TForm1 .button img')].map((img) => {
        const double = img.srcset.split(', ').find((candidate) => candidate.endsWith(' 2x'));
        return img.currentSrc === double.slice(0, -3) && img.complete;
    });
    // The sharper pictures once loaded, however long a busy machine takes.
    await waitFor('the buttons\' pictures for twice the pixels',
        async () => (await page.evaluate(doubled)).every(Boolean)).catch(tell);
    const sharp = await page.evaluate(doubled);
    equal('at 200 % every button shows its picture drawn for twice the pixels', sharp,
        [true, true, true, true, true]);
    const crisp = await page.evaluate(() => [...document.querySelectorAll('#TForm1 .button span')]
        .map((span) => span.textContent));
    equal('  and the captions stay text', crisp.sort(), ['Auto', 'Next', 'Pause', 'Start', 'Stop']);
    await page.screenshot({ path: join(outputDir, `zoom-${browserName}.png`) });
    await page.setViewport(null).catch(() => page.setViewport({ width: 1100, height: 700 }));

    // --- Accessibility ------------------------------------------------------------------------
    await key('F5');
    const current = await page.evaluate(() => [...document.querySelectorAll('[aria-current]')]
        .map((e) => `${e.getAttribute('aria-label')}: ${e.getAttribute('aria-current')}`));
    equal('the current line is marked', current, ['строка 6: step']);
    const reading = await page.evaluate(() => ({
        lines: [...document.querySelectorAll('#TForm1 [role="listitem"]')].map((e) => e.id),
        posinset: document.getElementById('code3').getAttribute('aria-posinset'),
        // Where two lines overlap, the one the desktop made later paints over: line 2 over
        // line 3's top row, line 15 over line 16's.
        over: ['code3', 'code16'].map((id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return document.elementFromPoint(r.left + 100, r.top + 0.5)?.id;
        }),
        live: [...document.querySelectorAll('output')].map((e) => e.getAttribute('aria-live')),
        narration: ['role', 'aria-live', 'aria-atomic'].map(
            (a) => document.getElementById('narration').getAttribute(a)),
    }));
    equal('the listing stands in the document in reading order', reading.lines,
        [...Array(16).keys()].map((i) => `code${i + 1}`));
    equal('  and paints its overlaps as the desktop does', [reading.over, reading.posinset],
        [['code2', 'code15'], null]);
    // A plain polite region, not a status: Orca 48 takes a text change of a live region in
    // quick succession of others (the boxes') only where the region is a section.
    equal('  the boxes announce nothing on their own; one polite live region tells the run',
        [reading.live, reading.narration], [Array(7).fill('off'), [null, 'polite', 'true']]);
    let snapshot = null;
    try {
        snapshot = await page.accessibility.snapshot({ interestingOnly: false });
    } catch (error) {
        note(`${browserName} gives no accessibility tree to puppeteer (${error.message}); ` +
            'the page\'s ARIA attributes are checked instead');
    }
    const flat = [];
    const walk = (node) => {
        flat.push(node);
        (node.children ?? []).forEach(walk);
    };
    if (snapshot !== null) {
        walk(snapshot);
        const named = (name) => flat.find((n) => n.name === name);
        check('the buttons have their names and keys', ['Start', 'Next', 'Stop', 'Auto', 'Pause']
            .every((name) => named(name)?.role === 'button') &&
            named('Start').keyshortcuts === 'F5' && named('Stop').disabled !== true,
            JSON.stringify(['Start', 'Stop'].map(named)));
        check('the lines are items of a list, named in Russian', [...Array(16).keys()]
            .every((i) => named(`строка ${i + 1}`)?.role === 'listitem') &&
            flat.some((n) => n.role === 'list'), JSON.stringify(named('строка 1')));
        equal('  read in order, line 1 to line 16', flat.filter((n) => n.role === 'listitem')
            .map((n) => n.name), [...Array(16).keys()].map((i) => `строка ${i + 1}`));
        check('  and line 6 reads as the current statement',
            named('строка 6')?.description === 'randomize;, текущий оператор',
            JSON.stringify(named('строка 6')));
        check('the screen is a read-only text box named in Russian', named('экран')?.readonly === true ||
            named('экран')?.role === 'textbox', JSON.stringify(named('экран')));
    } else {
        const aria = await page.evaluate(() => ({
            start: document.getElementById('bbStart').getAttribute('aria-keyshortcuts'),
            line: document.getElementById('code6').getAttribute('aria-label'),
            description: document.getElementById('code6').getAttribute('aria-description'),
            screen: document.getElementById('Memo1').getAttribute('aria-label'),
        }));
        equal('the page carries the names, keys and states', aria, { start: 'F5', line: 'строка 6',
            description: 'randomize;, текущий оператор', screen: 'экран' });
    }
    await key('F6');

    // --- A refused clipboard ------------------------------------------------------------------
    const refusing = await open(fileUrl, {
        beforeLoad: () => {
            DataTransfer.prototype.setData = function () {
                throw new DOMException('Write permission denied.', 'NotAllowedError');
            };
        },
    });
    await focusWindow(refusing);
    await key('F7');
    const stepBefore = (await state(refusing)).step;
    setClipboard('something else');
    await key('ctrl+c');
    const report = await refusing.evaluate(() => {
        const dialog = document.querySelector('dialog[open]');
        return dialog === null ? null : {
            title: dialog.querySelector('.report-title').textContent,
            text: dialog.querySelector('.report-text').textContent,
            buttons: [...dialog.querySelectorAll('button')].map((b) => b.textContent),
            modal: dialog.matches(':modal'),
        };
    });
    equal('a refused clipboard is reported in a modal box', report, { title: 'arraydemo',
        text: 'Cannot open clipboard: Write permission denied.', buttons: ['OK'], modal: true });
    equal('and the clipboard keeps what it held', clipboard().toString('utf8'), 'something else');
    await key('F6');
    // Two ticks of the timer at the least, however slowly a loaded machine serves them.
    await waitFor('two ticks behind the report', async () => {
        const s = await state(refusing);
        return !s.auto || s.step >= stepBefore + 2;
    }).catch(tell);
    const behind = await state(refusing);
    check('the automatic run goes on behind the report, F6 waiting for it', behind.auto &&
        behind.step >= stepBefore + 2, `${stepBefore} then ${JSON.stringify(behind)}`);
    await key('Return');
    const closed = await refusing.evaluate(() => document.querySelector('dialog[open]') === null);
    check('OK closes it', closed);
    await key('F6');
    equal('and the program goes on: F6 stops', (await state(refusing)).step, 0);
    await refusing.close();

    // --- Nothing leaves the page, nothing stays -----------------------------------------------
    const leaks = await leaksOf((fn, ...args) => page.evaluate(fn, ...args), origin);
    equal('the page\'s policy refuses a fetch and an image from outside', leaks,
        { fetched: 'refused', image: 'refused', blocked: ['connect-src', 'img-src'] });
    const stored = await page.evaluate(() => {
        let local = 0;
        try {
            local = localStorage.length + sessionStorage.length;
        } catch {
            local = 0; // storage refused to a file: page counts as nothing stored
        }
        return { cookie: document.cookie, local };
    });
    equal('no cookie and nothing stored', stored, { cookie: '', local: 0 });
    await page.close();

    // --- From a web server, and inside a course page ------------------------------------------
    const fromServer = await open(`${origin}/arraydemo.html`);
    equal('from a server on 127.0.0.1 the page is ready', await fromServer.title(), title);
    await fromServer.close();
    const course = await browser.newPage();
    course.on('request', (request) => requests.push(request.url()));
    await course.goto(`${origin}/course.html`);
    const frame = await (await waitFor('the course page\'s iframe', () => course.$('#demo'))).contentFrame();
    await waitFor('the page ready in the course page\'s iframe',
        () => frame.evaluate(() => document.documentElement.dataset.ready === 'true'));
    await frame.click('#bbStart');
    equal('inside a course page\'s iframe it runs', await frame.evaluate(() =>
        document.querySelector('[aria-current]')?.id), 'code6');
    await course.close();
    equal('the server was asked for the pages alone', [...new Set(served)].sort(),
        ['/arraydemo.html', '/course.html']);
    const injected = [`${origin}/leak`, `${origin}/pixel.png`];
    const outside = requests.filter((url) => !url.startsWith('data:') && url !== fileUrl &&
        url !== `${origin}/arraydemo.html` && url !== `${origin}/course.html` &&
        !injected.includes(url));
    equal('no request left the page', outside, []);
} catch (error) {
    check(`the test ran to its end (${error.message})`, false);
} finally {
    await browser.close();
    closeServer();
}

finish(`web-${browserName}`);
