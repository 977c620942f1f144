// The page wherever a learner opens it, in Debian's Chromium or Firefox: on phones and tablets
// (Chromium's device emulation, with touch), in a narrow window, in forced colours (Windows High
// Contrast: Chromium's emulation, Firefox's own setting), and in browsers that cannot run its
// engine, where it says so. Each case reads the page's pixels from the browser's screenshots.
// Usage: node devices.mjs chromium|firefox PAGE SITE_PAGE WORK_DIR

import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { cellAt, check, clientWidth, equal, finish, fits, highlighted, launchBrowser, litLines, note,
    placementScript, sleep, tops } from './harness.mjs';

const [browserName, pagePath, sitePagePath, workDir] = process.argv.slice(2);
mkdirSync(workDir, { recursive: true });


// --- Pages and what they show --------------------------------------------------------------------
const waitReady = (page) => page.waitForFunction(
    () => document.documentElement.dataset.ready === 'true', { timeout: 15000 });

async function open(browser, url, { viewport, beforeLoad, ready = true, media } = {}) {
    const page = await browser.newPage();
    page.on('pageerror', (error) => console.log(`      page error: ${error.message}`));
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
    const view = await page.evaluate(() => {
        const r = document.getElementById('TForm1')?.getBoundingClientRect();
        return { width: window.innerWidth, box: r === undefined ? null : [r.x, r.y, r.width] };
    });
    const ratio = size[0] / view.width;
    const at = (x, y) => {
        const i = (Math.floor(y * ratio) * size[0] + Math.floor(x * ratio)) * 3;
        return [rgb[i], rgb[i + 1], rgb[i + 2]];
    };
    const css = (x, y) => at(x, y).join(',');
    let client = null;
    if (view.box !== null) {
        const [left, top, width] = view.box;
        const scale = width / clientWidth;
        client = (px, py) => css(left + (px + 0.5) * scale, top + (py + 0.5) * scale);
    }
    return { at, css, client, ratio };
}

// --- Contrast, as WCAG defines it ------------------------------------------------------------------
const luminance = ([r, g, b]) => {
    const lin = (c) => {
        const s = c / 255;
        return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
};
const contrast = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
};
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
const waitStep = (page, step) => page.waitForFunction((s) => window.arraydemo.nextStep() === s,
    { timeout: 3000 }, step).then(() => true, () => false);

// Start, then Next to the end, by taps: after each the line lit in the pixels, as a manual run
// lights them. What was lit, as far as it went.
async function runByTaps(page, touch) {
    const lit = [];
    for (let i = 0; i < litLines.length; i += 1) {
        const before = await page.evaluate(() => window.arraydemo.nextStep());
        await press(page, i === 0 ? 'bbStart' : 'bbNext', touch);
        await page.waitForFunction((s) => window.arraydemo.nextStep() !== s, { timeout: 3000 }, before)
            .catch(() => {});
        await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
        const { client } = await shot(page);
        lit.push(highlighted(client));
        if (lit[i] !== litLines[i]) {
            break;
        }
    }
    return lit;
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
                checkFits(`${name}: the whole window in view, centred, scaled to fit`,
                    await placement(page), width, height);
                const lit = await runByTaps(page, true);
                equal(`  a whole run by taps, Start then Next, lights its lines`, lit, litLines);
                const end = await page.evaluate(() => ({ step: window.arraydemo.nextStep(),
                    screen: document.getElementById('Memo1').value.split('\n').pop() }));
                equal('  and ends it', end, { step: 0, screen: 'Программа закончена...' });
                // Turned the other way up, the window fits again.
                await page.setViewport({ ...viewport, width: height, height: width });
                await sleep(300);
                checkFits('  turned, it refits', await placement(page), height, width);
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
        await sleep(100);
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
        // No phone emulation here: a narrow window.
        const page = await open(browser, pageUrl, { viewport: { width: 360, height: 640 } });
        checkFits('a narrow window (360 x 640): the whole window in view, centred, scaled to fit',
            await placement(page), 360, 640);
        const lit = await runByTaps(page, false);
        equal('  a whole run by clicks, Start then Next, lights its lines', lit, litLines);
        await page.setViewport({ width: 640, height: 360 });
        await sleep(300);
        checkFits('  made wide, it refits', await placement(page), 640, 360);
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
    for (const [theme, { media, prefs }] of themes) {
        const forcedBrowser = media !== undefined ? browser : await launchBrowser(browserName,
            { prefs: { 'browser.display.document_color_use': 2, ...prefs } });
        const page = await open(forcedBrowser, pageUrl, { viewport: { width: 1000, height: 700 }, media });
        const forced = await page.evaluate(() => matchMedia('(forced-colors: active)').matches);
        check(`forced colours, ${theme} theme: the browser forces its colours`, forced);
        const plainLine = [340, tops[1] + 16];
        const probeLine = (n) => [340, tops[n] + 16];
        await page.keyboard.press('F5');
        await page.keyboard.press('F8');
        await page.keyboard.press('F8');
        let picture = await shot(page);
        const lit = picture.client(...probeLine(8));
        const plain = picture.client(...plainLine);
        const written = picture.client(...cellAt(1));
        const idle = picture.client(...cellAt(2));
        writeFileSync(join(workDir, `forced-${browserName}-${theme.replace(/\W/g, '')}.png`),
            await page.screenshot());
        check('  the statement\'s line stands out from a plain line', lit !== plain, `${lit} and ${plain}`);
        check('  a box just written stands out from an idle box', written !== idle, `${written} and ${idle}`);
        const texts = [['the statement\'s line', 'code8', probeLine(8)],
            ['a plain line', 'code1', plainLine], ['the box just written', 'm1', cellAt(1)],
            ['an idle box', 'm2', cellAt(2)]];
        for (const [what, id, probe] of texts) {
            const l = await legibility(page, picture, id, probe);
            check(`  ${what}: its text against its background at least 4.5:1 ` +
                `(${l.ratio.toFixed(1)}:1, ${l.text} on ${l.background})`, l.ratio >= 4.5);
        }
        for (let i = 0; i < 11; i += 1) {
            await page.keyboard.press('F8');
        }
        picture = await shot(page);
        const read = picture.client(...cellAt(1));
        check('  at step 5 line 10 stands out', picture.client(...probeLine(10)) !== plain &&
            picture.client(...probeLine(8)) === plain);
        check('  a box just read stands out from an idle box and from a box just written',
            read !== picture.client(...cellAt(2)) && read !== written && read !== plain,
            `read ${read}, idle ${picture.client(...cellAt(2))}, written ${written}`);
        const l = await legibility(page, picture, 'm1', cellAt(1));
        check(`  the box just read: its text against its background at least 4.5:1 ` +
            `(${l.ratio.toFixed(1)}:1, ${l.text} on ${l.background})`, l.ratio >= 4.5);
        writeFileSync(join(workDir, `forced-${browserName}-${theme.replace(/\W/g, '')}-read.png`),
            await page.screenshot());
        await page.close();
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
        // The buttons' new pictures drawn, and the frame after it.
        await sleep(300);
        await plainPage.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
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
    const copyOf = (file, name, change) => {
        const path = join(workDir, name);
        const text = readFileSync(file, 'utf8');
        const changed = change(text);
        if (changed === text) {
            throw new Error(`${name}: the page has nothing to change`);
        }
        writeFileSync(path, changed);
        return pathToFileURL(path).href;
    };
    const noModules = (text) => text.replace('<script type="module">', '<script type="text/x-unknown">');
    for (const [which, file] of pages) {
        const cases = [
            ['the policy refuses WebAssembly, as browsers that do not know \'wasm-unsafe-eval\' do',
                copyOf(file, 'no-wasm-policy.html', (t) => t.replace(/ 'wasm-unsafe-eval'/g, '')), undefined],
            ['there is no WebAssembly', pathToFileURL(file).href, () => { delete window.WebAssembly; }],
            ['module scripts are unknown', copyOf(file, 'no-modules.html', noModules), () => {
                delete HTMLScriptElement.prototype.noModule;
            }],
            ['the module script never runs', copyOf(file, 'module-not-run.html', noModules), undefined],
            ['the start throws', pathToFileURL(file).href, () => {
                WebAssembly.instantiate = () => {
                    throw new TypeError('no instantiation here');
                };
            }],
        ];
        for (const [what, url, beforeLoad] of cases) {
            const page = await open(browser, url, { beforeLoad, ready: false,
                viewport: { width: 1000, height: 700 } });
            await sleep(500);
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
        await sleep(500);
        const seen = await page.evaluate(() => ({ seen: window.messageSeen, frames: window.framesSeen }));
        check(`${which}, where the engine runs: the message is never drawn (${seen.frames} frames)`,
            seen.seen.length === 0 && seen.frames > 5, JSON.stringify(seen));
        const s = await shown(page);
        check('  and the window stands ready', !s.message && s.window && s.ready === 'true',
            JSON.stringify({ ...s, text: undefined }));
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
