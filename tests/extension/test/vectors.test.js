// The vectors ktn's own tests check too (tests/browser/fixtures/pair-channel-vectors.json):
// both ends computing the same bytes is what lets a message open at the other.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

import {
    FROM_BROWSER, FROM_KTN, messageNonce, openMessage, pairCode, pairCommitment, pairKey, sealMessage, sessionKey, utf8,
} from '../../../browser/lib/channel.js';

const vectors = JSON.parse(readFileSync(new URL('../../browser/fixtures/pair-channel-vectors.json', import.meta.url), 'utf8'));
const hex = (text) => Uint8Array.from(Buffer.from(text, 'hex'));
const toHex = (bytes) => Buffer.from(bytes).toString('hex');
const base64url = (text) => Buffer.from(text, 'hex').toString('base64url');

const browserJwk = { kty: 'OKP', crv: 'X25519', d: base64url(vectors.browserSecret), x: base64url(vectors.browserPublic) };

test('the browser\'s public key is that of its secret', async () => {
    const subtle = globalThis.crypto.subtle;
    const own = await subtle.importKey('jwk', browserJwk, { name: 'X25519' }, false, ['deriveBits']);
    const basePoint = await subtle.importKey('raw', hex('09' + '00'.repeat(31)), { name: 'X25519' }, true, []);
    const derived = new Uint8Array(await subtle.deriveBits({ name: 'X25519', public: basePoint }, own, 256));
    assert.equal(toHex(derived), vectors.browserPublic);
});

test('the pair key, the seals both ways, the commitment and the code match ktn\'s', async () => {
    const key = await pairKey(browserJwk, hex(vectors.ktnPublic), hex(vectors.browserPublic));
    assert.equal(toHex(key), vectors.pairKey);
    const session = await sessionKey(key, hex(vectors.session));

    const out = vectors.fromBrowser;
    assert.equal(toHex(messageNonce(FROM_BROWSER, out.number)), out.nonce);
    assert.equal(toHex(await sealMessage(session, FROM_BROWSER, out.number, vectors.pairId, utf8(out.clear))), out.sealed);

    const back = vectors.fromKtn;
    assert.equal(toHex(messageNonce(FROM_KTN, back.number)), back.nonce);
    const clear = await openMessage(session, FROM_KTN, back.number, vectors.pairId, hex(back.sealed));
    assert.equal(new TextDecoder().decode(clear), back.clear);

    assert.equal(toHex(await pairCommitment(hex(vectors.ktnPublic), hex(vectors.pairNonce))), vectors.commitment);
    assert.equal(await pairCode(hex(vectors.ktnPublic), hex(vectors.browserPublic), hex(vectors.pairNonce)), vectors.code);
});
