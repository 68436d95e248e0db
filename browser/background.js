// The extension's background: the one native port to ktn (through ktn-browser-host), and the
// answers to the popup and the content scripts. A page never says which site it is: the origin
// of every request is taken from the tab the browser reports for the sender (or, for the popup,
// from the tab it was opened over), never from what a message claims. Passwords pass through
// here in memory only, never into storage.
import { BridgeClient } from './lib/client.js';
import { WEB_CATEGORIES, browserName, originOf } from './lib/tabs.js';

const api = globalThis.browser ?? globalThis.chrome;
const HOST = 'id.kestrana.ktn';
const OFFER_MS = 180000;     // a save offer waits this long for the next page of the same site
const FILL_OTP_MS = 180000;  // a code page this soon after a fill gets the record's code

const client = new BridgeClient({
    connect: () => api.runtime.connectNative(HOST),
    storage: api.storage.local,
    browserName: browserName(globalThis.navigator),
    onChange: (state) => {
        api.runtime.sendMessage({ kind: 'state', state }).catch(() => {});
    },
});

const offers = new Map(); // tab id -> {origin, state, user, password, ref, at}
const fills = new Map();  // tab id -> {origin, ref, at}

api.tabs.onRemoved.addListener((tabId) => {
    offers.delete(tabId);
    fills.delete(tabId);
});

function fresh(map, tabId, origin, ms) {
    const entry = map.get(tabId);
    if (!entry) return null;
    if (entry.origin !== origin || Date.now() - entry.at > ms) {
        map.delete(tabId);
        return null;
    }
    return entry;
}

async function currentState() {
    await client.load();
    if (client.paired && client.state.state !== 'pairing') await client.request({ op: 'status' });
    return client.state;
}

async function list(origin) {
    if (!origin) return { error: 'not-web' };
    return client.request({ op: 'list', origin });
}

async function fill(tabId, origin, ref) {
    if (!origin) return { error: 'not-web' };
    const answer = await client.request({ op: 'fill', origin, ref });
    if (!answer.error) fills.set(tabId, { origin, ref, at: Date.now() });
    return answer;
}

// Fills the tab's page from the background (the popup, the shortcut): the content script
// fills only when its page is still at the origin the answer was for.
async function fillTab(tab, ref) {
    const origin = originOf(tab.url);
    const answer = await fill(tab.id, origin, ref);
    if (answer.error) return answer;
    try {
        await api.tabs.sendMessage(tab.id, { kind: 'do-fill', origin, ...answer }, { frameId: 0 });
    } catch {
        return { error: 'no-page' };
    }
    return { filled: true };
}

async function notice(tab, error) {
    try {
        await api.tabs.sendMessage(tab.id, { kind: 'notice', error }, { frameId: 0 });
    } catch {
        // a page without the content script (the browser's own pages): nothing to show
    }
}

async function onShortcut(tab) {
    if (!tab) [tab] = await api.tabs.query({ active: true, currentWindow: true });
    if (!tab) return;
    const origin = originOf(tab.url);
    const answer = await list(origin);
    if (answer.error) {
        await notice(tab, answer.error);
    } else if (answer.entries.length === 0) {
        await notice(tab, 'no-match');
    } else if (answer.entries.length === 1) {
        const filled = await fillTab(tab, answer.entries[0].ref);
        if (filled.error) await notice(tab, filled.error);
    } else {
        await api.tabs.sendMessage(tab.id, { kind: 'show-list', origin, entries: answer.entries }, { frameId: 0 }).catch(() => {});
    }
}

async function submitted(tabId, origin, message) {
    if (!origin || typeof message.password !== 'string' || message.password === '') return {};
    const user = typeof message.user === 'string' ? message.user : '';
    const answer = await client.request({ op: 'check', origin, user, password: message.password });
    if (answer.state !== 'new' && answer.state !== 'changed') {
        offers.delete(tabId);
        return {};
    }
    offers.set(tabId, { origin, state: answer.state, user, password: message.password, ref: answer.ref, at: Date.now() });
    return { offer: { state: answer.state, user } };
}

async function save(tabId, origin, category) {
    const offer = fresh(offers, tabId, origin, OFFER_MS);
    if (!offer) return { error: 'gone' };
    let request;
    if (offer.state === 'changed') {
        request = { op: 'save', origin, ref: offer.ref, password: offer.password };
    } else {
        if (!WEB_CATEGORIES.includes(category)) return { error: 'bad-request' };
        request = { op: 'save', origin, category, user: offer.user, password: offer.password };
    }
    const answer = await client.request(request);
    if (!answer.error) offers.delete(tabId);
    return answer;
}

// Requests of the content script in a tab's top page; `origin` is the tab's, from the browser.
async function fromPage(message, tab) {
    const origin = originOf(tab.url);
    switch (message.kind) {
    case 'list': return list(origin);
    case 'fill': return fill(tab.id, origin, message.ref);
    case 'otp-wanted': {
        const last = fresh(fills, tab.id, origin, FILL_OTP_MS);
        if (!last) return {};
        return client.request({ op: 'totp', origin, ref: last.ref });
    }
    case 'submitted': return submitted(tab.id, origin, message);
    case 'offer': {
        const offer = fresh(offers, tab.id, origin, OFFER_MS);
        return offer ? { offer: { state: offer.state, user: offer.user } } : {};
    }
    case 'save': return save(tab.id, origin, message.category);
    case 'dismiss':
        offers.delete(tab.id);
        return {};
    case 'generate': return origin ? client.request({ op: 'generate' }) : { error: 'not-web' };
    default: return { error: 'bad-request' };
    }
}

// Requests of the popup, about the tab it was opened over (the popup names the tab; its
// address comes from the browser).
async function fromPopup(message) {
    switch (message.kind) {
    case 'state': return { state: await currentState() };
    case 'pair':
        client.pair();
        return { state: client.state };
    default: break;
    }
    const tab = await api.tabs.get(message.tabId).catch(() => null);
    if (!tab) return { error: 'no-page' };
    const origin = originOf(tab.url);
    switch (message.kind) {
    case 'list': return { origin, ...(await list(origin)) };
    case 'fill': return fillTab(tab, message.ref);
    case 'copy-totp': return origin ? client.request({ op: 'copy-totp', origin, ref: message.ref }) : { error: 'not-web' };
    default: return { error: 'bad-request' };
    }
}

api.runtime.onMessage.addListener((message, sender, sendResponse) => {
    if (!message || typeof message.kind !== 'string' || sender.id !== api.runtime.id) return false;
    let work;
    if (typeof sender.url === 'string' && sender.url.startsWith(api.runtime.getURL(''))) {
        work = fromPopup(message); // the popup, also when opened as a page of its own
    } else if (sender.tab && sender.frameId === 0) {
        work = fromPage(message, sender.tab); // never a frame inside it: that may be another site
    } else {
        return false;
    }
    work.then(sendResponse, (error) => sendResponse({ error: 'failed', message: String(error && error.message) }));
    return true;
});

api.commands.onCommand.addListener((command, tab) => {
    if (command === 'fill') onShortcut(tab);
});
