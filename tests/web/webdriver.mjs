// A small WebDriver client over plain HTTP (Node's fetch), enough to drive WebKitGTK's
// MiniBrowser through WebKitWebDriver: the driver's process, one session, scripts, keys, taps,
// screenshots and the window's size. No npm package is needed.

import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { createServer } from 'node:net';

import { waitFor as waitUntil } from './harness.mjs';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// WebDriver's codes of the keys the page uses.
export const Keys = {
    F5: '\uE035', F6: '\uE036', F7: '\uE037', F8: '\uE038',
    Control: '\uE009', Shift: '\uE008', Alt: '\uE00A', Meta: '\uE03D', Enter: '\uE007', Tab: '\uE004',
};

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
    // Until it listens, the request fails: not yet.
    try {
        await waitUntil('WebKitWebDriver to take sessions',
            async () => (await (await fetch(`${base}/status`)).json()).value?.ready, { every: 50 });
    } catch (error) {
        child.kill('SIGTERM');
        throw error;
    }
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

// One request to the driver; a WebDriver error becomes an exception with the driver's text.
async function call(base, method, path, body) {
    const response = await fetch(`${base}${path}`, {
        method,
        headers: body === undefined ? {} : { 'Content-Type': 'application/json; charset=utf-8' },
        body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await response.json();
    if (!response.ok || json.value?.error !== undefined) {
        throw new Error(`${method} ${path}: ${json.value?.error}: ${json.value?.message}`);
    }
    return json.value;
}

// MiniBrowser in automation mode; alerts are not left open to block the next command.
const capabilities = {
    capabilities: {
        alwaysMatch: {
            'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
            unhandledPromptBehavior: 'dismiss',
        },
    },
};

export async function newSession(driver) {
    const created = await call(driver.base, 'POST', '/session', capabilities);
    const s = (method, path = '', body = undefined) => call(driver.base, method,
        `/session/${created.sessionId}${path}`, body);
    const perform = (actions) => s('POST', '/actions', { actions });
    return {
        capabilities: created.capabilities,
        end: () => s('DELETE'),
        navigate: (url) => s('POST', '/url', { url }),
        refresh: () => s('POST', '/refresh', {}),
        title: () => s('GET', '/title'),
        // The script is a function body; its arguments come in as `arguments`.
        execute: (script, ...args) => s('POST', '/execute/sync', { script, args }),
        // A function run in the page with the arguments given, as puppeteer's evaluate runs it; a
        // promise it returns is awaited.
        evaluate: (fn, ...args) => s('POST', '/execute/sync',
            { script: `return (${fn}).apply(null, arguments);`, args }),
        setWindowRect: (rect) => s('POST', '/window/rect', rect),
        // Screenshots come as base64 PNG.
        screenshot: async () => Buffer.from(await s('GET', '/screenshot'), 'base64'),
        // A chord as one key input source: every key down in order, then up in reverse.
        keys: (...chord) => perform([{ type: 'key', id: 'keyboard', actions: [
            ...chord.map((value) => ({ type: 'keyDown', value })),
            ...[...chord].reverse().map((value) => ({ type: 'keyUp', value })),
        ] }]),
        // A tap of a touch pointer at a point of the viewport.
        tap: ({ x, y }) => perform([{
            type: 'pointer', id: 'finger', parameters: { pointerType: 'touch' },
            actions: [
                { type: 'pointerMove', duration: 0, origin: 'viewport', x, y },
                { type: 'pointerDown', button: 0 },
                { type: 'pause', duration: 50 },
                { type: 'pointerUp', button: 0 },
            ],
        }]),
    };
}

// Runs a script every `interval` ms until it returns a truthy value, which it returns; at the
// bound (harness.mjs's waitFor, `seconds` if given) an error that names the script. While
// navigating there is no document yet to run in: not yet. With the browser gone there is nothing
// left to wait for: the driver's error at once.
export function waitFor(session, script, { seconds, interval = 25 } = {}) {
    return waitUntil(script, () => session.execute(script),
        { seconds, every: interval, endsOn: (error) => error.message.includes('invalid session id') });
}
