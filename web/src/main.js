// The page's start: the window laid out from the desktop's facts, the engine started on it, the
// buttons and keys bound to the engine's handlers, the focus on the screen.

import { reportOpen, showReport } from './errorreport.js';
import { installKeys } from './keys.js';
import { installLayout } from './layout.js';
import { buildWindow, makeViews } from './views.js';

const root = document.documentElement;

async function start() {
    const data = JSON.parse(document.getElementById('window-data').textContent);
    const host = document.getElementById('desktop');
    const ui = buildWindow(data, host);

    installLayout(data, ui);

    const narration = document.getElementById('narration');
    const wasm = document.getElementById('engine-wasm').textContent;
    const engine = await createEngine({
        wasmBinary: Uint8Array.from(atob(wasm), (c) => c.charCodeAt(0)),
    });
    let stopped = false;
    engine.page = makeViews(data, ui, engine, {
        report: showReport,
        fatal(message) {
            stopped = true;
            console.error(`arraydemo: internal error: ${message}`);
            showReport(`internal error: ${message}`);
        },
        // The run told in words, one sentence per command and tick.
        say(text) {
            narration.textContent = text;
        },
    });
    engine.page.initialiseButtons();
    const enabled = (name) => (ui.facts.get(name).enabled ? 1 : 0);
    engine._arraydemo_create(enabled('bbStart'), enabled('bbNext'), enabled('bbStop'),
        enabled('bbAuto'), enabled('bbPauseAuto'));

    const act = (handler) => () => {
        if (!stopped) {
            handler();
        }
    };
    for (const name of ['bbStart', 'bbNext', 'bbStop', 'bbAuto', 'bbPauseAuto']) {
        ui.byName.get(name).addEventListener('click', act(engine[`_${name}Click`]));
    }
    // Each action runs its key handler, named after the action as on the desktop.
    const commands = {};
    for (const action of Object.keys(data.shortcuts)) {
        commands[action] = act(engine[`_${action}Execute`]);
    }
    installKeys(data.shortcuts, commands, () => reportOpen() || stopped);

    ui.byName.get(data.focus).focus({ preventScroll: true });
    // For the tests and the benchmark: ready for F5, and the engine's state.
    window.arraydemo = {
        nextStep: () => engine._arraydemo_next_step(),
        isAuto: () => engine._arraydemo_is_auto() !== 0,
    };
    root.dataset.ready = 'true';
    performance.mark('arraydemo-ready');
}

// The page's first script (gate.js) has found whether this browser can run the engine. Where it
// can but the start fails all the same, the message replaces the window, which would never act.
if (root.classList.contains('runnable')) {
    root.dataset.started = 'true';
    try {
        await start();
    } catch (error) {
        console.error(`arraydemo: this browser cannot run the page: ${error.message || error}`);
        root.className = 'failed';
    }
}
