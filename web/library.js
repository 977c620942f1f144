// What the engine calls in the page (domviews.cpp, page.cpp). Each function hands its work to
// the views the page installs on the module as Module.page before the engine starts.
mergeInto(LibraryManager.library, {
    arraydemo_set_caption: function (name, text) {
        Module.page.setCaption(UTF8ToString(name), UTF8ToString(text));
    },
    arraydemo_set_colour: function (name, colour) {
        Module.page.setColour(UTF8ToString(name), colour);
    },
    arraydemo_set_enabled: function (name, enabled) {
        Module.page.setEnabled(UTF8ToString(name), enabled !== 0);
    },
    arraydemo_timer_start: function () {
        return Module.page.timerStart() ? 1 : 0;
    },
    arraydemo_timer_stop: function () {
        Module.page.timerStop();
    },
    arraydemo_clipboard_set: function (text) {
        const refusal = Module.page.clipboardSet(UTF8ToString(text));
        if (refusal === null) {
            return 0;
        }
        // Encoded here: emscripten's own string helpers are linked in only when named as
        // dependencies in its later versions, and not named so in its earlier ones.
        const bytes = new TextEncoder().encode(refusal);
        const copy = _malloc(bytes.length + 1);
        HEAPU8.set(bytes, copy);
        HEAPU8[copy + bytes.length] = 0;
        return copy;
    },
    arraydemo_clipboard_set__deps: ['malloc'],
    arraydemo_show_screen: function (text) {
        Module.page.showScreen(UTF8ToString(text));
    },
    arraydemo_say: function (text, tick) {
        Module.page.say(UTF8ToString(text), tick !== 0);
    },
    arraydemo_report: function (message) {
        Module.page.report(UTF8ToString(message));
    },
    arraydemo_fatal: function (message) {
        Module.page.fatal(UTF8ToString(message));
    },
});
