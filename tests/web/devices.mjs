// The page wherever a learner opens it, in Debian's Chromium or Firefox: on phones and tablets
// (Chromium's device emulation, with touch), in a narrow window, in forced colours (Windows High
// Contrast: Chromium's emulation, Firefox's own setting), and in browsers that cannot run its
// engine, where it says so. Each case reads the page's pixels from the browser's screenshots.
// Usage: node devices.mjs chromium|firefox PAGE SITE_PAGE WORK_DIR

import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { cellAt, check, clientToViewport, clientWidth, contrast, editedCopy, elementBoxesScript, equal, finish, fits,
    highlighted, launchBrowser, litLines, note, phoneFaults, phoneScript, placementScript, quietFor, ringAt, tell,
    tops, upright, waitFor } from './harness.mjs';

const [browserName, pagePath, sitePagePath, workDir] = process.argv.slice(2);
mkdirSync(workDir, { recursive: true });


// --- Pages and what they show --------------------------------------------------------------------
const waitReady = (page) => waitFor(`${page.url()} ready`,
    () => page.evaluate(() => document.documentElement.dataset.ready === 'true'));

async function open(browser, url, { viewport, beforeLoad, ready = true, media } = {}) {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.log(`      page error: ${error.message}`));
    // What the browser's console shows in red: the page's own errors, and Chromium's of its
    // loading (a manifest it cannot read, say), which reach its log, not the page's console.
    page.consoleErrors = [];
    page.on('console', (m) => {
        if (m.type() === 'error') {
            page.consoleErrors.push(m.text());
        }
    });
    if (browserName === 'chromium') {
        const log = await page.createCDPSession();
        log.on('Log.entryAdded', ({ entry }) => {
            if (entry.level === 'error') {
                page.consoleErrors.push(`${entry.source}: ${entry.text}`);
            }
        });
        await log.send('Log.enable');
    }
    if (viewport !== undefined) {
        await page.setViewport(viewport);
    }
    if (media !== undefined) {
        const session = await page.createCDPSession();
        await session.send('Emulation.setEmulatedMedia', { features: media });
    }
    if (beforeLoad !== undefined) {
        await page.evaluateOnNewDocument(beforeLoad);
    }
    await page.goto(url, { waitUntil: 'load' });
    if (ready) {
        await waitReady(page);
    }
    return page;
}

// The viewport's pixels as the browser paints them, addressed in CSS pixels; and the same
// addressed in the window's own client coordinates, wherever and however scaled it stands.
async function shot(page) {
    const png = await page.screenshot({ captureBeyondViewport: false });
    const size = execFileSync('identify', ['-format', '%w %h', 'png:-'], { input: png, encoding: 'utf8' })
        .split(' ').map(Number);
    const rgb = execFileSync('convert', ['png:-', '-depth', '8', 'rgb:-'], { input: png, maxBuffer: 1 << 26 });
    const view = await page.evaluate(() => ({ width: window.innerWidth,
        form: document.getElementById('TForm1') !== null }));
    const ratio = size[0] / view.width;
    const at = (x, y) => {
        const i = (Math.floor(y * ratio) * size[0] + Math.floor(x * ratio)) * 3;
        return [rgb[i], rgb[i + 1], rgb[i + 2]];
    };
    const css = (x, y) => at(x, y).join(',');
    let client = null;
    if (view.form) {
        const where = clientToViewport(await page.evaluate(elementBoxesScript));
        client = (px, py) => css(...where(px + 0.5, py + 0.5));
    }
    return { at, css, client, ratio, size, rgb };
}

// An element's background (the pixel at its probe point) and its text's colour (the pixel inside
// it that stands out most from that background), and the contrast between them.
async function legibility(page, picture, id, probe) {
    // The text's box, inside the element's outline.
    const r = await page.$eval(`#${id}`, (e) => {
        const range = document.createRange();
        range.selectNodeContents(e);
        const t = range.getBoundingClientRect();
        const b = e.getBoundingClientRect();
        return [Math.max(t.left, b.left + 2), Math.max(t.top, b.top + 2), Math.min(t.right, b.right - 2),
            Math.min(t.bottom, b.bottom - 2)];
    });
    const background = picture.client(...probe).split(',').map(Number);
    let text = background;
    let best = 1;
    for (let y = r[1]; y < r[3]; y += 0.5) {
        for (let x = r[0]; x < r[2]; x += 0.5) {
            const c = picture.at(x, y);
            const k = contrast(c, background);
            if (k > best) {
                best = k;
                text = c;
            }
        }
    }
    return { background: background.join(','), text: text.join(','), ratio: best };
}

// --- Where the window stands ---------------------------------------------------------------------
const placement = (page) => page.evaluate(placementScript);
const checkFits = (name, p, width, height) => check(name, fits(p, width, height), JSON.stringify(p));
// A phone upright gets the window arranged for it; a viewport otherwise, on a touch screen, the
// whole window scaled to fit.
async function checkPlaced(name, page, width, height) {
    if (upright(width, height)) {
        const faults = phoneFaults(await page.evaluate(phoneScript), width, height);
        check(`${name}: arranged for the phone, ${width >= 390 && height >= 844 ? 'everything in view, ' : ''}` +
            'texts and buttons large enough', faults.length === 0, faults.join('; '));
    } else {
        checkFits(`${name}: the whole window in view, centred, scaled to fit`, await placement(page), width, height);
    }
}
// A desktop browser shows the window at its own size in CSS px, centred where the viewport is
// larger, from its top left corner and scrolling where it is smaller.
function checkNatural(name, p, width, height) {
    const left = Math.max(0, Math.floor((width - clientWidth) / 2));
    const top = Math.max(0, Math.floor((height - 562) / 2));
    check(name, Math.abs(p.width - clientWidth) < 0.5 && Math.abs(p.height - 562) < 0.5 &&
        Math.abs(p.left - left) < 0.5 && Math.abs(p.top - top) < 0.5 &&
        p.scroll[0] >= Math.min(width, clientWidth) && p.scroll[1] >= Math.min(height, 562) &&
        p.scroll[0] <= Math.max(width, clientWidth + left) && p.scroll[1] <= Math.max(height, 562 + top),
    JSON.stringify(p));
}
// The statement's line and the boxes it marks, all inside the viewport, read in the page.
const markedInView = () => {
    const root = document.documentElement;
    const out = [];
    for (const e of document.querySelectorAll('[aria-current], output[data-colour="yellow"], ' +
        'output[data-colour="lightOrange"]')) {
        const r = e.getBoundingClientRect();
        if (r.top < -0.5 || r.left < -0.5 || r.bottom > root.clientHeight + 0.5 || r.right > root.clientWidth + 0.5) {
            out.push(`${e.id} at ${[r.left, r.top, r.right, r.bottom].map(Math.round)}`);
        }
    }
    return out;
};

// A tap, or a click where there is no touch, on the middle of an element.
async function press(page, id, touch) {
    const [x, y] = await page.$eval(`#${id}`, (e) => {
        const r = e.getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2];
    });
    if (touch) {
        await page.touchscreen.tap(x, y);
    } else {
        await page.mouse.click(x, y);
    }
}
// However slowly a busy machine brings it: the run at the step or past it.
const waitStep = (page, step) => waitFor(`the run at step ${step}`,
    () => page.evaluate((s) => window.arraydemo.nextStep() >= s, step)).catch(tell);

// Start, then Next to the end, by taps: after each the line lit in the pixels, as a manual run
// lights them. What was lit, as far as it went.
async function runByTaps(page, touch) {
    const lit = [];
    for (let i = 0; i < litLines.length; i += 1) {
        const before = await page.evaluate(() => window.arraydemo.nextStep());
        await press(page, i === 0 ? 'bbStart' : 'bbNext', touch);
        await waitFor(`a step after tap ${i + 1}`,
            () => page.evaluate((s) => window.arraydemo.nextStep() !== s, before)).catch(tell);
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
        const { client } = await shot(page);
        lit.push(highlighted(client));
        hidden.push(...(await page.evaluate(markedInView)).map((h) => `after tap ${i + 1}: ${h}`));
        if (lit[i] !== litLines[i]) {
            break;
        }
    }
    return lit;
}
// What runByTaps found out of view.
let hidden = [];

// The frame after the last change, with the buttons' new pictures drawn: every picture of the
// page loaded and decoded (a broken one counts as done), then two frames.
async function settle(page) {
    await waitFor('the page\'s pictures loaded', () => page.evaluate(() => Promise.all([...document.images]
        .map((img) => img.decode().then(() => true, () => img.complete))).then((done) => done.every(Boolean))));
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
}

// After F5 and F8 and at step 5 in forced colours: whether the lit line, the box just written
// and the box just read stand out and read, as [name, ok, detail] each.
async function forcedStates(page, picturesAs) {
    const results = [];
    const plainLine = [340, tops[1] + 16];
    const probeLine = (n) => [340, tops[n] + 16];
    await page.keyboard.press('F5');
    await page.keyboard.press('F8');
    await page.keyboard.press('F8');
    await settle(page);
    let picture = await shot(page);
    const lit = picture.client(...probeLine(8));
    const plain = picture.client(...plainLine);
    const written = picture.client(...cellAt(1));
    const idle = picture.client(...cellAt(2));
    // A box's look: its background, and the second column of pixels inside it, where the frame
    // of a box just read is and an idle box's 1 px outline is not; further in, clear of that frame.
    const frameAt = (i) => [cellAt(i)[0] - 3, cellAt(i)[1]];
    const innerAt = (i) => [cellAt(i)[0] + 6, cellAt(i)[1] - 6];
    const look = (i) => `${picture.client(...innerAt(i))} framed ${picture.client(...frameAt(i))}`;
    const writtenLook = look(1);
    if (picturesAs !== undefined) {
        writeFileSync(join(workDir, `${picturesAs}.png`), await page.screenshot());
    }
    results.push(['the statement\'s line stands out from a plain line', lit !== plain, `${lit} and ${plain}`]);
    results.push(['a box just written stands out from an idle box', written !== idle, `${written} and ${idle}`]);
    const texts = [['the statement\'s line', 'code8', probeLine(8)],
        ['a plain line', 'code1', plainLine], ['the box just written', 'm1', cellAt(1)],
        ['an idle box', 'm2', cellAt(2)]];
    for (const [what, id, probe] of texts) {
        const l = await legibility(page, picture, id, probe);
        results.push([`${what}: its text against its background at least 4.5:1 ` +
            `(${l.ratio.toFixed(1)}:1, ${l.text} on ${l.background})`, l.ratio >= 4.5, '']);
    }
    for (let i = 0; i < 11; i += 1) {
        await page.keyboard.press('F8');
    }
    await settle(page);
    picture = await shot(page);
    // The box just read stands out by its colour or, where the browser forces that away, by its
    // frame: the pixel just outside its box.
    // The second column of pixels inside the box, where its frame is and an idle box's 1 px
    // outline is not.
    const [readLook, idleLook] = [look(1), look(2)];
    results.push(['at step 5 line 10 stands out', picture.client(...probeLine(10)) !== plain &&
        picture.client(...probeLine(8)) === plain, '']);
    results.push(['a box just read stands out from an idle box and from a box just written',
        readLook !== idleLook && readLook !== writtenLook,
        `read ${readLook}, idle ${idleLook}, written ${writtenLook}`]);
    const l = await legibility(page, picture, 'm1', innerAt(1));
    results.push([`the box just read: its text against its background at least 4.5:1 ` +
        `(${l.ratio.toFixed(1)}:1, ${l.text} on ${l.background})`, l.ratio >= 4.5, '']);
    if (picturesAs !== undefined) {
        writeFileSync(join(workDir, `${picturesAs}-read.png`), await page.screenshot());
    }
    return results;
}

const pageUrl = pathToFileURL(resolve(pagePath)).href;
const browser = await launchBrowser(browserName);
const pages = [['the page', resolve(pagePath)], ['the site\'s page', resolve(sitePagePath)]];

try {
    // --- Phones and tablets ------------------------------------------------------------------------
    if (browserName === 'chromium') {
        const devices = [['a small phone', 360, 640, 3], ['a phone', 390, 844, 3],
            ['a large phone', 430, 932, 3], ['a tablet', 768, 1024, 2], ['a large tablet', 820, 1180, 2]];
        for (const [device, w, h, dpr] of devices) {
            for (const [way, width, height] of [['upright', w, h], ['sideways', h, w]]) {
                const name = `${device} ${way} (${width} x ${height})`;
                const viewport = { width, height, deviceScaleFactor: dpr, isMobile: true, hasTouch: true };
                const page = await open(browser, pageUrl, { viewport });
                await checkPlaced(name, page, width, height);
                hidden = [];
                const lit = await runByTaps(page, true);
                equal(`  a whole run by taps, Start then Next, lights its lines`, lit, litLines);
                check('  with the statement\'s line and the boxes it marks in view at every step',
                    hidden.length === 0, hidden.join('; '));
                const end = await page.evaluate(() => ({ step: window.arraydemo.nextStep(),
                    screen: document.getElementById('Memo1').value.split('\n').pop() }));
                equal('  and ends it', end, { step: 0, screen: 'Программа закончена...' });
                // Turned the other way up, the window fits again.
                await page.setViewport({ ...viewport, width: height, height: width });
                // The resize event comes before the next frames.
                await settle(page);
                await checkPlaced('  turned, it', page, height, width);
                await page.close();
            }
        }

        // Auto, Pause and Stop by taps; no tap brings up the keyboard or zooms the page.
        const viewport = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
        const page = await open(browser, pageUrl, { viewport });
        await press(page, 'bbAuto', true);
        const auto = await page.evaluate(() => window.arraydemo.isAuto());
        await waitStep(page, 2);
        await press(page, 'bbPauseAuto', true);
        const paused = await page.evaluate(() => ({ auto: window.arraydemo.isAuto(),
            next: !document.getElementById('bbNext').disabled }));
        // Each step tells its own sentence; two quick taps, as a double tap, are two of them.
        await page.evaluate(() => {
            window.told = 0;
            new MutationObserver(() => { window.told += 1; }).observe(
                document.getElementById('narration'), { childList: true, characterData: true, subtree: true });
        });
        await press(page, 'bbNext', true);
        await press(page, 'bbNext', true);
        // Both told, then a frame more for any third that a double tap might bring.
        await waitFor('the two steps told', () => page.evaluate(() => window.told >= 2)).catch(tell);
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
        const stepped = await page.evaluate(() => window.told);
        await press(page, 'Memo1', true);
        const screenTapped = await page.evaluate(() => {
            const e = document.activeElement;
            return { focus: e.id, readOnly: e.readOnly, inputMode: e.inputMode };
        });
        await press(page, 'bbStop', true);
        const stopped = await page.evaluate(() => window.arraydemo.nextStep());
        check('a phone: a tap on Auto runs by itself, on Pause pauses it', auto && !paused.auto &&
            paused.next, JSON.stringify({ auto, paused }));
        equal('  two quick taps on Next are two steps', stepped, 2);
        equal('  a tap on Stop ends the run', stopped, 0);
        equal('  a tap on the screen calls up no keyboard', screenTapped,
            { focus: 'Memo1', readOnly: true, inputMode: 'none' });
        const p = await placement(page);
        check('  and after the taps the page is at its own scale, not zoomed in', p.zoom === 1 &&
            p.shown[0] === 0 && p.shown[1] === 0, JSON.stringify(p));
        const pinch = await page.evaluate(() => ({
            viewport: document.querySelector('meta[name="viewport"]').content,
            action: getComputedStyle(document.getElementById('TForm1')).touchAction,
        }));
        check('  the learner can still pinch to zoom', !/user-scalable\s*=\s*(no|0)|maximum-scale/
            .test(pinch.viewport) && pinch.action === 'manipulation', JSON.stringify(pinch));
        await page.close();
    } else {
        // No phone emulation here: a narrow window, arranged as a phone's.
        const page = await open(browser, pageUrl, { viewport: { width: 390, height: 844 } });
        await checkPlaced('a narrow window (390 x 844)', page, 390, 844);
        hidden = [];
        const lit = await runByTaps(page, false);
        equal('  a whole run by clicks, Start then Next, lights its lines', lit, litLines);
        check('  with the statement\'s line and the boxes it marks in view at every step',
            hidden.length === 0, hidden.join('; '));
        await page.setViewport({ width: 640, height: 360 });
        // The resize event comes before the next frames.
        await settle(page);
        checkNatural('  made wide, the window at its own size, scrolling', await placement(page), 640, 360);
        await page.close();
    }

    // --- Browser zoom ------------------------------------------------------------------------------
    // Zoom Z as a desktop browser does it, on a laptop's 1366 x 657 viewport: the CSS viewport
    // divided by Z and the device pixel ratio Z. The window is then at least Z times its natural
    // size (811 x 562 device px at 100 %), and the page scrolls to every part of it; the fitting
    // that shrank it as fast as the zoom enlarged it fails the same checks.
    const zoomFaults = async (url) => {
        const faults = [];
        const page = await open(browser, url, { viewport: { width: 1366, height: 657 } });
        for (const zoom of [1, 2, 4]) {
            await page.setViewport({ width: Math.round(1366 / zoom), height: Math.round(657 / zoom),
                deviceScaleFactor: zoom });
            // The resize event comes before the next frames.
            await settle(page);
            const z = await page.evaluate(() => {
                const ratio = window.devicePixelRatio;
                const size = () => {
                    const r = document.getElementById('TForm1').getBoundingClientRect();
                    return [r.left, r.top, r.right, r.bottom];
                };
                window.scrollTo(0, 0);
                const start = size();
                window.scrollTo(1e6, 1e6);
                const end = size();
                window.scrollTo(0, 0);
                const root = document.documentElement;
                return { ratio, device: [(start[2] - start[0]) * ratio, (start[3] - start[1]) * ratio],
                    start, end, viewport: [root.clientWidth, root.clientHeight] };
            });
            const [w, h] = z.viewport;
            const fault = [];
            if (Math.abs(z.ratio - zoom) > 0.01) {
                fault.push(`device pixel ratio ${z.ratio}`);
            }
            if (z.device[0] < clientWidth * zoom - 0.5 || z.device[1] < 562 * zoom - 0.5) {
                fault.push(`the window ${z.device.map((v) => v.toFixed(0)).join(' x ')} device px`);
            }
            if (z.start[0] < -0.5 || z.start[1] < -0.5 || z.end[2] > w + 0.5 || z.end[3] > h + 0.5) {
                fault.push(`not all of it can be scrolled to: ${JSON.stringify(z)}`);
            }
            if (fault.length > 0) {
                faults.push(`at ${zoom * 100} %: ${fault.join(', ')}`);
            }
        }
        await page.close();
        return faults;
    };
    const zoomed = await zoomFaults(pageUrl);
    check('zoom 100, 200 and 400 %: the window at least that many times its size, every part ' +
        'of it scrolled to', zoomed.length === 0, zoomed.join('; '));
    const oldFit = editedCopy(pagePath, join(workDir, 'old-fitting.html'), [['height / data.height) : 1;',
        'height / data.height) : Math.min(1, width / data.width, height / data.height);']]);
    check('  where the window is shrunk to fit instead, the same checks fail',
        (await zoomFaults(oldFit)).length > 0);

    // --- Focus you can see ------------------------------------------------------------------------
    // Where the keyboard focus is, the screen at start, a button after Tab, the window after a run
    // that ended with the focus on Next: each edge of its ring against the same pixels without the
    // focus, at least 2 CSS px thick and at 3:1 or more against what lies on both sides of it.
    const focusRings = async (url, { media, on = browser } = {}) => {
        const page = await open(on, url, { viewport: { width: 1000, height: 700 }, media });
        const rings = {};
        const compare = async (id, focusedPicture) => {
            await page.evaluate(() => document.activeElement.blur());
            await settle(page);
            const plain = await shot(page);
            rings[id] = ringAt(plain, focusedPicture, await page.$eval(`#${id}`, (e) => {
                const r = e.getBoundingClientRect();
                return [r.left, r.top, r.right, r.bottom];
            }));
        };
        await settle(page);
        await compare('Memo1', await shot(page));
        await page.focus('#Memo1');
        await page.keyboard.press('Tab');
        await settle(page);
        const onButton = await page.evaluate(() => document.activeElement.id);
        await compare(onButton, await shot(page));
        // Start, Tab to Next, then Next to the end, when Next disables itself.
        await page.focus('#Memo1');
        await page.keyboard.press('F5');
        await page.keyboard.press('Tab');
        const onNext = await page.evaluate(() => document.activeElement.id);
        for (let i = 1; i < litLines.length; i += 1) {
            await page.keyboard.press('F8');
        }
        await settle(page);
        const focus = await page.evaluate(() => [document.activeElement.id, window.arraydemo.nextStep()]);
        await compare('TForm1', await shot(page));
        await page.close();
        return { rings, onButton, onNext, focus };
    };
    const ringFaults = (f) => {
        const faults = [];
        if (f.onButton !== 'bbStart' || f.onNext !== 'bbNext' || f.focus.join() !== 'TForm1,0') {
            faults.push(`the focus went to ${f.onButton}, ${f.onNext}, ${f.focus}`);
        }
        for (const [id, edges] of Object.entries(f.rings)) {
            for (const [edge, r] of Object.entries(edges)) {
                if (r.thickness < 2 || r.contrast < 3) {
                    faults.push(`${id} ${edge}: ${r.thickness} px, ${r.contrast.toFixed(2)}:1`);
                }
            }
        }
        return faults;
    };
    const describeRings = (f) => Object.entries(f.rings).map(([id, edges]) => `${id} ` +
        Object.values(edges).map((r) => `${r.thickness} px ${r.contrast.toFixed(1)}:1`).join(', ')).join('; ');
    const focused = await focusRings(pageUrl);
    check(`focus: the screen at start, a button and the window each show a ring (${describeRings(focused)})`,
        ringFaults(focused).length === 0, ringFaults(focused).join('; '));
    const noRings = editedCopy(pagePath, join(workDir, 'no-rings.html'), [
        ['outline: 2px solid #0a3d91;', 'outline: none;'], ['border: 3px solid #0a3d91;', 'border: none;']]);
    const unringed = ringFaults(await focusRings(noRings));
    check('  without the rings the same checks fail, on all three', ['Memo1', 'bbStart', 'TForm1']
        .every((id) => unringed.some((f) => f.startsWith(`${id} `))), unringed.join('; '));

    // --- More contrast on request -----------------------------------------------------------------
    // The box captions and the indices at 4.5:1 or more where the learner asks for more contrast;
    // without it the window's silver, pixel for pixel as without the rule.
    const captions = ['Label6', 'Label7', 'Label10', 'Label8', 'Label1', 'Label3', 'Label5'];
    const captionContrast = async (page) => {
        const picture = await shot(page);
        const { boxes } = await page.evaluate(elementBoxesScript);
        const out = {};
        for (const id of captions) {
            // The panel's face just left of the caption.
            const [x, y] = boxes.find((b) => b.name === id).client;
            out[id] = (await legibility(page, picture, id, [x - 2, y + 10])).ratio;
        }
        return out;
    };
    if (browserName === 'chromium') {
        const page = await open(browser, pageUrl, { viewport: { width: 1000, height: 700 },
            media: [{ name: 'prefers-contrast', value: 'more' }] });
        const more = await captionContrast(page);
        check(`more contrast: every caption and index at 4.5:1 or more (${Object.values(more)
            .map((r) => r.toFixed(1)).join(', ')})`, Object.values(more).every((r) => r >= 4.5), JSON.stringify(more));
        await page.close();
    } else {
        note('more contrast: measured in Chromium, whose emulation asks for it');
    }
    {
        const page = await open(browser, pageUrl, { viewport: { width: 1000, height: 700 } });
        const silver = await captionContrast(page);
        note(`without it the captions are the window's silver (${Object.values(silver)
            .map((r) => r.toFixed(2)).join(', ')}:1)`);
        const withRule = await settle(page).then(() => page.screenshot());
        const found = await page.evaluate(() => {
            const sheet = document.styleSheets[0];
            const at = [...sheet.cssRules].findIndex((r) => r.media?.mediaText === '(prefers-contrast: more)');
            if (at >= 0) {
                sheet.deleteRule(at);
            }
            return at >= 0;
        });
        const without = await settle(page).then(() => page.screenshot());
        check('  and the page paints exactly as without the rule for more contrast', found && withRule.equals(without));
        await page.close();
    }

    // --- Forced colours --------------------------------------------------------------------------
    // The states the colours tell, after F5 and F8 (line 8 lit, m[1] just written) and at step 5
    // (line 10 lit, m[1] just read): each differs from a plain line and an idle box, and every
    // text reads against its background. Chromium emulates a light and a dark theme; Firefox
    // overrides the page's colours with its own.
    const forcedMedia = (scheme) => [{ name: 'forced-colors', value: 'active' },
        { name: 'prefers-color-scheme', value: scheme }];
    const themes = browserName === 'chromium'
        ? [['light', { media: forcedMedia('light') }], ['dark', { media: forcedMedia('dark') }]]
        : [['light', { prefs: {} }], ['dark', { prefs: { 'browser.display.use_system_colors': false,
            'browser.display.background_color': '#000000', 'browser.display.foreground_color': '#ffffff' } }]];
    // The page as Firefox 102 to 108 reads it (no Mark, no forced-color-adjust) and as 109 to 112
    // reads it (no forced-color-adjust): those declarations taken out of its style sheet.
    const noAdjust = ['forced-color-adjust: none;', ''];
    const noMark = [['background-color: Mark !important;', ''], ['color: MarkText !important;', '']];
    const olderFirefox = [
        ['as Firefox 102 to 108 reads it', [noAdjust, ...noMark]],
        ['as Firefox 109 to 112 reads it', [noAdjust]],
    ];
    const withoutFallback = [noAdjust, ...noMark, ['background-color: CanvasText !important;', ''],
        ['color: Canvas !important;', ''], ['outline: 6px double CanvasText;', '']];
    for (const [theme, { media, prefs }] of themes) {
        const forcedBrowser = media !== undefined ? browser : await launchBrowser(browserName,
            { prefs: { 'browser.display.document_color_use': 2, ...prefs } });
        const page = await open(forcedBrowser, pageUrl, { viewport: { width: 1000, height: 700 }, media });
        const forced = await page.evaluate(() => matchMedia('(forced-colors: active)').matches);
        check(`forced colours, ${theme} theme: the browser forces its colours`, forced);
        for (const [name, ok, detail] of await forcedStates(page, `forced-${browserName}-${theme}`)) {
            check(`  ${name}`, ok, detail);
        }
        await page.close();
        const rings = await focusRings(pageUrl, { media, on: forcedBrowser });
        check(`  the screen, a button and the window show a ring where the focus is (${describeRings(rings)})`,
            ringFaults(rings).length === 0, ringFaults(rings).join('; '));
        if (browserName === 'firefox') {
            for (const [how, edits] of olderFirefox) {
                const older = await open(forcedBrowser, editedCopy(pagePath, join(workDir, 'older.html'), edits),
                    { viewport: { width: 1000, height: 700 } });
                const failed = (await forcedStates(older)).filter(([, ok]) => !ok);
                check(`  the page ${how}: its line and boxes still stand out and read`, failed.length === 0,
                    failed.map(([name, , detail]) => `${name}: ${detail}`).join('; '));
                await older.close();
            }
            const bare = await open(forcedBrowser, editedCopy(pagePath, join(workDir, 'no-fallback.html'),
                withoutFallback), { viewport: { width: 1000, height: 700 } });
            check('  and without the fallback they do not', (await forcedStates(bare)).some(([, ok]) => !ok));
            await bare.close();
        }
        if (forcedBrowser !== browser) {
            await forcedBrowser.close();
        }
    }

    // Outside forced colours the rules for them change nothing: at each state the page's pixels
    // with those rules and with them taken out of its style sheet.
    const plainPage = await open(browser, pageUrl, { viewport: { width: 1000, height: 700 } });
    const toggle = (on) => plainPage.evaluate((keep) => {
        const sheet = document.styleSheets[0];
        const rules = [...sheet.cssRules];
        const at = rules.findIndex((r) => r.media?.mediaText === '(forced-colors: active)');
        if (keep) {
            if (at < 0 && window.forcedRules !== undefined) {
                sheet.insertRule(window.forcedRules, sheet.cssRules.length);
            }
            return true;
        }
        if (at < 0) {
            return false;
        }
        window.forcedRules = rules[at].cssText;
        sheet.deleteRule(at);
        return true;
    }, on);
    const settled = async () => {
        await settle(plainPage);
        return plainPage.screenshot();
    };
    let same = true;
    let found = true;
    for (const keys of [[], ['F5', 'F8', 'F8'], Array(11).fill('F8'), Array(10).fill('F8')]) {
        for (const k of keys) {
            await plainPage.keyboard.press(k);
        }
        const withRules = await settled();
        found &&= await toggle(false);
        same &&= withRules.equals(await settled());
        await toggle(true);
    }
    check('the page has rules for forced colours', found);
    check('outside forced colours the page paints exactly as without those rules, at start, ' +
        'line 8, step 5 and step 10', same);
    await plainPage.close();

    // --- Where the engine cannot run -----------------------------------------------------------
    // What the page shows: the message, in view and on top, naming the browsers that run it; no
    // window that looks ready.
    const shown = (page) => page.evaluate(() => {
        const message = document.getElementById('unsupported');
        const heading = message.querySelector('h1').getBoundingClientRect();
        const form = document.getElementById('TForm1');
        const r = form?.getBoundingClientRect();
        const top = document.elementFromPoint(heading.x + heading.width / 2, heading.y + heading.height / 2);
        return {
            message: getComputedStyle(message).display !== 'none' && heading.width > 0 &&
                heading.bottom <= window.innerHeight && message.contains(top),
            text: message.innerText,
            window: form !== null && r.width > 0 && getComputedStyle(form).visibility !== 'hidden',
            ready: document.documentElement.dataset.ready ?? null,
        };
    });
    const names = ['Chrome', 'Edge', 'Яндекс Браузер', '97', 'Firefox 102', 'Firefox 115 ESR',
        'Chrome 109', 'Windows 7 и 8.1', 'Safari 16', 'iPadOS 16', 'Windows', 'Linux'];
    const noModules = ['<script type="module">', '<script type="text/x-unknown">'];
    for (const [which, file] of pages) {
        const cases = [
            ['the policy refuses WebAssembly, as browsers that do not know \'wasm-unsafe-eval\' do',
                editedCopy(file, join(workDir, 'no-wasm-policy.html'), [[" 'wasm-unsafe-eval'", '']]), undefined],
            ['there is no WebAssembly', pathToFileURL(file).href, () => { delete window.WebAssembly; }],
            ['module scripts are unknown', editedCopy(file, join(workDir, 'no-modules.html'), [noModules]), () => {
                delete HTMLScriptElement.prototype.noModule;
            }],
            ['the module script never runs', editedCopy(file, join(workDir, 'module-not-run.html'), [noModules]), undefined],
            ['the start throws', pathToFileURL(file).href, () => {
                WebAssembly.instantiate = () => {
                    throw new TypeError('no instantiation here');
                };
            }],
        ];
        for (const [what, url, beforeLoad] of cases) {
            const page = await open(browser, url, { beforeLoad, ready: false,
                viewport: { width: 1000, height: 700 } });
            // The message once it shows, however long a busy machine takes to get there; then
            // half a second in which the page must not show anything it wrongly would.
            await waitFor('the message', () => page.evaluate(() => getComputedStyle(
                document.getElementById('unsupported')).display !== 'none')).catch(tell);
            await quietFor(500);
            const s = await shown(page);
            check(`${which}, where ${what}: the message is in view`, s.message, JSON.stringify(s));
            const missing = names.filter((n) => !s.text.includes(n));
            check('  and names the browsers that run the page, and the programs', missing.length === 0 &&
                s.text.startsWith('Этот браузер не может запустить программу'), missing.join(', '));
            check('  no window stands there as if ready', !s.window && s.ready === null, JSON.stringify(s));
            await page.close();
        }

        // Where it runs, the message is never drawn: not as it is parsed, not in any frame up
        // to a while after the page is ready.
        const page = await open(browser, pathToFileURL(file).href, {
            viewport: { width: 1000, height: 700 },
            beforeLoad: () => {
                window.messageSeen = [];
                const look = (when) => {
                    const message = document.getElementById('unsupported');
                    if (message !== null && getComputedStyle(message).display !== 'none') {
                        window.messageSeen.push(when);
                    }
                };
                new MutationObserver(() => look('parsed')).observe(document,
                    { childList: true, subtree: true });
                let frames = 0;
                const frame = () => {
                    look(`frame ${frames}`);
                    frames += 1;
                    window.framesSeen = frames;
                    requestAnimationFrame(frame);
                };
                requestAnimationFrame(frame);
            },
        });
        // A few frames after the page is ready, however slowly a busy machine draws them.
        await waitFor('five frames drawn', () => page.evaluate(() => window.framesSeen > 5)).catch(tell);
        const seen = await page.evaluate(() => ({ seen: window.messageSeen, frames: window.framesSeen }));
        check(`${which}, where the engine runs: the message is never drawn (${seen.frames} frames)`,
            seen.seen.length === 0 && seen.frames > 5, JSON.stringify(seen));
        const s = await shown(page);
        check('  and the window stands ready', !s.message && s.window && s.ready === 'true',
            JSON.stringify({ ...s, text: undefined }));
        equal('  with no error in the browser\'s console', page.consoleErrors, []);
        await page.close();
    }
    if (browserName === 'chromium') {
        const page = await browser.newPage();
        await page.setJavaScriptEnabled(false);
        await page.goto(pageUrl);
        const off = await page.evaluate(() => ({
            noscript: document.querySelector('.noscript')?.getBoundingClientRect().height > 0,
            message: getComputedStyle(document.getElementById('unsupported')).display,
        }));
        equal('with scripts off only the line that says so stands there', off,
            { noscript: true, message: 'none' });
        await page.close();
    } else {
        note('with scripts off: tested in Chromium only');
    }
} catch (error) {
    check(`the test ran to its end (${error.message})`, false);
} finally {
    await browser.close();
}

finish(`web-devices-${browserName}`);
