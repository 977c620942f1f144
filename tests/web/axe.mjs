// The page through axe-core (npm, pinned in web/package-lock.json) in Debian's Chromium or
// Firefox, in each state a learner meets: idle, in the middle of a run, at its end, in an
// automatic run, in forced colours, on a phone upright, where the browser cannot run it (the
// message) and with a refused clipboard (the error box). Each state's live page is saved for the
// Nu HTML Checker (checkers.mjs). Usage: node axe.mjs chromium|firefox PAGE WORK_DIR

import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { check, editedCopy, finish, launchBrowser, litLines, note, waitFor } from './harness.mjs';

const [browserName, pagePath, workDir] = process.argv.slice(2);
const require = createRequire(new URL('../../web/package.json', import.meta.url));
const axeSource = readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const axeVersion = require('axe-core/package.json').version;

// What axe may say, and why: the box captions and the array's indices are the window's own
// silver on its grey (1.58:1), as the desktop draws its disabled captions; a learner who asks
// for more contrast gets them dark (devices.mjs measures it). axe reads the page's own colours
// in forced colours too, so the same holds there. Nothing else is accepted.
const captions = ['Label1', 'Label2', 'Label3', 'Label4', 'Label5', 'Label6', 'Label7', 'Label8', 'Label10'];
const accepted = (rule, target) => rule === 'color-contrast' && captions.includes(target.replace(/^#/, ''));

const pageUrl = pathToFileURL(resolve(pagePath)).href;
const forced = [{ name: 'forced-colors', value: 'active' }];
const states = [
    ['idle', {}, async () => {}],
    ['in the middle of a run', {}, async (page) => {
        for (const k of ['F5', 'F8', 'F8', 'F8']) {
            await page.keyboard.press(k);
        }
    }],
    ['at the end of a run, the focus on the window', {}, async (page) => {
        await page.keyboard.press('F5');
        await page.keyboard.press('Tab');
        for (let i = 1; i < litLines.length; i += 1) {
            await page.keyboard.press('F8');
        }
    }],
    ['in an automatic run', {}, async (page) => {
        await page.keyboard.press('F7');
        // A tick has come, however late a busy machine brings it.
        await waitFor('a tick of the automatic run', () => page.evaluate(() => window.arraydemo.nextStep() >= 2));
    }],
    ['in forced colours', { forced: true }, async (page) => {
        for (const k of ['F5', 'F8', 'F8']) {
            await page.keyboard.press(k);
        }
    }],
    ['on a phone upright (390 x 844)', { viewport: { width: 390, height: 844, deviceScaleFactor: 3,
        isMobile: browserName === 'chromium', hasTouch: browserName === 'chromium' } }, async (page) => {
        for (const k of ['F5', 'F8', 'F8']) {
            await page.keyboard.press(k);
        }
    }],
    // The page as a browser without 'wasm-unsafe-eval' reads it: the message in the window's place.
    ['where the browser cannot run it (the message)', { url: editedCopy(pagePath, join(workDir, 'message.html'),
        [[" 'wasm-unsafe-eval'", '']]), ready: false }, async (page) => {
        await waitFor('the message', () => page.evaluate(() => getComputedStyle(
            document.getElementById('unsupported')).display !== 'none'));
    }],
    ['with a refused clipboard (the error box)', {
        beforeLoad: () => {
            DataTransfer.prototype.setData = function () {
                throw new DOMException('Write permission denied.', 'NotAllowedError');
            };
        },
    }, async (page) => {
        await page.keyboard.down('Control');
        await page.keyboard.press('c');
        await page.keyboard.up('Control');
        await waitFor('the error box', () => page.evaluate(() => document.querySelector('dialog[open]') !== null));
    }],
];

const browser = await launchBrowser(browserName);
// Firefox forces its colours by a setting of its own, in a browser of its own.
const forcedBrowser = browserName === 'chromium' ? browser
    : await launchBrowser(browserName, { prefs: { 'browser.display.document_color_use': 2 } });
note(`axe-core ${axeVersion} in ${await browser.version()}`);
try {
    for (const [name, options, act] of states) {
        const page = await (options.forced ? forcedBrowser : browser).newPage();
        await page.setViewport(options.viewport ?? { width: 1000, height: 700 });
        if (options.forced && browserName === 'chromium') {
            const session = await page.createCDPSession();
            await session.send('Emulation.setEmulatedMedia', { features: forced });
        }
        if (options.beforeLoad !== undefined) {
            await page.evaluateOnNewDocument(options.beforeLoad);
        }
        await page.goto(options.url ?? pageUrl, { waitUntil: 'load' });
        if (options.ready !== false) {
            await waitFor(`${name}: the page ready`,
                () => page.evaluate(() => document.documentElement.dataset.ready === 'true'));
        }
        await act(page);
        const state = await page.evaluate(() => ({
            forced: matchMedia('(forced-colors: active)').matches,
            dialog: document.querySelector('dialog[open]') !== null,
            message: getComputedStyle(document.getElementById('unsupported')).display !== 'none',
        }));
        // axe runs as a script of the test's, outside the page's policy.
        await page.evaluate(axeSource);
        const results = await page.evaluate(async () => {
            const r = await window.axe.run(document, { resultTypes: ['violations', 'incomplete'] });
            const nodes = (list) => list.flatMap((rule) => rule.nodes.map((n) => ({ rule: rule.id,
                target: n.target.join(' '), why: [...n.any, ...n.all, ...n.none].map((c) => c.message).join(' ') })));
            return { violations: nodes(r.violations), incomplete: nodes(r.incomplete) };
        });
        const live = join(workDir, `live-${browserName}-${createHash('sha1').update(name).digest('hex').slice(0, 8)}.html`);
        writeFileSync(live, `<!DOCTYPE html>\n${await page.evaluate(() => document.documentElement.outerHTML)}\n`);
        const reached = { forced: !options.forced || state.forced, box: !options.beforeLoad || state.dialog,
            message: (options.ready === false) === state.message };
        check(`${name}: the state reached`, Object.values(reached).every(Boolean), JSON.stringify(state));
        const found = (list) => list.filter((n) => !accepted(n.rule, n.target));
        const known = [...results.violations, ...results.incomplete].filter((n) => accepted(n.rule, n.target));
        check(`${name}${state.forced ? ' (forced)' : ''}${state.dialog ? ' (the box open)' : ''}` +
            `${state.message ? ' (the message)' : ''}: no violation` +
            `${known.length > 0 ? `, but the silver captions' contrast (${known.map((n) => n.target).join(' ')})` : ''}`,
        found(results.violations).length === 0,
        found(results.violations).map((n) => `${n.rule} ${n.target}: ${n.why}`).join('; '));
        check('  and no result left incomplete but those', found(results.incomplete).length === 0,
            found(results.incomplete).map((n) => `${n.rule} ${n.target}: ${n.why}`).join('; '));
        console.log(`      live page: ${live}`);
        await page.close();
    }
} catch (error) {
    check(`the test ran to its end (${error.message})`, false);
} finally {
    if (forcedBrowser !== browser) {
        await forcedBrowser.close();
    }
    await browser.close();
}

finish(`web-axe-${browserName}`);
