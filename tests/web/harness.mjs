// What the page's tests share: named checks, counted and closed as the shell tests count them,
// and what the window is, from the program's own description.

let passed = 0;
let failed = 0;
export function check(name, ok, detail = '') {
    if (ok) {
        passed += 1;
        console.log(`PASS  ${name}`);
    } else {
        failed += 1;
        console.log(`FAIL  ${name}${detail === '' ? '' : `\n      ${detail}`}`);
    }
}
export const equal = (name, got, want) =>
    check(name, JSON.stringify(got) === JSON.stringify(want),
        `got ${JSON.stringify(got)}, want ${JSON.stringify(want)}`);
export const note = (text) => console.log(`NOTE  ${text}`);
export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
// The closing line ctest shows, and the status.
export function finish(name) {
    console.log(`${name}: ${passed} passed, ${failed} failed`);
    process.exit(failed === 0 ? 0 : 1);
}

export const title = 'Ввод и вывод одномерного массива, сумма элементов массива';
export const yellow = '255,255,0';
export const white = '255,255,255';
export const orange = '255,194,128';
// Probe points of the client area: the right margin of listing line n, the lower left of each box.
export const tops = [0, -3, 28, 60, 92, 124, 156, 187, 219, 251, 283, 315, 346, 378, 410, 442, 474];
const cellLefts = [0, 6, 92, 179, 265, 352];
export const cellAt = (i) => [360 + 6 + cellLefts[i] + 4, 11 + 30 + 76];
export const xxAt = [360 + 6 + 4 + 4, 157 + 31 + 76];
export const sumAt = [360 + 97 + 4 + 4, 157 + 31 + 76];
export const clientWidth = 811;
export const clientHeight = 562;
// The highlighted listing line of a client area's pixels: 0 for none, -1 when not one yellow and
// the rest white.
export function highlighted(pixel) {
    let found = 0;
    for (let n = 1; n <= 16; n += 1) {
        const colour = pixel(340, tops[n] + 16);
        if (colour === yellow && found === 0) {
            found = n;
        } else if (colour !== white) {
            return -1;
        }
    }
    return found;
}
// The engine's state as the page shows it, read in the page.
export const stateScript = () => ({
    step: window.arraydemo.nextStep(),
    auto: window.arraydemo.isAuto(),
    enabled: ['bbStart', 'bbNext', 'bbStop', 'bbAuto', 'bbPauseAuto']
        .filter((name) => !document.getElementById(name).disabled),
    focus: document.activeElement?.id ?? '',
});

// --- Copying, whatever the learner has selected --------------------------------------------------
// Scripts run in the page. What the learner has: the focus, the selection, the screen's caret,
// and the number of elements, so that none is left behind.
export const heldScript = () => {
    const memo = document.getElementById('Memo1');
    return {
        focus: document.activeElement.id || document.activeElement.tagName,
        selection: document.getSelection().toString(),
        caret: [memo.selectionStart, memo.selectionEnd],
        elements: document.getElementsByTagName('*').length,
    };
};
// What the learner may have when pressing Ctrl+C, and whether that is a selection.
export const selectionCases = [
    ['the focus on the screen, its caret at the end', false, () => {
        const memo = document.getElementById('Memo1');
        memo.focus();
        memo.setSelectionRange(memo.value.length, memo.value.length);
    }],
    ['line 3 of the listing selected by the learner', true, () => {
        document.activeElement.blur();
        document.getSelection().selectAllChildren(document.getElementById('code3'));
    }],
    ['part of line 6 selected backwards', true, () => {
        document.activeElement.blur();
        const text = document.getElementById('code6').firstChild;
        document.getSelection().setBaseAndExtent(text, 8, text, 2);
    }],
    ['nothing selected, nothing focused', false, () => {
        document.activeElement.blur();
        document.getSelection().removeAllRanges();
    }],
];
// The copy command as older WebKit runs it: nothing, and no copy event, unless something is
// selected.
export const copyOnlyOverASelection = () => {
    const command = document.execCommand.bind(document);
    const selected = () => {
        const field = document.activeElement;
        return document.getSelection().toString() !== '' ||
            (typeof field.selectionStart === 'number' && field.selectionEnd > field.selectionStart);
    };
    document.execCommand = (name, ...rest) =>
        (name === 'copy' && !selected() ? false : command(name, ...rest));
};
