// The page's key matching and its report's full stop, row by row, without a browser: the rules
// the desktop's tests hold its own window to.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { bindingsOf, commandFor } from '../../web/src/keys.js';
import { reportText } from '../../web/src/errorreport.js';

// The desktop's actions and keys, as the window exports them.
const bindings = bindingsOf({ aStart: 'F5', AStop: 'F6', aAuto: 'F7', aNext: 'F8', ACopyCode: 'Ctrl+C' });

const press = (key, code, modifiers = {}) => ({
    key, code,
    ctrlKey: false, shiftKey: false, altKey: false, metaKey: false, ...modifiers,
    getModifierState: (name) => name === 'AltGraph' && modifiers.altGr === true,
});

const rows = [
    // name, event, action, consumed
    ['F5', press('F5', 'F5'), 'aStart', true],
    ['F6', press('F6', 'F6'), 'AStop', true],
    ['F7', press('F7', 'F7'), 'aAuto', true],
    ['F8', press('F8', 'F8'), 'aNext', true],
    ['Shift+F8: nothing, kept from the browser', press('F8', 'F8', { shiftKey: true }), null, true],
    ['Ctrl+F8: nothing', press('F8', 'F8', { ctrlKey: true }), null, true],
    ['Shift+F5: nothing, and no reload', press('F5', 'F5', { shiftKey: true }), null, true],
    ['AltGr+F5 (X11): nothing', press('F5', 'F5', { altGr: true }), null, true],
    ['AltGr+F8 (Windows, Ctrl+Alt): nothing', press('F8', 'F8', { ctrlKey: true, altKey: true, altGr: true }), null, true],
    ['Ctrl+C', press('c', 'KeyC', { ctrlKey: true }), 'ACopyCode', true],
    ['Ctrl+C, Caps Lock on', press('C', 'KeyC', { ctrlKey: true }), 'ACopyCode', true],
    ['Ctrl+C on a Cyrillic layout', press('с', 'KeyC', { ctrlKey: true }), 'ACopyCode', true],
    ['Ctrl+C on Dvorak, where C is another key', press('c', 'KeyI', { ctrlKey: true }), 'ACopyCode', true],
    ['Ctrl+J on Dvorak, on the key of C', press('j', 'KeyC', { ctrlKey: true }), null, false],
    ['Ctrl+Shift+C: the browser\'s', press('C', 'KeyC', { ctrlKey: true, shiftKey: true }), null, false],
    ['Cmd+C on a Mac: the browser\'s', press('c', 'KeyC', { metaKey: true }), null, false],
    ['AltGr+C on Windows (Ctrl+Alt)', press('c', 'KeyC', { ctrlKey: true, altKey: true, altGr: true }), null, false],
    ['C alone: the focused element\'s', press('c', 'KeyC'), null, false],
    ['F4: the browser\'s', press('F4', 'F4'), null, false],
    ['Tab', press('Tab', 'Tab'), null, false],
];
for (const [name, event, action, consumed] of rows) {
    test(`key: ${name}`, () => {
        assert.deepEqual(commandFor(bindings, event), { action, consumed });
    });
}

const messages = [
    ['after a letter', 'Out of system resources', 'Out of system resources.'],
    ['after a digit', 'error 5', 'error 5.'],
    ['after a colon', 'Cannot open clipboard:', 'Cannot open clipboard:.'],
    ['after a Cyrillic letter', 'Отказано', 'Отказано.'],
    ['not after a full stop', 'Write permission denied.', 'Write permission denied.'],
    ['not after a closing bracket', 'refused (by policy)', 'refused (by policy)'],
    ['not after an exclamation mark', 'refused!', 'refused!'],
    ['not after a blank', 'refused ', 'refused '],
    ['not after a comma', 'refused,', 'refused,'],
    ['nothing to an empty message', '', ''],
];
for (const [name, message, shown] of messages) {
    test(`report: full stop ${name}`, () => {
        assert.equal(reportText(message), shown);
    });
}
