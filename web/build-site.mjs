// Puts the page together as an installable site, a folder for any static HTTPS host at any path:
// the page as index.html, its web app manifest, the application icon at the sizes an installed
// app is shown at (drawn by the desktop's own code, as arraydemo-windowdata writes them) and the
// service worker that keeps the site for offline use. The worker's cache is named for the build:
// the version and a hash of every other file, so that a rebuild with any other content is a new
// cache, which replaces the old one.
//
// Usage: node build-site.mjs SITE_DIR SITE_PAGE WINDOW_DATA_DIR SERVICE_WORKER VERSION SHORT_NAME
//
// SITE_PAGE is the page that build-page.mjs makes for the site; SERVICE_WORKER the worker's
// source, whose @BUILD@ and @FILES@ are filled here; SHORT_NAME the name under the app's icon,
// the one the Windows installers give the program.

import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [siteDir, sitePage, dataDir, serviceWorker, version, shortName] = process.argv.slice(2);
if (shortName === undefined) {
    console.error('usage: node build-site.mjs SITE_DIR SITE_PAGE WINDOW_DATA_DIR SERVICE_WORKER VERSION SHORT_NAME');
    process.exit(2);
}

const data = JSON.parse(readFileSync(join(dataDir, 'window.json'), 'utf8'));
const icons = [
    { file: 'icon-192.png', sizes: '192x192', purpose: 'any' },
    { file: 'icon-512.png', sizes: '512x512', purpose: 'any' },
    { file: 'icon-maskable-512.png', sizes: '512x512', purpose: 'maskable' },
];
// Relative addresses throughout, so that the site works wherever it is put.
const manifest = {
    name: data.title,
    short_name: shortName,
    lang: 'ru',
    start_url: './',
    scope: './',
    display: 'standalone',
    // The app's title bar in the window's face; the splash and the page around the window white.
    theme_color: data.background,
    background_color: data.colours.white,
    icons: icons.map(({ file, sizes, purpose }) => ({ src: file, sizes, type: 'image/png', purpose })),
};

rmSync(siteDir, { recursive: true, force: true });
mkdirSync(siteDir, { recursive: true });
copyFileSync(sitePage, join(siteDir, 'index.html'));
writeFileSync(join(siteDir, 'manifest.webmanifest'), `${JSON.stringify(manifest, null, 4)}\n`);
for (const { file } of icons) {
    copyFileSync(join(dataDir, file), join(siteDir, file));
}

// The worker itself is not in its list: the browser keeps it and checks it for a new build.
const files = ['index.html', 'manifest.webmanifest', ...icons.map((icon) => icon.file)];
const digest = createHash('sha256');
for (const file of files) {
    digest.update(`${file}\0`).update(readFileSync(join(siteDir, file))).update('\0');
}
const build = `${version}-${digest.digest('hex').slice(0, 16)}`;
const worker = readFileSync(serviceWorker, 'utf8')
    .replace('@BUILD@', build)
    .replace('@FILES@', JSON.stringify(files));
if (/@[A-Z]+@/.test(worker)) {
    console.error('build-site: the service worker asks for a value this script does not fill');
    process.exit(1);
}
writeFileSync(join(siteDir, 'sw.js'), worker);
