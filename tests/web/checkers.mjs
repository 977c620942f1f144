// The page against the web's own checkers that need no browser: the Nu HTML Checker (npm
// vnu-jar, on Debian's Java) over the single file, the site's page and the live pages that
// axe.mjs saved in WORK_DIR; the compatibility linters over every script the build puts in
// (eslint-plugin-compat) and the style sheet (stylelint-no-unsupported-browser-features) with
// the browsers the page says it runs in; and the page's weight. The scripts are the pages' own,
// as the build lists them in SCRIPT_LIST (web/build-page.mjs), the engine's library and the
// service worker as built.
// Usage: node checkers.mjs PAGE SITE_PAGE SERVICE_WORKER ENGINE_LIBRARY SCRIPT_LIST WORK_DIR

import { spawnSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, relative, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { check, equal, finish, note } from './harness.mjs';

const [pagePath, sitePagePath, serviceWorker, engineLibrary, scriptList, workDir] = process.argv.slice(2);
const livePages = readdirSync(workDir).filter((file) => /^live-.*\.html$/.test(file)).sort()
    .map((file) => join(workDir, file));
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
check(`axe.mjs saved live pages to check (${livePages.length})`, livePages.length > 0);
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
// The classic scripts: the pages' own (the first one, the service worker's registration),
// emscripten's library and the service worker as built (its source holds the build's
// placeholders).
const built = JSON.parse(readFileSync(scriptList, 'utf8'));
const classic = [...built.classic, engineLibrary, serviceWorker].map((f) => resolve(f));
const scripts = [...built.modules.map((f) => resolve(f)), ...classic];
const { ESLint } = require('eslint');
const compat = require('eslint-plugin-compat');
const eslint = new ESLint({
    cwd: root,
    overrideConfigFile: true,
    overrideConfig: [
        { files: ['**/*.js'], plugins: { compat }, languageOptions: { ecmaVersion: 2022, sourceType: 'module' },
            settings: { browsers: targets }, rules: { 'compat/compat': 'error' } },
        { files: classic.map((f) => relative(root, f)), languageOptions: { sourceType: 'script' } },
    ],
});
const linted = await eslint.lintFiles(scripts);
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
