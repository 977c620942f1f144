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

// commands: the handler to run for each action's name ("aStart" → the Start command's key
// handler); shortcuts: the desktop's keys of those actions; blocked: true while a modal report
// holds the page, when the keys are consumed but no command acts.
export function installKeys(shortcuts, commands, blocked) {
    const bindings = Object.entries(shortcuts).map(([action, sequence]) => ({
        action,
        ...parse(sequence),
    }));
    window.addEventListener('keydown', (event) => {
        const name = keyName(event);
        const candidates = bindings.filter((b) => b.key === name);
        if (candidates.length === 0) {
            return;
        }
        const altGr = event.getModifierState('AltGraph');
        const match = candidates.find((b) => b.ctrl === event.ctrlKey && b.shift === event.shiftKey &&
            b.alt === event.altKey && b.meta === event.metaKey);
        if (match === undefined && !/^F\d+$/.test(name)) {
            return; // Ctrl+Shift+C and the like: the browser's or the focused element's
        }
        event.preventDefault();
        event.stopPropagation();
        if (match === undefined || altGr || blocked()) {
            return;
        }
        commands[match.action]();
    }, { capture: true });
}
