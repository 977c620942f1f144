// The page's figures in WebKit, Safari's engine (WebKitGTK's MiniBrowser under WebKitWebDriver, on
// the X display of DISPLAY), measured as bench/web.mjs measures them in Chromium: the time from
// navigation to ready, cold (a new browser, whose automation profile starts empty) and warm (the
// same page again), on the page's own clock; and one step's cost, from the key event's time stamp
// to the end of the step with its style and layout, and to the next animation frame. WebDriver
// gives no way to run a script before the page's, so the step is timed from the event's stamp,
// and web.mjs gives Chromium's figure of the same kind beside it.
// Usage: node webkit.mjs PAGE [RUNS]

import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { Keys, newSession, startDriver, waitFor } from '../tests/web/webdriver.mjs';

const [pagePath, runsText] = process.argv.slice(2);
const runs = Number(runsText ?? 20);
const url = pathToFileURL(resolve(pagePath)).href;

const readyMark = "return document.documentElement.dataset.ready === 'true'";
const readyAt = (session) => session.execute(
    "return performance.getEntriesByName('arraydemo-ready')[0].startTime");
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const quantile = (values, q) => {
    const sorted = [...values].sort((a, b) => a - b);
    return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};

const cold = [];
const warm = [];
let steps = [];
let frames = [];
let version = '';
const driver = await startDriver();
try {
    for (let i = 0; i < Math.max(3, Math.floor(runs / 4)); i += 1) {
        const session = await newSession(driver);
        version = `${session.capabilities.browserName} ${session.capabilities.browserVersion}`;
        try {
            await session.navigate(url);
            await waitFor(session, readyMark, { interval: 5 });
            cold.push(await readyAt(session));
            for (let j = 0; j < 4; j += 1) {
                await session.refresh();
                await waitFor(session, readyMark, { interval: 5 });
                warm.push(await readyAt(session));
            }
        } finally {
            await session.end();
        }
    }

    const session = await newSession(driver);
    try {
        await session.navigate(url);
        await waitFor(session, readyMark, { interval: 5 });
        // After the page's own handler, on the window in the capture phase, registered after it.
        await session.evaluate(() => {
            window.stepCosts = [];
            window.frameLatencies = [];
            window.addEventListener('keydown', (event) => {
                if (event.key !== 'F5' && event.key !== 'F8') {
                    return;
                }
                void document.getElementById('TForm1').getBoundingClientRect().width;
                void getComputedStyle(document.getElementById('code6')).backgroundColor;
                window.stepCosts.push(performance.now() - event.timeStamp);
                const pressed = event.timeStamp;
                requestAnimationFrame((frame) => window.frameLatencies.push(frame - pressed));
            }, { capture: true });
        });
        for (let i = 0; i < runs; i += 1) {
            await session.keys(Keys.F5);
            for (let step = 1; step < 38; step += 1) {
                await session.keys(Keys.F8);
            }
        }
        await new Promise((done) => setTimeout(done, 100));
        steps = await session.execute('return window.stepCosts');
        frames = await session.execute('return window.frameLatencies');
    } finally {
        await session.end();
    }
} finally {
    driver.stop();
}

const row = (measure, value) => console.log(`${measure.padEnd(36)} ${value}`);
console.log(`browser: ${version} (WebKitGTK), on an X display; ${steps.length} steps`);
row('navigation to ready, cold, median', `${median(cold).toFixed(1)} ms (${cold.length} starts)`);
row('navigation to ready, warm, median', `${median(warm).toFixed(1)} ms (${warm.length} loads)`);
row('key event to the end of its step', `median ${median(steps).toFixed(3)} ms, p99 ${quantile(steps, 0.99).toFixed(3)} ms`);
row('key press to the next frame', `median ${median(frames).toFixed(1)} ms, p99 ${quantile(frames, 0.99).toFixed(1)} ms`);
