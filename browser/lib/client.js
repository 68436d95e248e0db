// The extension's side of the conversation with ktn, over one native port to ktn-browser-host.
// The host passes frames on unchanged and is not trusted, so everything after the pairing is
// sealed (channel.js). What this keeps:
// - the port, opened again on the next call after it dropped;
// - the connection's session from ktn's hello, and the numbers of the messages each way (they
//   start at 1 on every session and only rise);
// - the pair (its id, the browser's private key as JWK and both public keys) in the extension's
//   storage, forgotten when ktn says "unpaired";
// - the requests waiting for their answers, matched by "id"; a request sealed for a session ktn
//   no longer has is sealed again and sent once more after the new hello; each has a time limit
//   so that nothing waits on a ktn that never answers.
// Every answer is a plain object: the protocol's fields, or "error" ("locked", "origin", ...,
// and here also "unpaired", "unavailable", "unreachable", "timeout", "stale").
// Frames are handled and sent one at a time (a queue), so that numbers leave in order.

import {
    FROM_BROWSER, FROM_KTN, fromBase64, newKeyPair, openMessage, pairCode, pairCommitment, pairKey,
    publicKeyOfJwk, sameBytes, sealMessage, sessionKey, toBase64,
} from './channel.js';

export const STORAGE_KEY = 'pair';

export const DEFAULT_TIMEOUTS = {
    request: 10000,   // an answer ktn gives at once
    ask: 30000,       // an answer that may wait for the person in ktn (a fill, a save)
    hello: 5000,      // the connection's hello
    pairStep: 10000,  // ktn's commitment and its key
    pairAnswer: 300000, // the person comparing the codes and answering in ktn
};

// Operations whose answer may wait for a question in ktn.
const ASKING = new Set(['fill', 'save', 'copy-totp']);

class Inbox {
    constructor(timers) {
        this.frames = [];
        this.waiters = [];
        this.timers = timers;
    }
    push(frame) {
        const index = this.waiters.findIndex((waiter) => waiter.match(frame));
        if (index >= 0) {
            const [waiter] = this.waiters.splice(index, 1);
            this.timers.clear(waiter.timer);
            waiter.resolve(frame);
        } else {
            this.frames.push(frame);
        }
    }
    next(match, timeoutMs) {
        const index = this.frames.findIndex(match);
        if (index >= 0) return Promise.resolve(this.frames.splice(index, 1)[0]);
        return new Promise((resolve) => {
            const waiter = { match, resolve };
            waiter.timer = this.timers.set(() => {
                this.waiters = this.waiters.filter((other) => other !== waiter);
                resolve({ type: 'timeout' });
            }, timeoutMs);
            this.waiters.push(waiter);
        });
    }
}

export class BridgeClient {
    // connect: () => a port like chrome.runtime.connectNative's ({postMessage, onMessage,
    // onDisconnect, disconnect}); storage: like chrome.storage.local (get/set/remove, promises);
    // onChange(state): told each time the state changes.
    constructor({ connect, storage, browserName, onChange = () => {}, timers, timeouts = {} }) {
        this.connect = connect;
        this.storage = storage;
        this.browserName = browserName;
        this.onChange = onChange;
        this.timers = timers || { set: (fn, ms) => setTimeout(fn, ms), clear: (id) => clearTimeout(id) };
        this.timeouts = { ...DEFAULT_TIMEOUTS, ...timeouts };
        this.port = null;
        this.session = null;
        this.sessionKey = null;
        this.sent = 0;
        this.taken = 0;
        this.pairRecord = null;
        this.pairKeyBytes = null;
        this.pending = new Map();
        this.nextId = 1;
        this.sessionWaiters = [];
        this.inbox = null;
        this.pairing = null;
        this.queue = Promise.resolve();
        this.state = { state: 'unpaired' };
        this.loaded = null;
    }

    // Reads the pair kept in storage; every call below waits for it.
    load() {
        if (!this.loaded) {
            this.loaded = (async () => {
                const kept = (await this.storage.get(STORAGE_KEY))[STORAGE_KEY];
                if (kept && kept.id && kept.privateJwk) {
                    const key = await pairKey(kept.privateJwk, fromBase64(kept.ktnPublic), fromBase64(kept.browserPublic));
                    if (key) {
                        this.pairRecord = kept;
                        this.pairKeyBytes = key;
                        this.setState({ state: 'paired' });
                    }
                }
            })();
        }
        return this.loaded;
    }

    get paired() {
        return this.pairRecord !== null;
    }

    setState(state) {
        this.state = state;
        this.onChange(state);
    }

    serial(fn) {
        const run = this.queue.then(fn);
        this.queue = run.catch(() => {});
        return run;
    }

    openPort() {
        if (this.port) return this.port;
        let port;
        try {
            port = this.connect();
        } catch {
            this.lost('unreachable');
            return null;
        }
        this.port = port;
        this.session = null;
        this.sessionKey = null;
        port.onMessage.addListener((frame) => {
            if (this.port === port) this.serial(() => this.take(frame));
        });
        port.onDisconnect.addListener(() => {
            if (this.port !== port) return;
            this.port = null;
            this.serial(() => this.lost('unreachable'));
        });
        return port;
    }

    post(frame) {
        const port = this.openPort();
        if (!port) return false;
        try {
            port.postMessage(frame);
            return true;
        } catch {
            return false;
        }
    }

    // ktn cannot be reached (`why`: "unavailable" from the host, "unreachable" when the port went):
    // every waiting request gets that answer.
    lost(why) {
        this.session = null;
        this.sessionKey = null;
        for (const entry of this.pending.values()) this.finish(entry, { error: why });
        for (const waiter of this.sessionWaiters.splice(0)) waiter(false);
        if (this.inbox) this.inbox.push({ type: why });
        if (this.paired) this.setState({ state: why });
    }

    async take(frame) {
        if (!frame || typeof frame !== 'object' || typeof frame.type !== 'string') return;
        switch (frame.type) {
        case 'hello':
            await this.takeHello(frame);
            break;
        case 'msg':
            await this.takeMessage(frame);
            break;
        case 'unpaired':
            if (this.paired && frame.pair === this.pairRecord.id) await this.forget('unpaired');
            break;
        case 'unavailable':
            this.lost('unavailable');
            break;
        case 'pair-commit': case 'pair-refused': case 'pair-reveal': case 'paired': case 'pair-declined':
            if (this.inbox) this.inbox.push(frame);
            break;
        default:
            break;
        }
    }

    async takeHello(frame) {
        const session = fromBase64(frame.session);
        if (!session || session.length !== 16) return;
        const fresh = frame.session !== this.session;
        if (fresh) {
            this.session = frame.session;
            this.sent = 0;
            this.taken = 0;
            this.sessionKey = this.pairKeyBytes ? await sessionKey(this.pairKeyBytes, session) : null;
        }
        if (this.paired && this.state.state !== 'locked') this.setState({ state: 'paired' });
        for (const waiter of this.sessionWaiters.splice(0)) waiter(true);
        if (!fresh) return;
        for (const entry of [...this.pending.values()]) {
            if (entry.session === null || entry.session === this.session) continue;
            if (entry.resent) {
                this.finish(entry, { error: 'stale' });
            } else {
                entry.resent = true;
                await this.sendSealed(entry);
            }
        }
    }

    async takeMessage(frame) {
        if (!this.paired || !this.sessionKey || frame.pair !== this.pairRecord.id || frame.session !== this.session) return;
        if (!Number.isSafeInteger(frame.n) || frame.n <= this.taken) return;
        const sealed = fromBase64(frame.data);
        if (!sealed) return;
        const clear = await openMessage(this.sessionKey, FROM_KTN, frame.n, this.pairRecord.id, sealed);
        if (!clear) return;
        this.taken = frame.n;
        let answer;
        try {
            answer = JSON.parse(new TextDecoder().decode(clear));
        } catch {
            return;
        }
        if (!answer || typeof answer !== 'object') return;
        const entry = this.pending.get(answer.id);
        if (!entry) return;
        const fields = { ...answer };
        delete fields.id;
        if (fields.error === 'locked') this.setState({ state: 'locked' });
        else if (this.state.state === 'locked') this.setState({ state: 'paired' });
        this.finish(entry, fields);
    }

    finish(entry, answer) {
        if (!this.pending.delete(entry.id)) return;
        this.timers.clear(entry.timer);
        entry.resolve(answer);
    }

    async sendSealed(entry) {
        if (!this.sessionKey || !this.paired) {
            this.finish(entry, { error: this.paired ? 'unreachable' : 'unpaired' });
            return;
        }
        this.sent += 1;
        entry.session = this.session;
        const clear = new TextEncoder().encode(JSON.stringify({ ...entry.body, id: entry.id }));
        const data = await sealMessage(this.sessionKey, FROM_BROWSER, this.sent, this.pairRecord.id, clear);
        if (!this.post({ type: 'msg', pair: this.pairRecord.id, session: this.session, n: this.sent, data: toBase64(data) })) {
            this.finish(entry, { error: 'unreachable' });
        }
    }

    // Resolves true once this connection has a session, false when ktn cannot be reached in
    // time. The host reaches ktn only when a frame comes, so the hello is asked for.
    whenSession() {
        if (this.session && this.port) return Promise.resolve(true);
        return new Promise((resolve) => {
            let done = false;
            const settle = (ok) => {
                if (done) return;
                done = true;
                this.timers.clear(timer);
                resolve(ok);
            };
            const timer = this.timers.set(() => {
                this.sessionWaiters = this.sessionWaiters.filter((waiter) => waiter !== settle);
                settle(false);
            }, this.timeouts.hello);
            this.sessionWaiters.push(settle);
            if (this.sessionWaiters.length === 1) this.post({ type: 'hello' });
        });
    }

    // One sealed request (`body` has "op" and its fields); resolves with the answer's fields.
    async request(body) {
        await this.load();
        if (!this.paired) return { error: 'unpaired' };
        const answer = new Promise((resolve) => {
            const entry = { id: this.nextId, body, resent: false, session: null, resolve };
            this.nextId += 1;
            const limit = ASKING.has(body.op) ? this.timeouts.ask : this.timeouts.request;
            entry.timer = this.timers.set(() => this.finish(entry, { error: 'timeout' }), limit);
            this.pending.set(entry.id, entry);
            // The hello comes through the queue, so the wait for it stays outside.
            this.whenSession().then((ok) => {
                if (!ok) {
                    this.finish(entry, { error: this.state.state === 'unavailable' ? 'unavailable' : 'unreachable' });
                    return;
                }
                this.serial(async () => {
                    if (this.pending.has(entry.id) && entry.session === null) await this.sendSealed(entry);
                });
            });
        });
        return answer;
    }

    async forget(why = 'unpaired') {
        this.pairRecord = null;
        this.pairKeyBytes = null;
        this.sessionKey = null;
        await this.storage.remove(STORAGE_KEY);
        for (const entry of this.pending.values()) this.finish(entry, { error: why });
        this.setState({ state: 'unpaired' });
    }

    // Pairs this browser with ktn: resolves {paired: true} or {error: "busy" | "wait" | "locked" |
    // "declined" | "commitment" | "bad-key" | "timeout" | "unavailable" | "unreachable"}. While the
    // person compares, the state is {state: "pairing", code: "042137"}.
    pair() {
        if (!this.pairing) {
            this.pairing = this.runPairing().finally(() => {
                this.pairing = null;
                this.inbox = null;
            });
        }
        return this.pairing;
    }

    async runPairing() {
        await this.load();
        this.inbox = new Inbox(this.timers);
        const inbox = this.inbox;
        const fail = (error) => {
            this.setState(this.paired ? { state: 'paired' } : { state: 'unpaired', error });
            return { error };
        };
        const ended = (frame) => ['unavailable', 'unreachable'].includes(frame.type);
        this.setState({ state: 'pairing' });
        if (!this.post({ type: 'pair-begin', name: this.browserName })) return fail('unreachable');
        const commit = await inbox.next((frame) => ['pair-commit', 'pair-refused'].includes(frame.type) || ended(frame),
            this.timeouts.pairStep);
        if (commit.type === 'pair-refused') return fail(['wait', 'locked'].includes(commit.reason) ? commit.reason : 'busy');
        if (commit.type !== 'pair-commit') return fail(commit.type);
        const pairing = commit.pairing;
        const commitment = fromBase64(commit.commitment);
        if (typeof pairing !== 'string' || !pairing || !commitment || commitment.length !== 32) return fail('bad-key');
        const ours = (frame) => frame.pairing === pairing || ended(frame);

        const keys = await newKeyPair();
        if (!this.post({ type: 'pair-key', pairing, publicKey: toBase64(keys.publicKey) })) return fail('unreachable');
        const reveal = await inbox.next((frame) => ['pair-reveal', 'pair-declined'].includes(frame.type) && ours(frame)
            || ended(frame), this.timeouts.pairStep);
        if (reveal.type === 'pair-declined') return fail('declined');
        if (reveal.type !== 'pair-reveal') return fail(reveal.type);
        const ktnPublic = fromBase64(reveal.publicKey);
        const nonce = fromBase64(reveal.nonce);
        if (!ktnPublic || ktnPublic.length !== 32 || !nonce || nonce.length !== 32) return fail('bad-key');
        // A host that swapped ktn's key in passing cannot have committed to its own beforehand.
        if (!sameBytes(await pairCommitment(ktnPublic, nonce), commitment)) return fail('commitment');
        const key = await pairKey(keys.privateJwk, ktnPublic, keys.publicKey);
        if (!key) return fail('bad-key');
        const code = await pairCode(ktnPublic, keys.publicKey, nonce);
        this.setState({ state: 'pairing', code });

        const answer = await inbox.next((frame) => ['paired', 'pair-declined'].includes(frame.type) && ours(frame)
            || ended(frame), this.timeouts.pairAnswer);
        if (answer.type === 'pair-declined') return fail('declined');
        if (answer.type !== 'paired' || typeof answer.pair !== 'string' || !answer.pair) return fail(answer.type === 'paired' ? 'bad-key' : answer.type);

        const record = {
            id: answer.pair,
            privateJwk: keys.privateJwk,
            browserPublic: toBase64(publicKeyOfJwk(keys.privateJwk) || keys.publicKey),
            ktnPublic: toBase64(ktnPublic),
        };
        await this.storage.set({ [STORAGE_KEY]: record });
        await this.serial(async () => {
            this.pairRecord = record;
            this.pairKeyBytes = key;
            this.sessionKey = this.session ? await sessionKey(key, fromBase64(this.session)) : null;
        });
        this.setState({ state: 'paired' });
        return { paired: true };
    }
}
