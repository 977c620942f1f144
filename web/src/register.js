// The site's page hands itself to its service worker, which keeps the site for offline use.
// Where there are no service workers, or they are refused (a file: page, a private window of
// Firefox), the page simply runs as it is.
if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
}
