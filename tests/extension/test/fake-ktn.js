// ktn's end of the conversation, for the client's tests: the same recipe computed from ktn's
// side (its own key pair, the commitment before it learns the browser's key), behind a port
// shaped like chrome.runtime.connectNative's. Frames are delivered later, as a real port does;
// like ktn-browser-host, a port reaches ktn (which says its hello first) at its first frame.
import {
    FROM_BROWSER, FROM_KTN, concat, fromBase64, hkdfSha256, newKeyPair, openMessage, pairCode, pairCommitment,
    sealMessage, sessionKey, toBase64, utf8,
} from '../../../browser/lib/channel.js';

const later = () => new Promise((resolve) => setImmediate(resolve));

export async function ktnPairKey(ktnJwk, ktnPublic, browserPublic) {
    const subtle = globalThis.crypto.subtle;
    const own = await subtle.importKey('jwk', ktnJwk, { name: 'X25519' }, false, ['deriveBits']);
    const other = await subtle.importKey('raw', browserPublic, { name: 'X25519' }, true, []);
    const shared = new Uint8Array(await subtle.deriveBits({ name: 'X25519', public: other }, own, 256));
    return hkdfSha256(utf8('ktn browser pair 1'), shared, concat(browserPublic, ktnPublic), 32);
}

export function randomSession() {
    return toBase64(globalThis.crypto.getRandomValues(new Uint8Array(16)));
}

export class FakePort {
    constructor(ktn) {
        this.ktn = ktn;
        this.messageListeners = [];
        this.dropListeners = [];
        this.onMessage = { addListener: (fn) => this.messageListeners.push(fn) };
        this.onDisconnect = { addListener: (fn) => this.dropListeners.push(fn) };
        this.open = true;
    }
    postMessage(frame) {
        if (!this.open) throw new Error('port closed');
        if (!this.reached) {
            this.reached = true;
            this.ktn.hello();
        }
        this.ktn.received.push(JSON.parse(JSON.stringify(frame)));
        this.ktn.serial(() => later().then(() => this.ktn.take(this, frame)));
    }
    deliver(frame) {
        later().then(() => this.messageListeners.forEach((fn) => fn(frame)));
    }
    drop() {
        this.open = false;
        later().then(() => this.dropListeners.forEach((fn) => fn()));
    }
    disconnect() {
        this.open = false;
    }
}

export class FakeKtn {
    constructor() {
        this.received = [];
        this.ports = [];
        this.requests = [];       // opened requests: {id, op, ...}
        this.onRequest = null;    // (request, reply) => void; default: no answer
        this.pairingFrames = null; // overrides the pairing answers
        this.queue = Promise.resolve();
    }

    // One frame at a time each way, as ktn's connection handles them.
    serial(fn) {
        const run = this.queue.then(fn);
        this.queue = run.catch(() => {});
        return run;
    }

    connect() {
        const port = new FakePort(this);
        this.ports.push(port);
        this.port = port;
        return port;
    }

    hello(session = randomSession()) {
        this.session = session;
        this.taken = 0;
        this.sent = 0;
        this.sessionKey = null;
        this.port.deliver({ type: 'hello', v: 1, session });
    }

    send(frame) {
        this.port.deliver(frame);
    }

    async take(port, frame) {
        if (frame.type === 'pair-begin') {
            this.keys = await newKeyPair();
            this.nonce = globalThis.crypto.getRandomValues(new Uint8Array(32));
            const commitment = await pairCommitment(this.keys.publicKey, this.nonce);
            this.reply(port, this.pairingFrames?.begin ?? { type: 'pair-commit', pairing: 'p-1', commitment: toBase64(commitment) });
        } else if (frame.type === 'pair-key') {
            this.browserPublic = fromBase64(frame.publicKey);
            this.code = await pairCode(this.keys.publicKey, this.browserPublic, this.nonce);
            this.pairKey = await ktnPairKey(this.keys.privateJwk, this.keys.publicKey, this.browserPublic);
            const reveal = { type: 'pair-reveal', pairing: frame.pairing, publicKey: toBase64(this.keys.publicKey), nonce: toBase64(this.nonce) };
            this.reply(port, this.pairingFrames?.reveal ? await this.pairingFrames.reveal(reveal) : reveal);
        } else if (frame.type === 'msg') {
            if (frame.session !== this.session) {
                this.reply(port, { type: 'hello', v: 1, session: this.session });
                return;
            }
            if (!this.sessionKey) this.sessionKey = await sessionKey(this.pairKey, fromBase64(this.session));
            if (frame.n <= this.taken) return;
            const clear = await openMessage(this.sessionKey, FROM_BROWSER, frame.n, frame.pair, fromBase64(frame.data));
            if (!clear) return;
            this.taken = frame.n;
            const request = JSON.parse(new TextDecoder().decode(clear));
            this.requests.push(request);
            if (this.onRequest) this.onRequest(request, (fields) => this.answer({ ...fields, id: request.id }));
        } else if (frame.type === 'hello') {
            this.reply(port, { type: 'hello', v: 1, session: this.session });
        }
    }

    reply(port, frame) {
        port.deliver(frame);
    }

    // A sealed answer as ktn sends it; `tamper` changes the frame after sealing.
    answer(fields, tamper = (frame) => frame) {
        return this.serial(() => this.sealAndSend(fields, tamper));
    }

    async sealAndSend(fields, tamper) {
        if (!this.sessionKey) this.sessionKey = await sessionKey(this.pairKey, fromBase64(this.session));
        this.sent += 1;
        const sealed = await sealMessage(this.sessionKey, FROM_KTN, this.sent, this.pairId, utf8(JSON.stringify(fields)));
        const frame = tamper({ type: 'msg', pair: this.pairId, session: this.session, n: this.sent, data: toBase64(sealed) });
        this.port.deliver(frame);
        return frame;
    }
}

export class FakeStorage {
    constructor(values = {}) {
        this.values = { ...values };
    }
    async get(key) {
        return key in this.values ? { [key]: structuredClone(this.values[key]) } : {};
    }
    async set(object) {
        Object.assign(this.values, structuredClone(object));
    }
    async remove(key) {
        delete this.values[key];
    }
}

// Timers that fire only when the test says: fire(ms) runs every timer due within ms.
export class FakeTimers {
    constructor() {
        this.timers = new Map();
        this.next = 1;
    }
    set(fn, ms) {
        const id = this.next;
        this.next += 1;
        this.timers.set(id, { fn, ms });
        return id;
    }
    clear(id) {
        this.timers.delete(id);
    }
    fire(ms) {
        for (const [id, timer] of [...this.timers]) {
            if (timer.ms <= ms) {
                this.timers.delete(id);
                timer.fn();
            }
        }
    }
}

// Lets every pending delivery and crypto step run (WebCrypto answers from other threads).
export async function settle(rounds = 25) {
    for (let i = 0; i < rounds; i += 1) await new Promise((resolve) => setTimeout(resolve, 2));
}
