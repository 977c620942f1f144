// Puts the page together as one self-contained file: the template with the style sheet, the
// desktop window's facts (their pictures as data: URLs), the engine's script with its
// WebAssembly inside, the front end's modules and the font, and a Content-Security-Policy that
// allows the page nothing from outside itself: its own inline scripts and styles by hash, the
// compilation of its WebAssembly, data: images and fonts. The WebAssembly rides in an inert
// data block, as base64.
//
// Usage: node build-page.mjs OUTPUT SOURCE_DIR WINDOW_DATA_DIR ENGINE_JS FONT_WOFF2 VERSION ENGINE_WASM
//        [SITE_PAGE [SCRIPT_LIST]]
//
// With SITE_PAGE it also writes the same page for the installable site (build-site.mjs): it links
// the site's manifest and registers its service worker, and its policy allows those two from the
// page's own origin.
//
// SCRIPT_LIST gets the source files of the scripts the pages carry, as JSON: the modules in the
// order the module script has them, and the classic scripts. The linters read it
// (tests/web/checkers.mjs), so that they check whatever the build puts in.
//
// The modules are plain ES modules that import each other by file name; they become one module
// script in the order of their imports, each import checked against what its module exports.

import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';

// Debian's acorn (a dependency of its emscripten), from where Debian keeps node's modules.
const acorn = createRequire('/usr/share/nodejs/')('acorn');

const [output, sourceDir, dataDir, engineJs, fontFile, version, engineWasm, sitePage, scriptList] =
    process.argv.slice(2);
if (engineWasm === undefined) {
    console.error('usage: node build-page.mjs OUTPUT SOURCE_DIR WINDOW_DATA_DIR ENGINE_JS FONT_WOFF2 VERSION ENGINE_WASM [SITE_PAGE [SCRIPT_LIST]]');
    process.exit(2);
}

const read = (path) => readFileSync(path, 'utf8');
const dataUrl = (type, path) => `data:${type};base64,${readFileSync(path).toString('base64')}`;
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// The modules, from main.js down, each after the modules it imports.
const modules = [];
const seen = new Set();
function addModule(file, importer) {
    if (seen.has(file)) {
        return;
    }
    seen.add(file);
    const text = read(join(sourceDir, file));
    const imports = [...text.matchAll(/^import\s*\{([^}]*)\}\s*from\s*'\.\/([\w-]+\.js)';\s*$/gm)];
    for (const [, , dependency] of imports) {
        addModule(dependency, file);
    }
    const exported = new Set([...text.matchAll(/^export\s+(?:async\s+)?(?:function|const|let|class)\s+(\w+)/gm)]
        .map((m) => m[1]));
    modules.push({ file, text, imports, exported, importer });
}
addModule('main.js');
const byFile = new Map(modules.map((m) => [m.file, m]));
let script = '';
for (const m of modules) {
    for (const [, names, dependency] of m.imports) {
        for (const name of names.split(',').map((n) => n.trim()).filter(Boolean)) {
            if (!byFile.get(dependency).exported.has(name)) {
                console.error(`build-page: ${m.file} imports ${name}, which ${dependency} does not export`);
                process.exit(1);
            }
        }
    }
    const body = m.text
        .replace(/^import\s*\{[^}]*\}\s*from\s*'[^']*';\s*$/gm, '')
        .replace(/^export\s+/gm, '');
    if (/^\s*(import|export)\b/m.test(body)) {
        console.error(`build-page: ${m.file} has an import or export of a form this page does not take`);
        process.exit(1);
    }
    script += `${body}\n`;
}

// The module without its comments and indentation, token for token as written: each gap
// between two tokens becomes one line break where it held one, else one space where it held
// any, so that no two tokens run together and no line ends where none did.
function compact(source) {
    let out = '';
    let end = 0;
    for (const token of acorn.tokenizer(source, { ecmaVersion: 2022, sourceType: 'module' })) {
        const gap = source.slice(end, token.start);
        out += gap.includes('\n') ? '\n' : gap === '' ? '' : ' ';
        out += source.slice(token.start, token.end);
        end = token.end;
    }
    return `${out}\n`;
}
script = compact(script);

// The window's facts, with the pictures inside.
const data = JSON.parse(read(join(dataDir, 'window.json')));
for (const element of data.elements) {
    if (element.picture === undefined) {
        continue;
    }
    for (const byRatio of Object.values(element.picture)) {
        for (const [ratio, file] of Object.entries(byRatio)) {
            byRatio[ratio] = dataUrl('image/png', join(dataDir, file));
        }
    }
}
// Inside a script element the text may not close it.
const dataText = JSON.stringify(data).replace(/</g, '\\u003c');

const style = read(join(sourceDir, 'page.css')).replace('@FONT@', dataUrl('font/woff2', fontFile));
const engine = read(engineJs);
const description = 'Учебная программа: по шагам выполняет на глазах у ученика программу, которая ' +
    'заполняет массив из пяти элементов случайными числами, выводит его и сумму его элементов.';
const noscript = 'Эта страница работает только с JavaScript. This page needs JavaScript.';
// With scripts off the line above says it all: the message for browsers that cannot run the
// engine does not stand beside it.
const noscriptStyle = '.unsupported { display: none; }';
// The classic scripts: the first one, in the page's head, hides that message where the engine
// can run; the site's page adds the one that links its manifest and registers its worker, both
// from its own origin.
const classic = { gate: 'gate.js', register: 'register.js' };
const gate = read(join(sourceDir, classic.gate));
const notice = [
    `arraydemo ${version}.`,
    'The window\'s texts are drawn in Wine\'s Tahoma (a subset, as WOFF2), named "Arraydemo Sans" here:',
    'Copyright (c) 2004 Larry Snyder, based on Bitstream Vera Sans, Copyright (c) 2003 Bitstream, Inc.',
    'It is free software under the GNU Lesser General Public License, version 2.1 or later;',
    'its source is Wine\'s fonts/tahoma.sfd (https://gitlab.winehq.org/wine/wine), as shipped in',
    'Debian\'s wine source package (fonts-wine).',
].join('\n');

const register = read(join(sourceDir, classic.register));
const policy = (site) => [
    "default-src 'none'",
    `script-src ${hash(gate)} ${hash(engine)} ${hash(script)}${site ? ` ${hash(register)}` : ''} 'wasm-unsafe-eval'`,
    `style-src ${hash(style)} ${hash(noscriptStyle)}`,
    // The browser loads the manifest's icons under the page's img-src.
    `img-src data:${site ? " 'self'" : ''}`,
    'font-src data:',
    ...(site ? ["manifest-src 'self'", "worker-src 'self'"] : []),
    "base-uri 'none'",
    "form-action 'none'",
].join('; ');

const fill = (template, values) => template.replace(/@([A-Z]+)@/g, (whole, key) => {
    if (!(key in values)) {
        throw new Error(`build-page: the template asks for ${key}`);
    }
    return values[key];
});
const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
const page = (site) => fill(read(join(sourceDir, 'page.html')), {
    CSP: policy(site),
    VERSION: version,
    TITLE: escape(data.title),
    DESCRIPTION: escape(description),
    ICON: dataUrl('image/png', join(dataDir, 'icon.png')),
    STYLE: style,
    GATE: gate,
    NOSCRIPT: noscript,
    NOSCRIPTSTYLE: noscriptStyle,
    NOTICE: notice.replace(/--/g, '- -'),
    DATA: dataText,
    ENGINE: engine,
    WASM: readFileSync(engineWasm).toString('base64'),
    MAIN: script,
    REGISTER: site ? `\n<script>${register}</script>` : '',
});
writeFileSync(output, page(false));
if (sitePage !== undefined) {
    writeFileSync(sitePage, page(true));
}
if (scriptList !== undefined) {
    const sources = (files) => files.map((file) => resolve(sourceDir, file));
    writeFileSync(scriptList, `${JSON.stringify({ modules: sources(modules.map((m) => m.file)),
        classic: sources(Object.values(classic)) }, null, 4)}\n`);
}
