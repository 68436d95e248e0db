// What the background answers the popup and the content scripts, apart from the browser's APIs
// so that it runs in a test. A page never says which site it is: the origin of every request is
// taken from the tab the browser reports for the sender (for the popup, from the tab it names,
// looked up in the browser), never from what a message claims; only a tab's top page is
// answered, since a frame inside it may be another site's. Passwords pass through here in memory
// only: a sent form's password waits here for the person's "Save", never in storage.
import { WEB_CATEGORIES, originOf } from './tabs.js';

export const OFFER_MS = 180000;     // a save offer waits this long for the next page of the same site
export const FILL_OTP_MS = 180000;  // a code page this soon after a fill gets the record's code

export class Router {
    // client: a BridgeClient; tabs: like the browser's tabs API (get, query, sendMessage);
    // extensionUrl: the extension's own base address (the popup's pages start with it);
    // broadcast(message): to the extension's pages.
    constructor({ client, tabs, extensionUrl, broadcast = () => {}, now = () => Date.now() }) {
        this.client = client;
        this.tabs = tabs;
        this.extensionUrl = extensionUrl;
        this.broadcast = broadcast;
        this.now = now;
        this.offers = new Map();      // tab id -> {origin, state, user, password, ref, at}
        this.fills = new Map();       // tab id -> {origin, ref, at}
        this.checks = new Map();      // tab id -> the check of a sent form still waiting for ktn
        this.users = new Map();       // tab id -> {origin, user, at}: a first step's user name
        this.pairingTabs = new Set(); // pages where the pairing started from the key mark
    }

    // A message from `sender`; the answer's promise, or null for a sender that gets none.
    handle(message, sender) {
        if (!message || typeof message.kind !== 'string') return null;
        let work;
        if (typeof sender.url === 'string' && sender.url.startsWith(this.extensionUrl)) {
            work = this.fromPopup(message); // the popup, also when opened as a page of its own
        } else if (sender.tab && sender.frameId === 0) {
            work = this.fromPage(message, sender.tab);
        } else {
            return null;
        }
        return work.catch((error) => ({ error: 'failed', message: String(error && error.message) }));
    }

    stateChanged(state) {
        Promise.resolve(this.broadcast({ kind: 'state-changed', state })).catch(() => {});
        for (const tabId of this.pairingTabs) {
            Promise.resolve(this.tabs.sendMessage(tabId, { kind: 'state-changed', state }, { frameId: 0 })).catch(() => {});
        }
        if (state.state !== 'pairing') this.pairingTabs.clear();
    }

    tabClosed(tabId) {
        this.offers.delete(tabId);
        this.fills.delete(tabId);
        this.users.delete(tabId);
    }

    fresh(map, tabId, origin, ms) {
        const entry = map.get(tabId);
        if (!entry) return null;
        if (entry.origin !== origin || this.now() - entry.at > ms) {
            map.delete(tabId);
            return null;
        }
        return entry;
    }

    async currentState() {
        await this.client.load();
        if (this.client.paired && this.client.state.state !== 'pairing') await this.client.request({ op: 'status' });
        return this.client.state;
    }

    async list(origin) {
        if (!origin) return { error: 'not-web' };
        return this.client.request({ op: 'list', origin });
    }

    async fill(tabId, origin, ref) {
        if (!origin) return { error: 'not-web' };
        const answer = await this.client.request({ op: 'fill', origin, ref });
        if (!answer.error) this.fills.set(tabId, { origin, ref, at: this.now() });
        return answer;
    }

    // Fills the tab's page from the background (the popup, the shortcut): the content script
    // fills only when its page is still at the origin the answer was for.
    async fillTab(tab, ref) {
        const origin = originOf(tab.url);
        const answer = await this.fill(tab.id, origin, ref);
        if (answer.error) return answer;
        try {
            await this.tabs.sendMessage(tab.id, { kind: 'do-fill', origin, ...answer }, { frameId: 0 });
        } catch {
            return { error: 'no-page' };
        }
        return { filled: true };
    }

    async notice(tab, error) {
        try {
            await this.tabs.sendMessage(tab.id, { kind: 'notice', error }, { frameId: 0 });
        } catch {
            // a page without the content script (the browser's own pages): nothing to show
        }
    }

    async shortcut(tab) {
        if (!tab) [tab] = await this.tabs.query({ active: true, currentWindow: true });
        if (!tab) return;
        const origin = originOf(tab.url);
        const answer = await this.list(origin);
        if (answer.error) {
            await this.notice(tab, answer.error);
        } else if (answer.entries.length === 0) {
            await this.notice(tab, 'no-match');
        } else if (answer.entries.length === 1) {
            const filled = await this.fillTab(tab, answer.entries[0].ref);
            if (filled.error) await this.notice(tab, filled.error);
        } else {
            await Promise.resolve(this.tabs.sendMessage(tab.id, { kind: 'show-list', origin, entries: answer.entries }, { frameId: 0 })).catch(() => {});
        }
    }

    async submitted(tabId, origin, message) {
        if (!origin || typeof message.password !== 'string' || message.password === '') return {};
        let user = typeof message.user === 'string' ? message.user : '';
        if (!user) user = this.fresh(this.users, tabId, origin, OFFER_MS)?.user || '';
        const answer = await this.client.request({ op: 'check', origin, user, password: message.password });
        if (answer.state !== 'new' && answer.state !== 'changed') {
            this.offers.delete(tabId);
            return {};
        }
        this.offers.set(tabId, { origin, state: answer.state, user, password: message.password, ref: answer.ref, at: this.now() });
        return { offer: { state: answer.state, user } };
    }

    async save(tabId, origin, category) {
        const offer = this.fresh(this.offers, tabId, origin, OFFER_MS);
        if (!offer) return { error: 'gone' };
        let request;
        if (offer.state === 'changed') {
            request = { op: 'save', origin, ref: offer.ref, password: offer.password };
        } else {
            if (!WEB_CATEGORIES.includes(category)) return { error: 'bad-request' };
            request = { op: 'save', origin, category, user: offer.user, password: offer.password };
        }
        const answer = await this.client.request(request);
        if (!answer.error) this.offers.delete(tabId);
        return answer;
    }

    // Requests of the content script in a tab's top page; `origin` is the tab's, from the browser.
    async fromPage(message, tab) {
        const origin = originOf(tab.url);
        switch (message.kind) {
        case 'list': return this.list(origin);
        case 'fill': return this.fill(tab.id, origin, message.ref);
        case 'otp-wanted': {
            const last = this.fresh(this.fills, tab.id, origin, FILL_OTP_MS);
            if (!last) return {};
            return this.client.request({ op: 'totp', origin, ref: last.ref });
        }
        case 'submitted': {
            // The next page of the site may load before ktn answers: it waits for this check.
            const check = this.submitted(tab.id, origin, message);
            this.checks.set(tab.id, check);
            const done = () => { if (this.checks.get(tab.id) === check) this.checks.delete(tab.id); };
            check.then(done, done);
            return check;
        }
        case 'offer': {
            await this.checks.get(tab.id)?.catch(() => {});
            const offer = this.fresh(this.offers, tab.id, origin, OFFER_MS);
            return offer ? { offer: { state: offer.state, user: offer.user } } : {};
        }
        case 'user-step':
            if (origin && typeof message.user === 'string' && message.user) {
                this.users.set(tab.id, { origin, user: message.user, at: this.now() });
            }
            return {};
        case 'save': return this.save(tab.id, origin, message.category);
        case 'dismiss':
            this.offers.delete(tab.id);
            return {};
        case 'generate': return origin ? this.client.request({ op: 'generate' }) : { error: 'not-web' };
        case 'pair':
            this.pairingTabs.add(tab.id);
            this.client.pair();
            return { state: this.client.state };
        default: return { error: 'bad-request' };
        }
    }

    // Requests of the popup, about the tab it was opened over (the popup names the tab; its
    // address comes from the browser).
    async fromPopup(message) {
        switch (message.kind) {
        case 'state': return { state: await this.currentState() };
        case 'pair':
            this.client.pair();
            return { state: this.client.state };
        default: break;
        }
        const tab = Number.isInteger(message.tabId) ? await Promise.resolve(this.tabs.get(message.tabId)).catch(() => null) : null;
        if (!tab) return { error: 'no-page' };
        const origin = originOf(tab.url);
        switch (message.kind) {
        case 'list': return { origin, ...(await this.list(origin)) };
        case 'fill': return this.fillTab(tab, message.ref);
        case 'copy-totp': return origin ? this.client.request({ op: 'copy-totp', origin, ref: message.ref }) : { error: 'not-web' };
        default: return { error: 'bad-request' };
        }
    }
}
