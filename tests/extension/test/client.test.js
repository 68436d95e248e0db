import { test } from 'node:test';
import assert from 'node:assert/strict';

import { BridgeClient } from '../../../browser/lib/client.js';
import { newKeyPair, toBase64 } from '../../../browser/lib/channel.js';
import { FakeKtn, FakeStorage, FakeTimers, randomSession, settle } from './fake-ktn.js';

function makeClient(storage = new FakeStorage()) {
    const ktn = new FakeKtn();
    const timers = new FakeTimers();
    const states = [];
    const client = new BridgeClient({
        connect: () => ktn.connect(), storage, browserName: 'Chromium (Linux)', timers,
        onChange: (state) => states.push(state),
    });
    return { ktn, timers, states, client, storage };
}

// A client paired with its fake ktn, the pairing answered "yes".
async function paired() {
    const setup = makeClient();
    const result = setup.client.pair();
    await settle();
    setup.ktn.pairId = 'pair-7';
    setup.ktn.send({ type: 'paired', pairing: 'p-1', pair: 'pair-7' });
    assert.deepEqual(await result, { paired: true });
    return setup;
}

test('pairing shows the code ktn shows, keeps the pair, and its first request opens in ktn', async () => {
    const { ktn, client, states, storage } = makeClient();
    const result = client.pair();
    await settle();
    assert.deepEqual(ktn.received.map((frame) => frame.type), ['pair-begin', 'pair-key']);
    assert.equal(ktn.received[0].name, 'Chromium (Linux)');
    assert.match(ktn.code, /^[0-9]{6}$/);
    assert.deepEqual(states.at(-1), { state: 'pairing', code: ktn.code });

    ktn.pairId = 'pair-7';
    ktn.send({ type: 'paired', pairing: 'p-1', pair: 'pair-7' });
    assert.deepEqual(await result, { paired: true });
    assert.deepEqual(states.at(-1), { state: 'paired' });
    const kept = storage.values.pair;
    assert.equal(kept.id, 'pair-7');
    assert.equal(kept.privateJwk.crv, 'X25519');
    assert.equal(kept.ktnPublic, toBase64(ktn.keys.publicKey));

    ktn.onRequest = (request, reply) => reply({ state: 'unlocked' });
    assert.deepEqual(await client.request({ op: 'status' }), { state: 'unlocked' });
    assert.deepEqual(ktn.requests, [{ op: 'status', id: 1 }]);
    assert.equal(ktn.received.at(-1).n, 1);
});

test('pairing that does not end in a pair says why', async (t) => {
    const cases = [
        { name: 'another pairing asked', begin: { type: 'pair-refused', reason: 'busy' }, error: 'busy' },
        { name: 'too many failures', begin: { type: 'pair-refused', reason: 'wait' }, error: 'wait' },
        { name: 'ktn is locked', begin: { type: 'pair-refused', reason: 'locked' }, error: 'locked' },
        {
            name: 'a key other than the committed one', error: 'commitment',
            reveal: async (reveal) => ({ ...reveal, publicKey: toBase64((await newKeyPair()).publicKey) }),
        },
        {
            name: 'a commitment that was not to this nonce', error: 'commitment',
            reveal: async (reveal) => ({ ...reveal, nonce: toBase64(new Uint8Array(32)) }),
        },
        { name: 'declined in ktn', answer: { type: 'pair-declined', pairing: 'p-1' }, error: 'declined' },
        { name: 'ktn went away', answer: { type: 'unavailable' }, error: 'unavailable' },
    ];
    for (const row of cases) {
        await t.test(row.name, async () => {
            const { ktn, client, storage, states } = makeClient();
            ktn.pairingFrames = { begin: row.begin, reveal: row.reveal };
            const result = client.pair();
            await settle();
            if (row.answer) ktn.send(row.answer);
            assert.deepEqual(await result, { error: row.error });
            assert.equal(storage.values.pair, undefined);
            assert.deepEqual(states.at(-1), { state: 'unpaired', error: row.error });
        });
    }
});

test('an answer from the other pairing is not taken for this one', async () => {
    const { ktn, client, timers } = makeClient();
    const result = client.pair();
    await settle();
    ktn.send({ type: 'paired', pairing: 'p-2', pair: 'pair-9' });
    await settle();
    timers.fire(300000);
    assert.deepEqual(await result, { error: 'timeout' });
});

test('a kept pair talks after a restart of the extension', async () => {
    const first = await paired();
    const { ktn, client } = makeClient(first.storage);
    Object.assign(ktn, { keys: first.ktn.keys, pairKey: first.ktn.pairKey, pairId: 'pair-7' });
    ktn.onRequest = (request, reply) => reply({ entries: [] });
    assert.deepEqual(await client.request({ op: 'list', origin: 'https://example.com' }), { entries: [] });
});

test('answers are matched to their requests by id', async () => {
    const { ktn, client } = await paired();
    const asked = [];
    ktn.onRequest = (request, reply) => asked.push({ request, reply });
    const list = client.request({ op: 'list', origin: 'https://example.com' });
    const generate = client.request({ op: 'generate' });
    await settle();
    asked[1].reply({ password: 'Xy7!pq' });
    asked[0].reply({ entries: [{ ref: '3', site: 'Example', user: 'ani' }] });
    assert.deepEqual(await generate, { password: 'Xy7!pq' });
    assert.deepEqual(await list, { entries: [{ ref: '3', site: 'Example', user: 'ani' }] });
});

test('a request sealed for a session ktn no longer has is sealed again once', async () => {
    const { ktn, client } = await paired();
    ktn.onRequest = (request, reply) => reply({ state: 'unlocked' });
    ktn.session = randomSession(); // ktn restarted behind the host: a new session
    ktn.taken = 0;
    ktn.sessionKey = null;
    assert.deepEqual(await client.request({ op: 'status' }), { state: 'unlocked' });
    const msgs = ktn.received.filter((frame) => frame.type === 'msg');
    assert.equal(msgs.length, 2);
    assert.equal(msgs[1].session, ktn.session);
    assert.equal(msgs[1].n, 1);

    // Once more the session moves on before the answer: the request is not sent a third time.
    ktn.onRequest = null;
    const next = client.request({ op: 'status' });
    await settle();
    ktn.hello();
    await settle();
    ktn.hello();
    assert.deepEqual(await next, { error: 'stale' });
});

test('"unpaired" forgets the pair; later requests are not sent', async () => {
    const { ktn, client, storage, states } = await paired();
    const answer = client.request({ op: 'list', origin: 'https://example.com' });
    await settle();
    ktn.send({ type: 'unpaired', pair: 'pair-7' });
    assert.deepEqual(await answer, { error: 'unpaired' });
    assert.equal(storage.values.pair, undefined);
    assert.deepEqual(states.at(-1), { state: 'unpaired' });
    const sent = ktn.received.length;
    assert.deepEqual(await client.request({ op: 'status' }), { error: 'unpaired' });
    assert.equal(ktn.received.length, sent);
});

test('"unpaired" for another pair changes nothing', async () => {
    const { ktn, client, storage } = await paired();
    ktn.send({ type: 'unpaired', pair: 'pair-8' });
    await settle();
    assert.equal(storage.values.pair.id, 'pair-7');
    assert.equal(client.paired, true);
});

test('"unavailable" answers the waiting requests and a later request asks for the hello', async () => {
    const { ktn, client, states } = await paired();
    const answer = client.request({ op: 'status' });
    await settle();
    ktn.send({ type: 'unavailable' });
    assert.deepEqual(await answer, { error: 'unavailable' });
    assert.deepEqual(states.at(-1), { state: 'unavailable' });

    ktn.onRequest = (request, reply) => reply({ state: 'unlocked' });
    ktn.session = randomSession();
    ktn.taken = 0;
    ktn.sent = 0;
    ktn.sessionKey = null;
    assert.deepEqual(await client.request({ op: 'status' }), { state: 'unlocked' });
    assert.deepEqual(ktn.received.slice(-2).map((frame) => frame.type), ['hello', 'msg']);
    assert.deepEqual(states.at(-1), { state: 'paired' });
});

test('a locked answer shows in the state', async () => {
    const { ktn, client, states } = await paired();
    ktn.onRequest = (request, reply) => reply({ error: 'locked' });
    assert.deepEqual(await client.request({ op: 'list', origin: 'https://example.com' }), { error: 'locked' });
    assert.deepEqual(states.at(-1), { state: 'locked' });
});

test('a dropped port fails what waits and the next request connects again', async () => {
    const { ktn, client } = await paired();
    const answer = client.request({ op: 'status' });
    await settle();
    ktn.port.drop();
    assert.deepEqual(await answer, { error: 'unreachable' });
    ktn.onRequest = (request, reply) => reply({ state: 'unlocked' });
    assert.deepEqual(await client.request({ op: 'status' }), { state: 'unlocked' });
    assert.equal(ktn.ports.length, 2);
});

test('answers that do not open or come again are dropped', async (t) => {
    const cases = [
        { name: 'a changed byte', tamper: (frame) => ({ ...frame, data: toBase64(flip(frame.data)) }) },
        { name: 'another pair', tamper: (frame) => ({ ...frame, pair: 'pair-8' }) },
        { name: 'another session', tamper: (frame) => ({ ...frame, session: randomSession() }) },
        { name: 'a number sealed as another', tamper: (frame) => ({ ...frame, n: frame.n + 1 }) },
        { name: 'not base64', tamper: (frame) => ({ ...frame, data: '%%%' }) },
    ];
    for (const row of cases) {
        await t.test(row.name, async () => {
            const { ktn, client, timers } = await paired();
            ktn.onRequest = (request) => ktn.answer({ id: request.id, state: 'unlocked' }, row.tamper);
            const answer = client.request({ op: 'status' });
            await settle();
            timers.fire(10000);
            assert.deepEqual(await answer, { error: 'timeout' });
        });
    }
});

test('a replayed answer is not taken for a later request', async () => {
    const { ktn, client, timers } = await paired();
    let first = null;
    ktn.onRequest = async (request) => {
        const frame = await ktn.answer({ id: request.id, state: 'unlocked' });
        first ??= frame;
    };
    assert.deepEqual(await client.request({ op: 'status' }), { state: 'unlocked' });
    ktn.onRequest = () => ktn.send(first); // the first answer again: same id 1, same number
    const second = client.request({ op: 'status' });
    await settle();
    timers.fire(10000);
    assert.deepEqual(await second, { error: 'timeout' });
});

test('time limits: a fill may wait for the person, a status may not', async () => {
    const { client, timers } = await paired();
    const fill = client.request({ op: 'fill', origin: 'https://example.com', ref: '3' });
    const status = client.request({ op: 'status' });
    await settle();
    timers.fire(10000);
    assert.deepEqual(await status, { error: 'timeout' });
    let filled = null;
    fill.then((answer) => { filled = answer; });
    await settle();
    assert.equal(filled, null);
    timers.fire(30000);
    assert.deepEqual(await fill, { error: 'timeout' });
});

test('a request when the host cannot start says so', async () => {
    const storage = (await paired()).storage;
    const client = new BridgeClient({
        connect: () => { throw new Error('no host'); }, storage, browserName: 'x', timers: new FakeTimers(),
    });
    assert.deepEqual(await client.request({ op: 'status' }), { error: 'unreachable' });
});

function flip(base64) {
    const bytes = Uint8Array.from(Buffer.from(base64, 'base64'));
    bytes[0] ^= 1;
    return bytes;
}
