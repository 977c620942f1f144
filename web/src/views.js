// The page's window and the browser's side of the engine's interfaces. buildWindow lays out the
// desktop window's elements from the facts the desktop exported (geometry, fonts, colours,
// captions, accessible texts, tab order); makeViews carries out on them what the engine asks of
// a label, a button, the timer, the clipboard and the screen.

// The engine's colour roles, in the order of its enum.
const kColourRoles = ['yellow', 'white', 'lightOrange', 'idle'];
const kYellow = 0;
const kLightOrange = 2;

// A line of the listing, an item of its list.
const line = (element) => element.getAttribute('role') === 'listitem';

function place(element, facts) {
    element.style.left = `${facts.x}px`;
    element.style.top = `${facts.y}px`;
    element.style.width = `${facts.width}px`;
    element.style.height = `${facts.height}px`;
}

// The family is the page's own face, which page.css names for every element.
function setFont(element, font, lineHeight) {
    element.style.fontSize = `${font.pixelSize}px`;
    element.style.fontWeight = font.bold ? '700' : '400';
    element.style.lineHeight = `${lineHeight ?? font.height}px`;
}

// A picture of the desktop's at each device pixel ratio, as an image set.
function pictureSet(byRatio) {
    return Object.entries(byRatio)
        .map(([ratio, url]) => `${url} ${ratio}x`)
        .join(', ');
}

function panel(facts) {
    const element = document.createElement('div');
    element.className = 'panel';
    element.style.backgroundColor = facts.background;
    // The bevel as the desktop draws it, inside the panel's box, under its children.
    element.style.boxShadow = `inset 1px 1px 0 ${facts.frameTopLeft}, ` +
        `inset -1px -1px 0 ${facts.frameBottomRight}`;
    return element;
}

function label(facts, box) {
    box.classList.add('label');
    box.textContent = facts.text;
    box.style.color = facts.color;
    box.style.backgroundColor = facts.background ?? 'transparent';
    box.style.justifyContent = { left: 'flex-start', center: 'center', right: 'flex-end' }[facts.align.h];
    box.style.alignItems = { top: 'flex-start', middle: 'center', bottom: 'flex-end' }[facts.align.v];
    box.style.textAlign = facts.align.h;
    setFont(box, facts.font);
    return box;
}

function screen(facts) {
    const memo = document.createElement('textarea');
    memo.className = 'screen';
    memo.readOnly = true;
    // A tap on the screen calls up no on-screen keyboard.
    memo.inputMode = 'none';
    memo.spellcheck = false;
    memo.value = facts.text;
    memo.style.color = facts.color;
    memo.style.backgroundColor = facts.background;
    memo.style.borderColor = `${facts.frameTopLeft} ${facts.frameBottomRight} ` +
        `${facts.frameBottomRight} ${facts.frameTopLeft}`;
    setFont(memo, facts.font, facts.font.lineSpacing);
    return memo;
}

function button(facts) {
    const element = document.createElement('button');
    element.type = 'button';
    element.className = 'button';
    const picture = document.createElement('img');
    picture.alt = '';
    picture.width = facts.pictureSize;
    picture.height = facts.pictureSize;
    const caption = document.createElement('span');
    caption.textContent = facts.text;
    element.append(picture, caption);
    setFont(element, facts.font);
    // The desktop names each button's key in its description; Pause has none.
    const description = facts.accessibleDescription;
    if (description !== undefined) {
        element.setAttribute('aria-description', description);
        if (/^F\d+$/.test(description)) {
            element.setAttribute('aria-keyshortcuts', description);
        }
    }
    return element;
}

// Lays out the window in the page: every element of the desktop window at its place, painted in
// the desktop's creation order (which decides where overlapping lines paint over each other), the
// tab stops in the desktop's tab order, and the listing's lines in the order they are read.
export function buildWindow(data, host) {
    const form = document.createElement('div');
    form.id = data.name;
    form.className = 'window';
    form.tabIndex = -1;
    // When a button disables itself the focus comes here: a screen reader then says the
    // window's name, not all of its text.
    form.setAttribute('role', 'group');
    form.setAttribute('aria-label', data.title);
    form.style.width = `${data.width}px`;
    form.style.height = `${data.height}px`;
    form.style.backgroundColor = data.background;
    form.style.color = data.color;
    setFont(form, data.font);

    const byName = new Map([[data.name, form]]);
    const facts = new Map();
    const tabStops = [];
    let listing = null;
    data.elements.forEach((e, created) => {
        let element;
        if (e.kind === 'panel') {
            element = panel(e);
        } else if (e.kind === 'label') {
            // The display elements carry meaning: the listing's lines are items of a list, the
            // boxes the outputs of the program's variables, which the narration speaks for.
            const listed = e.accessibleName !== undefined && e.name.startsWith('code');
            const tag = e.accessibleName === undefined || listed ? 'div' : 'output';
            element = label(e, document.createElement(tag));
            if (listed) {
                element.setAttribute('role', 'listitem');
            } else if (tag === 'output') {
                element.setAttribute('aria-live', 'off');
            } else {
                // The captions that name the boxes and the array's indices.
                element.classList.add('caption');
            }
        } else if (e.kind === 'screen') {
            element = screen(e);
        } else if (e.kind === 'button') {
            element = button(e);
        } else {
            return;
        }
        element.id = e.name;
        element.classList.add('element');
        // Later elements paint over earlier ones, whatever their order in the document.
        element.style.zIndex = String(created);
        if (e.accessibleName !== undefined) {
            element.setAttribute('aria-label', e.accessibleName);
        }
        place(element, e);
        if (!byName.has(e.parent)) {
            throw new Error(`${e.name}: no parent ${e.parent}`);
        }
        byName.set(e.name, element);
        facts.set(e.name, e);
        if (data.tabOrder.includes(e.name)) {
            tabStops.push(e);
        } else {
            byName.get(e.parent).append(element);
        }
        if (line(element)) {
            listing = byName.get(e.parent);
            listing.setAttribute('role', 'list');
        }
    });
    // The lines in the order of their numbers, as a screen reader reads a list.
    if (listing !== null) {
        const number = (li) => Number(li.id.replace(/^code/, ''));
        const lines = [...listing.children].filter(line)
            .sort((a, b) => number(a) - number(b));
        listing.append(...lines);
    }
    // The tab stops after the other elements of their parents, in the tab order; none of them
    // has children of the layout, and none overlaps another element.
    tabStops.sort((a, b) => data.tabOrder.indexOf(a.name) - data.tabOrder.indexOf(b.name));
    for (const e of tabStops) {
        byName.get(e.parent).append(byName.get(e.name));
    }
    host.append(form);
    return { form, byName, facts };
}

// The views the engine's calls reach (library.js), on the window's elements. report shows a
// toolkit failure; fatal ends the page with a fault of the program.
export function makeViews(data, ui, engine, { report, fatal, say }) {
    const colours = kColourRoles.map((role) => data.colours[role]);
    const spoken = data.spoken;
    const shown = new Map(); // the colour role each label shows

    const describe = (name) => {
        const element = ui.byName.get(name);
        const role = shown.get(name);
        const isLine = line(element);
        let state = '';
        if (isLine) {
            state = role === kYellow ? spoken.currentStatement : '';
        } else if (role === kYellow) {
            state = spoken.justWritten;
        } else if (role === kLightOrange) {
            state = spoken.justRead;
        }
        const text = isLine ? element.textContent.trim() : element.textContent;
        element.setAttribute('aria-description', state === '' ? text : `${text}, ${state}`);
        if (isLine) {
            if (role === kYellow) {
                element.setAttribute('aria-current', 'step');
            } else {
                element.removeAttribute('aria-current');
            }
        }
    };

    const pictures = (name, enabled) => {
        const e = ui.facts.get(name);
        const element = ui.byName.get(name);
        const face = enabled ? e.enabledFace : e.disabledFace;
        const set = e.picture[enabled ? 'normal' : 'disabled'];
        const picture = element.querySelector('img');
        picture.src = set['1'];
        picture.srcset = pictureSet(set);
        element.style.borderColor = face.outline;
        // The face's fall from its top colour to its bottom one, as a shadow rising from the
        // bottom edge: a checker of contrast then reads the face's colour, which a gradient
        // would hide from it.
        const half = e.height / 2;
        element.style.backgroundColor = face.top;
        element.style.boxShadow = `inset 0 -${half}px ${e.height}px 0 ${face.bottom}`;
        element.style.color = enabled ? e.enabledColor : e.disabledColor;
    };

    let timer = null;
    const tick = () => {
        timer = setTimeout(tick, data.timerInterval);
        engine._Timer1Timer();
    };

    let copyRequest = null;
    let copyResult = null;
    document.addEventListener('copy', (event) => {
        if (copyRequest === null) {
            return; // a copy of the learner's own, of a selection: the browser's
        }
        // Whatever happens, the browser's own copy of the selection does not follow: a refusal
        // leaves the clipboard as it was.
        event.preventDefault();
        try {
            if (event.clipboardData === null) {
                throw new Error('the copy event carries no clipboard');
            }
            event.clipboardData.setData('text/plain', copyRequest);
            copyResult = null;
        } catch (error) {
            copyResult = error.message || String(error);
        }
    });

    // Older WebKit (Safari before 18.4, many school iPads) runs the copy command only over a
    // selection: while the command runs, the listing lies selected out of sight, and then the
    // learner's own selection, the screen's caret and the focus come back as they were.
    const copySelected = (text) => {
        const selection = document.getSelection();
        const focused = document.activeElement;
        const field = focused !== null && typeof focused.selectionStart === 'number'
            ? [focused.selectionStart, focused.selectionEnd, focused.selectionDirection] : null;
        const ranges = [];
        for (let i = 0; i < selection.rangeCount; i += 1) {
            ranges.push(selection.getRangeAt(i).cloneRange());
        }
        const backwards = selection.rangeCount === 1 && selection.anchorNode === ranges[0].endContainer &&
            selection.anchorOffset === ranges[0].endOffset && !ranges[0].collapsed;
        const holder = document.createElement('div');
        holder.className = 'copy-holder';
        holder.setAttribute('aria-hidden', 'true');
        holder.textContent = text;
        document.body.append(holder);
        try {
            selection.selectAllChildren(holder);
            document.execCommand('copy');
        } finally {
            holder.remove();
            selection.removeAllRanges();
            if (backwards) {
                const [range] = ranges;
                selection.setBaseAndExtent(range.endContainer, range.endOffset, range.startContainer,
                    range.startOffset);
            } else {
                ranges.forEach((range) => selection.addRange(range));
            }
            if (focused !== null && document.activeElement !== focused) {
                focused.focus({ preventScroll: true });
            }
            if (field !== null) {
                focused.setSelectionRange(...field);
            }
        }
    };

    return {
        setCaption(name, text) {
            const element = ui.byName.get(name);
            element.textContent = text;
            describe(name);
        },
        setColour(name, role) {
            shown.set(name, role);
            const element = ui.byName.get(name);
            element.style.backgroundColor = colours[role];
            // The role by name, for the forced-colours rules, which cannot read the colour.
            element.dataset.colour = kColourRoles[role];
            describe(name);
        },
        setEnabled(name, enabled) {
            const element = ui.byName.get(name);
            // The focus goes to the window itself, not on to the next control.
            if (!enabled && document.activeElement === element) {
                ui.form.focus({ preventScroll: true });
            }
            element.disabled = !enabled;
            pictures(name, enabled);
        },
        timerStart() {
            clearTimeout(timer);
            timer = setTimeout(tick, data.timerInterval);
            return true;
        },
        timerStop() {
            clearTimeout(timer);
            timer = null;
        },
        // The listing through a copy event of the page's own; null when copied, else the
        // browser's text for the refusal.
        clipboardSet(text) {
            copyRequest = text;
            copyResult = 'the browser refused to copy'; // unless the copy event comes
            try {
                copySelected(text);
            } catch (error) {
                copyResult = error.message || String(error);
            } finally {
                copyRequest = null;
            }
            return copyResult;
        },
        showScreen(text) {
            const memo = ui.byName.get('Memo1');
            const value = text.replace(/\r\n/g, '\n');
            memo.value = value;
            memo.setSelectionRange(value.length, value.length);
            memo.scrollTop = memo.scrollHeight;
        },
        say,
        report,
        fatal,
        initialiseButtons() {
            for (const [name, e] of ui.facts) {
                if (e.kind === 'button') {
                    pictures(name, e.enabled);
                    ui.byName.get(name).disabled = !e.enabled;
                }
            }
        },
    };
}
