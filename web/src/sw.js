// The site's service worker: it keeps every file of one build in a cache named for that build
// and serves them from there first, so that the site opens offline. A new build is a new worker
// (its cache name differs), which takes over at once: the page needs nothing after it has
// loaded, so an open page of the old build is not disturbed.

const build = '@BUILD@';
const files = @FILES@;

// Cache storage belongs to the whole origin: the prefix holds the scope, so that copies of the
// site at other paths of the host keep their caches.
const prefix = `arraydemo ${self.registration.scope} `;
const name = prefix + build;
const own = new Map(files.map((file) => [new URL(file, self.location).href, file]));
own.set(self.registration.scope, 'index.html');

self.addEventListener('install', (event) => {
    // Past the browser's HTTP cache, which may still hold the files of the last build.
    event.waitUntil(caches.open(name)
        .then((cache) => cache.addAll(files.map((file) => new Request(file, { cache: 'reload' }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((keys) => Promise.all(keys.filter((key) => key.startsWith(prefix) && key !== name)
            .map((key) => caches.delete(key))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const url = new URL(event.request.url);
    const file = own.get(url.origin + url.pathname);
    if (event.request.method !== 'GET' || file === undefined) {
        return;
    }
    event.respondWith(caches.open(name)
        .then((cache) => cache.match(file))
        .then((cached) => cached ?? fetch(event.request)));
});
