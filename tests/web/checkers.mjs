// The page against the web's own checkers that need no browser: the Nu HTML Checker (npm
// vnu-jar, on Debian's Java) over the single file, the site's page and the live page that
// axe.mjs saved; the compatibility linters over the page's own scripts (eslint-plugin-compat)
// and style sheet (stylelint-no-unsupported-browser-features) with the browsers the page says it
// runs in; and the page's weight.
// Usage: node checkers.mjs PAGE SITE_PAGE SERVICE_WORKER [LIVE_PAGE...]

import { spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { check, equal, finish, note } from './harness.mjs';

const [pagePath, sitePagePath, serviceWorker, ...livePages] = process.argv.slice(2);
const require = createRequire(new URL('../../web/package.json', import.meta.url));
const root = new URL('../..', import.meta.url).pathname;

// What the page says it runs in (docs/web.md): Chrome, Edge and their kin 97, Firefox 102,
// Safari 16, and every browser of iPadOS and iOS 16.
const targets = ['chrome >= 97', 'edge >= 97', 'firefox >= 102', 'safari >= 16', 'ios_saf >= 16'];

// The style sheet's findings that are known, and why each is accepted. A finding not named here
// fails the test, and so does a name here that no longer finds anything.
const acceptedStyles = {
    'text-size-adjust': 'Safari reads the -webkit- form beside it; Firefox never resizes a ' +
        'page\'s text when a phone turns',
    'css-touch-action': 'the page asks only for manipulation, which Safari on iOS knows; Safari ' +
        'on a Mac has no touch',
    'css-resize': 'resize: none on the screen; Safari on iOS resizes no text box anyway',
    'css-clip-path': 'only inset(), which every target draws; the partial support is of SVG ' +
        'shapes and url()',
    'css-masks': 'the same clip-path: inset(), counted under masks for Chrome before 120',
};

// --- The Nu HTML Checker ---------------------------------------------------------------------------
// It writes its report to standard error, and exits 1 where it finds an error.
const nu = (files) => {
    // The package's module is the path of its jar.
    const run = spawnSync('/usr/bin/java', ['-jar', require('vnu-jar'), '--format', 'json', '--errors-only',
        ...files.map((f) => resolve(f))], { encoding: 'utf8', maxBuffer: 1 << 26 });
    if (run.status > 1 || !/^\s*\{/.test(run.stderr)) {
        throw new Error(`the Nu HTML Checker did not run (status ${run.status}): ${run.error ?? run.stderr}`);
    }
    return JSON.parse(run.stderr);
};
const nuFiles = [['the single file', pagePath], ['the site\'s page', sitePagePath],
    ...livePages.map((file) => [`the live page (${file.replace(/^.*\//, '')})`, file])];
const report = nu(nuFiles.map(([, file]) => file));
note(`the Nu HTML Checker ${report.version}`);
for (const [what, file] of nuFiles) {
    const errors = report.messages.filter((m) => m.url === `file:${resolve(file)}`);
    check(`the Nu HTML Checker finds no error in ${what}`, errors.length === 0,
        errors.map((m) => `${m.lastLine}: ${m.message}`).join('; '));
}
const other = report.messages.filter((m) => !nuFiles.some(([, file]) => m.url === `file:${resolve(file)}`));
check('  and says nothing of any other file', other.length === 0, JSON.stringify(other));

// --- The compatibility linters -----------------------------------------------------------------------
const { ESLint } = require('eslint');
const compat = require('eslint-plugin-compat');
const eslint = new ESLint({
    cwd: root,
    overrideConfigFile: true,
    overrideConfig: [
        { files: ['**/*.js'], plugins: { compat }, languageOptions: { ecmaVersion: 2022, sourceType: 'module' },
            settings: { browsers: targets }, rules: { 'compat/compat': 'error' } },
        // The classic scripts: the first one, the service worker's registration, emscripten's library.
        { files: ['web/src/gate.js', 'web/src/register.js', 'web/library.js', '**/sw.js'],
            languageOptions: { sourceType: 'script' } },
    ],
});
// The service worker as built: its source holds the build's placeholders.
const scripts = ['errorreport.js', 'gate.js', 'keys.js', 'layout.js', 'main.js', 'register.js', 'views.js']
    .map((f) => `web/src/${f}`).concat('web/library.js', serviceWorker);
const linted = await eslint.lintFiles(scripts.map((f) => resolve(root, f)));
const scriptFindings = linted.flatMap((r) => r.messages.map((m) =>
    `${r.filePath.replace(root, '')}:${m.line}: ${m.message}`));
equal(`eslint-plugin-compat over ${linted.length} scripts, for ${targets.join(', ')}: no finding`,
    scriptFindings, []);

const stylelint = require('stylelint');
const styled = await stylelint.lint({
    files: [resolve(root, 'web/src/page.css')],
    config: {
        plugins: [require.resolve('stylelint-no-unsupported-browser-features')],
        rules: { 'plugin/no-unsupported-browser-features': [true, { browsers: targets, ignorePartialSupport: false }] },
    },
});
const features = new Map();
for (const w of styled.results.flatMap((r) => r.warnings)) {
    const feature = /browser feature "([^"]+)"/.exec(w.text)?.[1] ?? w.text;
    features.set(feature, [...(features.get(feature) ?? []), w.line]);
}
const unknown = [...features].filter(([feature]) => !(feature in acceptedStyles));
check('stylelint-no-unsupported-browser-features over page.css: no finding but those accepted',
    unknown.length === 0, unknown.map(([f, lines]) => `${f} (line ${lines.join(', ')})`).join('; '));
for (const [feature, reason] of Object.entries(acceptedStyles)) {
    check(`  accepted: ${feature} (line ${(features.get(feature) ?? []).join(', ')}): ${reason}`, features.has(feature),
        'no longer found: take it off the list');
}

// --- Within budget ---------------------------------------------------------------------------------------
const page = readFileSync(pagePath);
const packed = gzipSync(page, { level: 9 }).length;
check(`the single file is ${page.length} bytes, ${packed} gzip-compressed: at most 80 KiB`, packed <= 80 * 1024);

finish('web-checkers');
