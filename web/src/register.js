// The site's page links its manifest and hands itself to its service worker, which keeps the
// site for offline use. Opened from disk the browser can read neither (it would say so in red in
// its console), nor in a browser without service workers or where they are refused (a private
// window of Firefox): there the page simply runs as it is.
if (location.protocol === 'http:' || location.protocol === 'https:') {
    const manifest = document.createElement('link');
    manifest.rel = 'manifest';
    manifest.href = 'manifest.webmanifest';
    document.head.append(manifest);
    if ('serviceWorker' in navigator) {
        navigator.serviceWorker.register('sw.js').catch(() => {});
    }
}
