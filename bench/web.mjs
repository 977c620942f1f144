// The page's figures in headless Chromium: its weight, raw and gzip, part by part; the time from
// navigation to ready for F5, cold (a new browser profile) and warm (the same page again); and
// one step's cost: from the key press to the end of the step with its style and layout, and to
// the next animation frame; and the step from the key event's time stamp, as bench/webkit.mjs
// has it in WebKit. Prints one table against the goals.
// Usage: node web.mjs PAGE [RUNS]

import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '../web/package.json'));
const puppeteer = require('puppeteer-core');

const [pagePath, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 20);
const page = resolve(pagePath);
const url = pathToFileURL(page).href;

// --- Weight ------------------------------------------------------------------------------------
const html = readFileSync(page, 'utf8');
const gz = (text) => gzipSync(Buffer.from(text), { level: 9 }).length;
const parts = {
    'WebAssembly (base64)': /<script type="application\/wasm"[^>]*>([^<]*)<\/script>/.exec(html)[1],
    'engine script': /<script>([\s\S]*?)<\/script>/.exec(html)[1],
    'front end': /<script type="module">([\s\S]*?)<\/script>/.exec(html)[1],
    'window facts and pictures': /<script type="application\/json"[^>]*>([\s\S]*?)<\/script>/.exec(html)[1],
    'style and font': /<style>([\s\S]*?)<\/style>/.exec(html)[1],
};
const total = { raw: Buffer.byteLength(html), gzip: gz(html) };

// --- Time to ready --------------------------------------------------------------------------------
const args = ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-features=Translate'];
const launch = (profile) => puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true,
    args: [...args, `--user-data-dir=${profile}`] });
const ready = (tab) => tab.evaluate(() => performance.getEntriesByName('arraydemo-ready')[0].startTime);
const waitReady = (tab) => tab.waitForFunction(() => document.documentElement.dataset.ready === 'true');
const median = (values) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
};
const quantile = (values, q) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

const cold = [];
const warm = [];
for (let i = 0; i < Math.max(3, Math.floor(runs / 4)); i += 1) {
    const profile = mkdtempSync(join(tmpdir(), 'arraydemo-bench-'));
    const browser = await launch(profile);
    const tab = await browser.newPage();
    await tab.goto(url);
    await waitReady(tab);
    cold.push(await ready(tab));
    for (let j = 0; j < 4; j += 1) {
        await tab.reload();
        await waitReady(tab);
        warm.push(await ready(tab));
    }
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
}

// --- One step ---------------------------------------------------------------------------------------
const profile = mkdtempSync(join(tmpdir(), 'arraydemo-bench-'));
const browser = await launch(profile);
const tab = await browser.newPage();
// Around the page's own handler, which runs the step: one listener before it, registered before
// the page's, and one after it (all on the window, in the capture phase, which the page's
// handler ends); the second forces the style and layout the step caused, then waits for the
// next frame.
await tab.evaluateOnNewDocument(() => {
    window.stepCosts = [];
    window.stampCosts = [];
    window.frameLatencies = [];
    let started = 0;
    const watched = (event) => event.key === 'F5' || event.key === 'F8';
    window.addEventListener('keydown', (event) => {
        if (watched(event)) {
            started = performance.now();
        }
    }, { capture: true });
    window.addEventListener('DOMContentLoaded', () => {
        window.addEventListener('keydown', (event) => {
            if (!watched(event)) {
                return;
            }
            void document.getElementById('TForm1').getBoundingClientRect().width;
            void getComputedStyle(document.getElementById('code6')).backgroundColor;
            window.stepCosts.push(performance.now() - started);
            // As WebKit's figure is taken, where no listener comes before the page's.
            window.stampCosts.push(performance.now() - event.timeStamp);
            const pressed = event.timeStamp;
            requestAnimationFrame((frame) => window.frameLatencies.push(frame - pressed));
        }, { capture: true });
    });
});
await tab.goto(url);
await waitReady(tab);
for (let i = 0; i < runs; i += 1) {
    await tab.keyboard.press('F5');
    for (let step = 1; step < 38; step += 1) {
        await tab.keyboard.press('F8');
    }
}
await new Promise((done) => setTimeout(done, 100));
const steps = await tab.evaluate(() => window.stepCosts);
const frames = await tab.evaluate(() => window.frameLatencies);
const stamps = await tab.evaluate(() => window.stampCosts);
// A page that is not cross-origin isolated reads the clock in coarse steps.
const resolution = await tab.evaluate(() => {
    let finest = Infinity;
    let last = performance.now();
    for (let i = 0; i < 100000; i += 1) {
        const now = performance.now();
        if (now > last) {
            finest = Math.min(finest, now - last);
            last = now;
        }
    }
    return finest;
});
const version = await browser.version();
await browser.close();
rmSync(profile, { recursive: true, force: true });

// --- The table --------------------------------------------------------------------------------------
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
const row = (measure, value, goal, verdict) =>
    console.log(`${measure.padEnd(36)} ${value.padEnd(46)} ${goal.padEnd(22)} ${verdict}`);
const verdict = (ok) => (ok ? 'met' : 'MISSED');
console.log(`browser: ${version}, headless; ${steps.length} steps; the page's clock reads in steps of ${resolution.toFixed(3)} ms`);
row('measure', 'arraydemo.html', 'goal', 'verdict');
row('weight', `${kb(total.raw)} raw, ${kb(total.gzip)} gzip`, '<= 80 KB gzip', verdict(total.gzip <= 80 * 1024));
for (const [name, text] of Object.entries(parts)) {
    row(`  ${name}`, `${kb(Buffer.byteLength(text))} raw, ${kb(gz(text))} gzip`, '', '');
}
row('navigation to ready, cold, median', `${median(cold).toFixed(1)} ms (${cold.length} starts)`, '', '');
row('navigation to ready, warm, median', `${median(warm).toFixed(1)} ms (${warm.length} loads)`, '<= 150 ms', verdict(median(warm) <= 150));
row('step with its style and layout', `median ${median(steps).toFixed(3)} ms, p99 ${quantile(steps, 0.99).toFixed(3)} ms`, 'p99 <= 2 ms', verdict(quantile(steps, 0.99) <= 2));
row('key event to the end of its step', `median ${median(stamps).toFixed(3)} ms, p99 ${quantile(stamps, 0.99).toFixed(3)} ms`, '', '');
row('key press to the next frame', `median ${median(frames).toFixed(1)} ms, p99 ${quantile(frames, 0.99).toFixed(1)} ms`, '', '');
