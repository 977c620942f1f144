// The page's report of a toolkit failure, as the desktop's message box: a modal dialog with an
// error icon and one OK button, titled with the application's name. Ticks of an automatic run go
// on behind it; the window's commands wait until it is closed.

const kTitle = 'arraydemo';

// The message, with a full stop added when its last character codes above the full stop.
export function reportText(message) {
    if (message.length > 0 && message.charCodeAt(message.length - 1) > '.'.charCodeAt(0)) {
        return message + '.';
    }
    return message;
}

const svg = 'http://www.w3.org/2000/svg';

function errorIcon() {
    const icon = document.createElementNS(svg, 'svg');
    icon.setAttribute('viewBox', '0 0 32 32');
    icon.setAttribute('width', '32');
    icon.setAttribute('height', '32');
    icon.setAttribute('aria-hidden', 'true');
    icon.classList.add('report-icon');
    const disc = document.createElementNS(svg, 'circle');
    disc.setAttribute('cx', '16');
    disc.setAttribute('cy', '16');
    disc.setAttribute('r', '15');
    const cross = document.createElementNS(svg, 'path');
    cross.setAttribute('d', 'M10 10 L22 22 M22 10 L10 22');
    icon.append(disc, cross);
    return icon;
}

let open = 0;
let shown = 0; // numbers the reports' elements

// True while a report is on the screen.
export function reportOpen() {
    return open > 0;
}

// Shows one report; each failure gets its own, over the ones before it.
export function showReport(message) {
    const dialog = document.createElement('dialog');
    dialog.className = 'report';
    dialog.setAttribute('role', 'alertdialog');
    const heading = document.createElement('h1');
    heading.className = 'report-title';
    shown += 1;
    heading.id = `report-title-${shown}`;
    heading.textContent = kTitle;
    const text = document.createElement('p');
    text.className = 'report-text';
    text.id = `report-text-${shown}`;
    text.textContent = reportText(message);
    dialog.setAttribute('aria-labelledby', heading.id);
    dialog.setAttribute('aria-describedby', text.id);
    const body = document.createElement('div');
    body.className = 'report-body';
    body.append(errorIcon(), text);
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.className = 'report-ok';
    ok.textContent = 'OK';
    const bar = document.createElement('div');
    bar.className = 'report-buttons';
    bar.append(ok);
    dialog.append(heading, body, bar);

    const focusBefore = document.activeElement;
    ok.addEventListener('click', () => dialog.close());
    dialog.addEventListener('close', () => {
        open -= 1;
        dialog.remove();
        if (focusBefore instanceof HTMLElement && focusBefore.isConnected) {
            focusBefore.focus({ preventScroll: true });
        }
    });
    document.body.append(dialog);
    open += 1;
    dialog.showModal();
    ok.focus();
}
