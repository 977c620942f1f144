// A small WebDriver client over plain HTTP (Node's fetch), enough to drive WebKitGTK's
// MiniBrowser through WebKitWebDriver: the driver's process, one session, scripts, actions,
// screenshots and the window's rectangle. No npm package is needed.

import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:net';

export const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// The key of an element reference in the driver's JSON.
const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
// WebDriver's codes of the keys the page uses.
export const Keys = {
    F5: '\uE035', F6: '\uE036', F7: '\uE037', F8: '\uE038',
    Control: '\uE009', Shift: '\uE008', Alt: '\uE00A', Meta: '\uE03D', Tab: '\uE004',
    Enter: '\uE007',
};

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// A port nobody listens on, for the driver.
async function freePort() {
    const server = createServer();
    await new Promise((done) => server.listen(0, '127.0.0.1', done));
    const { port } = server.address();
    await new Promise((done) => server.close(done));
    return port;
}

// The processes started by pid, children first: a browser left behind by a failed run would
// keep its window on the display and take the keyboard from the next one.
function descendants(pid) {
    const parents = new Map();
    for (const entry of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
        try {
            // The parent is the field after the parenthesised command name.
            const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            const parent = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            parents.set(Number(entry), parent);
        } catch {
            // gone meanwhile
        }
    }
    const out = [];
    const walk = (p) => {
        for (const [child, parent] of parents) {
            if (parent === p) {
                walk(child);
                out.push(child);
            }
        }
    };
    walk(pid);
    return out;
}

// Starts WebKitWebDriver on 127.0.0.1 and waits until its status says it takes sessions.
export async function startDriver({ log = null } = {}) {
    const port = await freePort();
    const child = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'],
        { stdio: ['ignore', 'pipe', 'pipe'] });
    // The driver and the browser it starts write their logs here; unread pipes would block them.
    for (const stream of [child.stdout, child.stderr]) {
        stream.on('data', (chunk) => log?.(chunk.toString()));
    }
    const base = `http://127.0.0.1:${port}`;
    for (let i = 0; i < 100; i += 1) {
        try {
            const status = await (await fetch(`${base}/status`)).json();
            if (status.value?.ready) {
                const stop = () => {
                    for (const pid of descendants(child.pid)) {
                        try {
                            process.kill(pid, 'SIGTERM');
                        } catch {
                            // already gone
                        }
                    }
                    child.kill('SIGTERM');
                };
                return { base, child, stop };
            }
        } catch {
            // not listening yet
        }
        await sleep(50);
    }
    child.kill('SIGTERM');
    throw new Error('WebKitWebDriver did not start');
}

// One request to the driver; a WebDriver error becomes an exception with the driver's text.
async function call(base, method, path, body) {
    const response = await fetch(`${base}${path}`, {
        method,
        headers: body === undefined ? {} : { 'Content-Type': 'application/json; charset=utf-8' },
        body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await response.json();
    if (!response.ok || json.value?.error !== undefined) {
        const error = new Error(`${method} ${path}: ${json.value?.error}: ${json.value?.message}`);
        error.webdriver = json.value?.error;
        throw error;
    }
    return json.value;
}

// The capabilities that start MiniBrowser in automation mode; extra arguments are
// MiniBrowser's own (its WebKitSettings, as --javascript-can-access-clipboard=true).
export function capabilities({ args = [] } = {}) {
    return {
        capabilities: {
            alwaysMatch: {
                'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation', ...args] },
                // Alerts are not left open to block the next command.
                unhandledPromptBehavior: 'dismiss',
            },
        },
    };
}

export async function newSession(driver, options = {}) {
    const created = await call(driver.base, 'POST', '/session', capabilities(options));
    const base = `${driver.base}/session/${created.sessionId}`;
    const s = (method, path = '', body = undefined) => call(driver.base, method,
        `/session/${created.sessionId}${path}`, body);
    const session = {
        id: created.sessionId,
        capabilities: created.capabilities,
        base,
        end: () => s('DELETE'),
        navigate: (url) => s('POST', '/url', { url }),
        refresh: () => s('POST', '/refresh', {}),
        title: () => s('GET', '/title'),
        url: () => s('GET', '/url'),
        // The script is a function body; its arguments come in as `arguments`.
        execute: (script, ...args) => s('POST', '/execute/sync', { script, args }),
        // A function run in the page with the arguments given, as puppeteer's evaluate runs it.
        evaluate: (fn, ...args) => s('POST', '/execute/sync',
            { script: `return (${fn}).apply(null, arguments);`, args }),
        // The last argument is the callback that returns the value.
        executeAsync: (script, ...args) => s('POST', '/execute/async', { script, args }),
        setTimeouts: (timeouts) => s('POST', '/timeouts', timeouts),
        windowRect: () => s('GET', '/window/rect'),
        setWindowRect: (rect) => s('POST', '/window/rect', rect),
        find: async (css) => (await s('POST', '/element', { using: 'css selector', value: css }))[ELEMENT],
        click: (element) => s('POST', `/element/${element}/click`, {}),
        rect: (element) => s('GET', `/element/${element}/rect`),
        // Screenshots come as base64 PNG.
        screenshot: async () => Buffer.from(await s('GET', '/screenshot'), 'base64'),
        // Raw action sequences; releaseActions lifts every key and button still held.
        perform: (actions) => s('POST', '/actions', { actions }),
        releaseActions: () => s('DELETE', '/actions'),
        // A chord as one key input source: every key down in order, then up in reverse.
        async keys(...chord) {
            const down = chord.map((value) => ({ type: 'keyDown', value }));
            const up = [...chord].reverse().map((value) => ({ type: 'keyUp', value }));
            await session.perform([{ type: 'key', id: 'keyboard', actions: [...down, ...up] }]);
        },
        // A tap of a touch pointer at a point of the viewport or at an element's centre.
        async tap({ x = 0, y = 0, element = null } = {}) {
            const origin = element === null ? 'viewport' : { [ELEMENT]: element };
            await session.perform([{
                type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' },
                actions: [
                    { type: 'pointerMove', duration: 0, origin, x, y },
                    { type: 'pointerDown', button: 0 },
                    { type: 'pause', duration: 50 },
                    { type: 'pointerUp', button: 0 },
                ],
            }]);
        },
    };
    return session;
}

// Polls a script until it returns a truthy value; the value, or an exception at the deadline.
export async function waitFor(session, script, { timeout = 15000, interval = 25 } = {}) {
    const deadline = Date.now() + timeout;
    let last = null;
    for (;;) {
        // While navigating there is no document yet to run in.
        const value = await session.execute(script).catch((error) => {
            last = error;
            return null;
        });
        if (value) {
            return value;
        }
        if (Date.now() > deadline) {
            throw new Error(`timed out waiting for: ${script}${last === null ? '' : ` (${last.message})`}`);
        }
        await sleep(interval);
    }
}
