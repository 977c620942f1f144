// Runs before the page's body is drawn: where this browser can run the engine, the message that
// says it cannot is hidden before it is ever painted; where it cannot, the message stays, and
// the window is not built. Written for the oldest browsers that may open the page, which must
// still get this far: no arrow functions, no let or const.
(function () {
    var root = document.documentElement;
    var able = false;
    try {
        // Module scripts, and the WebAssembly compile that the page's policy must allow (browsers
        // that do not know 'wasm-unsafe-eval' refuse it): an empty module, compiled at once.
        able = 'noModule' in document.createElement('script') && typeof WebAssembly === 'object' &&
            new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0])) instanceof
                WebAssembly.Module;
    } catch (refused) {
        able = false;
    }
    root.className = able ? 'runnable' : 'failed';
    if (able) {
        // The page's module marks its start; a browser that never runs it (a module it cannot
        // parse) has not started it by the time the page has loaded.
        window.addEventListener('load', function () {
            if (!root.hasAttribute('data-started')) {
                root.className = 'failed';
            }
        });
    }
})();
