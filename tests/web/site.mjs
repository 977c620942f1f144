// Drives the installable site in Debian's Chromium or Firefox, served from a path below the root
// of a server on 127.0.0.1 that the test starts and stops: its manifest and icons, its service
// worker, a whole run offline, and a rebuilt site with another version taking over the cache.
// Usage: node site.mjs chromium|firefox SITE_DIR WINDOW_DATA_DIR WORK_DIR

import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

import { check, equal, finish, launchBrowser, leaksOf, tell, title, waitFor } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));

const [browserName, siteArg, dataDir, workDir] = process.argv.slice(2);
const siteDir = resolve(siteArg);

// --- What the site is, from the program's own description ----------------------------------------
const siteFiles = ['index.html', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png',
    'icon-maskable-512.png'];

// --- A static server on 127.0.0.1 that can be stopped and started again on the same port ---------
// The site stands below the root, as on a school's host; a copy of the same build stands beside it.
const mounts = new Map([['/school/arraydemo/', siteDir], ['/copy/', siteDir]]);
const types = { '.html': 'text/html; charset=utf-8', '.webmanifest': 'application/manifest+json',
    '.png': 'image/png', '.js': 'text/javascript' };
const served = [];
function serve(request, response) {
    served.push(request.url);
    const path = new URL(request.url, 'http://host').pathname;
    for (const [prefix, dir] of mounts) {
        const file = path === prefix ? 'index.html' : path.slice(prefix.length);
        if (path.startsWith(prefix) && /^[\w.-]+$/.test(file)) {
            try {
                const body = readFileSync(join(dir, file));
                response.writeHead(200, { 'Content-Type': types[extname(file)] });
                response.end(body);
                return;
            } catch {
                break;
            }
        }
    }
    if (path === '/probe.html') {
        // A page of the test's own, without the site's policy, to look at the icons in.
        response.writeHead(200, { 'Content-Type': types['.html'] });
        response.end('<!DOCTYPE html><title>Probe</title><link rel="icon" href="data:,">');
        return;
    }
    response.writeHead(404);
    response.end();
}
let server = null;
let port = 0;
async function startServer() {
    server = createServer(serve);
    await new Promise((done) => server.listen(port, '127.0.0.1', done));
    port = server.address().port;
}
async function stopServer() {
    await new Promise((done) => {
        server.close(done);
        server.closeAllConnections();
    });
}
await startServer();
const origin = `http://127.0.0.1:${port}`;
const base = `${origin}/school/arraydemo/`;
const reachable = () => fetch(base).then(() => true, () => false);

// --- The browser ----------------------------------------------------------------------------------
const browser = await launchBrowser(browserName);

const pageErrors = [];
// Whether the page gets ready for F5: it does not where the browser shows its own error page.
const ready = (page) => waitFor(`${page.url()} ready`,
    () => page.evaluate(() => document.documentElement.dataset.ready === 'true')).then(() => true, (error) => {
    tell(error);
    return false;
});
async function open(url, { waitReady = true } = {}) {
    const page = await browser.newPage();
    page.on('pageerror', (error) => pageErrors.push(`${url}: ${error.message}`));
    await page.goto(url);
    if (waitReady && !(await ready(page))) {
        throw new Error(`${url} never got ready`);
    }
    return page;
}
async function reload(page) {
    await page.reload().catch(() => {});
    return ready(page);
}
const generator = (page) =>
    page.evaluate(() => document.querySelector('meta[name="generator"]').content);
// The page's worker once it controls the page, or null.
const controller = (page) => waitFor(`a service worker controlling ${page.url()}`, () => page.evaluate(() =>
    navigator.serviceWorker.ready.then(async (registration) => {
        if (navigator.serviceWorker.controller === null) {
            await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange',
                done, { once: true }));
        }
        const active = registration.active;
        if (active.state !== 'activated') {
            await new Promise((done) => active.addEventListener('statechange', done, { once: true }));
        }
        return { state: active.state, scope: registration.scope,
            script: navigator.serviceWorker.controller.scriptURL };
    }))).catch(tell);
// Every cache of the origin, with the addresses each holds.
const caches = (page) => page.evaluate(async () => {
    const out = {};
    for (const key of await window.caches.keys()) {
        const cache = await window.caches.open(key);
        out[key] = (await cache.keys()).map((request) => request.url);
    }
    return out;
});
const ownCaches = (all, scope) => Object.keys(all).filter((key) => key.startsWith(`arraydemo ${scope} `));

// A whole manual run: Start, then Next until the program ends; what the screen shows then.
async function wholeRun(page) {
    await page.click('#bbStart');
    let presses = 0;
    while (presses < 100 && await page.evaluate(() => window.arraydemo.nextStep()) !== 0) {
        await page.click('#bbNext');
        presses += 1;
    }
    const lines = (await page.evaluate(() => document.getElementById('Memo1').value)).split('\n');
    const values = (lines[0] ?? '').trim().split(/ +/).map(Number);
    return { presses, lines, values };
}
function checkRun(what, run) {
    check(`${what}: Start and 37 presses of Next run the program to its end`, run.presses === 37,
        `${run.presses} presses`);
    check('  the screen holds the values, the sum and the end', run.lines.length === 3 &&
        /^( {4}[2-5]){5}$/.test(run.lines[0]) && run.lines[2] === 'Программа закончена...',
        JSON.stringify(run.lines));
    equal('  the sum line adds them up', run.lines[1],
        `Сумма = ${run.values.reduce((a, b) => a + b, 0)}`);
}

const hex = (rgb) => `#${rgb.match(/\d+/g).slice(0, 3)
    .map((n) => Number(n).toString(16).padStart(2, '0')).join('')}`;

try {
    // --- Opened from the server ------------------------------------------------------------------
    const page = await open(base);
    equal('the site opens at its folder\'s address, titled as the window', await page.title(), title);
    const version = (await generator(page)).replace(/^arraydemo /, '');
    const worker = await controller(page);
    equal('its service worker activates and controls the page', worker,
        { state: 'activated', scope: base, script: `${base}sw.js` });
    let all = await caches(page);
    const own = ownCaches(all, base);
    const firstCache = own[0];
    check('one cache, named for the site\'s address and this build\'s version and contents',
        own.length === 1 && new RegExp(`^arraydemo ${base} ${version.replace(/\./g, '\\.')}-[0-9a-f]{16}$`)
            .test(firstCache), JSON.stringify(Object.keys(all)));
    equal('  holding every file of the site', (all[firstCache] ?? []).sort(),
        siteFiles.map((file) => `${base}${file}`).sort());

    // The manifest, against what the page shows and the program's own description.
    const manifest = await (await fetch(`${base}manifest.webmanifest`)).json();
    const look = await page.evaluate(() => ({
        face: getComputedStyle(document.getElementById('TForm1')).backgroundColor,
        around: getComputedStyle(document.body).backgroundColor,
        link: document.querySelector('link[rel="manifest"]')?.href,
    }));
    equal('the page links the manifest beside it', look.link, `${base}manifest.webmanifest`);
    for (const [field, want] of [['name', title], ['short_name', 'Array demo'], ['lang', 'ru'],
        ['start_url', './'], ['scope', './'], ['display', 'standalone'],
        ['theme_color', hex(look.face)], ['background_color', hex(look.around)]]) {
        equal(`the manifest's ${field}`, manifest[field], want);
    }
    equal('  its icons: 192 and 512 pixels for any use, 512 maskable, all PNG',
        manifest.icons.map((icon) => [icon.sizes, icon.purpose, icon.type]),
        [['192x192', 'any', 'image/png'], ['512x512', 'any', 'image/png'],
            ['512x512', 'maskable', 'image/png']]);

    // The icons as the browser decodes them: their real sizes; the desktop's picture, which the
    // page's tab shows at 32 pixels; the maskable one opaque, its picture inside the safe circle.
    const tabIcon = await page.evaluate(() => document.querySelector('link[rel="icon"]').href);
    const probe = await open(`${origin}/probe.html`, { waitReady: false });
    const icons = await probe.evaluate(async (list, tabIcon) => {
        const pixels = (bitmap, size, ground) => {
            const canvas = new OffscreenCanvas(size, size);
            const context = canvas.getContext('2d');
            if (ground !== undefined) {
                context.fillStyle = ground;
                context.fillRect(0, 0, size, size);
            }
            context.imageSmoothingQuality = 'high';
            context.drawImage(bitmap, 0, 0, size, size);
            return context.getImageData(0, 0, size, size).data;
        };
        const load = async (url) => createImageBitmap(await (await fetch(url)).blob());
        const tab = pixels(await load(tabIcon), 32, 'white');
        const out = [];
        for (const icon of list) {
            const response = await fetch(icon.src);
            const bytes = new Uint8Array(await response.clone().arrayBuffer());
            const bitmap = await createImageBitmap(await response.blob());
            const size = bitmap.width;
            const all = pixels(bitmap, size);
            // The mean difference from the tab's icon, per channel, once drawn at 32 pixels.
            const small = pixels(bitmap, 32, 'white');
            let difference = 0;
            for (let i = 0; i < small.length; i += 1) {
                difference += Math.abs(small[i] - tab[i]);
            }
            let opaque = 0;
            let outsideOff = 0;
            let insideOff = 0;
            for (let y = 0; y < size; y += 1) {
                for (let x = 0; x < size; x += 1) {
                    const at = (y * size + x) * 4;
                    opaque += all[at + 3] === 255 ? 1 : 0;
                    const same = [0, 1, 2, 3].every((c) => all[at + c] === all[c]);
                    const r = Math.hypot(x + 0.5 - size / 2, y + 0.5 - size / 2);
                    if (r > size * 0.4) {
                        outsideOff += same ? 0 : 1;
                    } else {
                        insideOff += same ? 0 : 1;
                    }
                }
            }
            out.push({ png: [...bytes.slice(1, 4)].map((c) => String.fromCharCode(c)).join(''),
                size: [bitmap.width, bitmap.height], opaque: opaque / (size * size),
                difference: difference / small.length, outsideOff, insideOff });
        }
        return out;
    }, manifest.icons.map((icon) => ({ src: new URL(icon.src, `${base}manifest.webmanifest`).href })),
    tabIcon);
    await probe.close();
    equal('the icons are PNG of 192, 512 and 512 pixels', icons.map((icon) => [icon.png, icon.size]),
        [['PNG', [192, 192]], ['PNG', [512, 512]], ['PNG', [512, 512]]]);
    console.log(`      mean difference from the tab's icon at 32 px: ${icons.map((icon) =>
        icon.difference.toFixed(1)).join(', ')} of 255`);
    // The browsers' scaling differs from Qt's drawing at 32 pixels by a few levels; the same
    // picture at another size or place (the maskable one on its ground) differs by about 35.
    check('  the two for any use are the tab\'s icon, drawn larger: a picture on clear ground',
        icons.slice(0, 2).every((icon) => icon.difference < 12 && icon.opaque > 0.3 &&
            icon.opaque < 0.9), JSON.stringify(icons.slice(0, 2)));
    check('  the maskable one is opaque, its picture inside the central circle of 80 %',
        icons[2].opaque === 1 && icons[2].outsideOff === 0 && icons[2].insideOff > 512 * 512 / 10,
        JSON.stringify(icons[2]));

    if (browserName === 'chromium') {
        const cdp = await page.createCDPSession();
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        equal('Chromium finds the site installable', installabilityErrors, []);
        const { url, errors } = await cdp.send('Page.getAppManifest');
        equal('  and reads its manifest without error', [url, errors],
            [`${base}manifest.webmanifest`, []]);
        const { primaryIcon } = await cdp.send('Page.getManifestIcons');
        check('  with an icon to install it under', typeof primaryIcon === 'string' &&
            primaryIcon.length > 0);
        await cdp.detach();
    }

    // Nothing leaves the page: another origin, localhost, is refused by the page's policy.
    const leaks = await leaksOf((fn, ...args) => page.evaluate(fn, ...args), `http://localhost:${port}`);
    equal('the site\'s policy refuses a fetch and an image from outside', leaks,
        { fetched: 'refused', image: 'refused', blocked: ['connect-src', 'img-src'] });

    // The copy of the same build at another path keeps a cache of its own.
    const copy = await open(`${origin}/copy/`);
    equal('a copy at another path has a worker of its own', (await controller(copy))?.scope,
        `${origin}/copy/`);
    await copy.close();
    await page.evaluate(() => window.caches.open('another site').then(() => true));

    // --- Offline -----------------------------------------------------------------------------
    await stopServer();
    check('the server is stopped', !(await reachable()));
    check('offline, a reload shows the working page', await reload(page) &&
        await page.title() === title);
    checkRun('offline', await wholeRun(page));

    // --- A new build --------------------------------------------------------------------------
    // The same site rebuilt with another version, from the site's page with its marker changed.
    const next = `${version}-next`;
    const index = readFileSync(join(siteDir, 'index.html'), 'utf8');
    check('the site\'s page carries its version', index.includes(`content="arraydemo ${version}"`));
    rmSync(workDir, { recursive: true, force: true });
    mkdirSync(workDir, { recursive: true });
    const nextPage = join(workDir, 'page-next.html');
    writeFileSync(nextPage, index.replaceAll(`arraydemo ${version}`, `arraydemo ${next}`));
    execFileSync('node', [join(here, '../../web/build-site.mjs'), join(workDir, 'site-next'), nextPage,
        dataDir, join(here, '../../web/src/sw.js'), next, 'Array demo'], { stdio: 'inherit' });
    mounts.set('/school/arraydemo/', join(workDir, 'site-next'));
    await startServer();
    await reload(page);
    equal('online again, a reload first shows the cached build', await generator(page),
        `arraydemo ${version}`);
    // The reload made the browser check the worker; the new one takes over by itself.
    const replaced = await waitFor('the new build\'s cache in place of the old', async () => {
        const keys = ownCaches(await caches(page), base);
        return keys.length === 1 && keys[0] !== firstCache ? keys : null;
    }).catch(tell);
    check('the new build\'s worker replaces the old cache with its own', replaced !== null &&
        replaced[0].startsWith(`arraydemo ${base} ${next}-`), JSON.stringify(Object.keys(
        await caches(page))));
    all = await caches(page);
    check('  and leaves the caches of the copy and of another site',
        ownCaches(all, `${origin}/copy/`).length === 1 && 'another site' in all,
        JSON.stringify(Object.keys(all)));
    await reload(page);
    equal('  the next reload shows the new build', await generator(page), `arraydemo ${next}`);
    await stopServer();
    equal('  and so does one offline', await reload(page) && await generator(page),
        `arraydemo ${next}`);
    checkRun('the new build offline', await wholeRun(page));
    await page.close();

    // --- From disk, where no worker can be registered ------------------------------------------
    const fromDisk = await open(pathToFileURL(join(siteDir, 'index.html')).href);
    await fromDisk.click('#bbStart');
    equal('opened from disk the site\'s page works without its worker',
        await fromDisk.evaluate(() => document.querySelector('[aria-current]')?.id), 'code6');
    await fromDisk.close();

    const siteRequests = new Set(['/school/arraydemo/', '/copy/'].flatMap((prefix) =>
        ['', 'sw.js', ...siteFiles].map((file) => `${prefix}${file}`)).concat('/probe.html'));
    const strange = served.filter((url) => !siteRequests.has(url));
    equal('the server was asked for the site\'s files alone', strange, []);
    // Firefox reports the refusals of the requests the test made as errors of the page.
    const injected = [`http://localhost:${port}/leak`, `http://localhost:${port}/pixel.png`];
    equal('no page error', pageErrors.filter((text) => !injected.some((url) =>
        text.startsWith(`${base}: Content-Security-Policy`) && text.includes(` at ${url} `))), []);
} catch (error) {
    check(`the test ran to its end (${error.message})`, false);
} finally {
    await browser.close();
    if (server.listening) {
        await stopServer();
    }
}

finish(`site-${browserName}`);
