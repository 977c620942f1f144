// The window's keyboard commands in the page. They belong to the whole page, as the desktop's
// belong to the whole window: F5 to F8 and Ctrl+C act wherever the focus is, with exactly their
// modifiers and never while AltGr is held, and a matching key goes no further, so the browser
// neither copies a selection nor reloads, moves the focus or offers caret browsing. The browser
// gets no F5 to F8 with other modifiers either (Shift+F5 would reload the page in the middle of a
// run), though they act on nothing, as on the desktop. Auto-repeated presses are not filtered:
// each repeat is one more command.

// "F5" or "Ctrl+C", as the desktop's actions name their keys.
function parse(sequence) {
    const parts = sequence.split('+');
    const key = parts.pop();
    return {
        key,
        ctrl: parts.includes('Ctrl'),
        shift: parts.includes('Shift'),
        alt: parts.includes('Alt'),
        meta: parts.includes('Meta'),
    };
}

// The key of an event as the desktop names it: a function key by its name, a letter by the
// letter in the Latin layout, so that Ctrl+C is found on a Cyrillic layout too.
function keyName(event) {
    if (/^F\d+$/.test(event.key)) {
        return event.key;
    }
    if (/^[a-z]$/i.test(event.key)) {
        return event.key.toUpperCase();
    }
    const latin = /^Key([A-Z])$/.exec(event.code);
    return latin ? latin[1] : event.key;
}

// The desktop's keys of its actions ({ aStart: 'F5', ACopyCode: 'Ctrl+C', ... }), parsed.
export function bindingsOf(shortcuts) {
    return Object.entries(shortcuts).map(([action, sequence]) => ({ action, ...parse(sequence) }));
}

// What a key press does: the action it runs (null for none), and whether it goes no further.
// A function key of the commands goes no further whatever its modifiers; a letter only when it
// matches exactly.
export function commandFor(bindings, event) {
    const name = keyName(event);
    const candidates = bindings.filter((b) => b.key === name);
    if (candidates.length === 0) {
        return { action: null, consumed: false };
    }
    const match = candidates.find((b) => b.ctrl === event.ctrlKey && b.shift === event.shiftKey &&
        b.alt === event.altKey && b.meta === event.metaKey);
    const altGr = event.getModifierState('AltGraph');
    return {
        action: match === undefined || altGr ? null : match.action,
        consumed: match !== undefined || /^F\d+$/.test(name),
    };
}

// commands: the handler to run for each action's name ("aStart" → the Start command's key
// handler); shortcuts: the desktop's keys of those actions; blocked: true while a modal report
// holds the page, when the keys are consumed but no command acts.
export function installKeys(shortcuts, commands, blocked) {
    const bindings = bindingsOf(shortcuts);
    window.addEventListener('keydown', (event) => {
        const { action, consumed } = commandFor(bindings, event);
        if (!consumed) {
            return; // Ctrl+Shift+C and the like: the browser's or the focused element's
        }
        event.preventDefault();
        event.stopPropagation();
        if (action !== null && !blocked()) {
            commands[action]();
        }
    }, { capture: true });
}
