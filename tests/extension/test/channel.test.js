// The recipe checked against values computed apart from this code (RFC 5869's and RFC 7748's
// vectors, and the seals of a second implementation over the RFC 7748 keys).
import { test } from 'node:test';
import assert from 'node:assert/strict';

import {
    FROM_BROWSER, FROM_KTN, fromBase64, hkdfSha256, messageNonce, openMessage, pairCode, pairCommitment,
    pairKey, sealMessage, sessionKey, toBase64, utf8,
} from '../../../browser/lib/channel.js';

const hex = (text) => Uint8Array.from(Buffer.from(text, 'hex'));
const toHex = (bytes) => Buffer.from(bytes).toString('hex');

// RFC 7748, section 6.1: the browser is Alice, ktn is Bob.
const browserJwk = { kty: 'OKP', crv: 'X25519', d: 'dwdtCnMYpX08FsFyUbJmRd9ML4frwJkqsXf7pR25LCo', x: 'hSDwCYkwp1R0i33ctD73Wg2_Og0mOBr066SpjqqbTmo' };
const browserPublic = hex('8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a');
const ktnPublic = hex('de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f');
const session = hex('000102030405060708090a0b0c0d0e0f');
const pairNonce = hex('202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f');

test('HKDF-SHA256 gives RFC 5869 test case 1', async () => {
    const okm = await hkdfSha256(hex('000102030405060708090a0b0c'), hex('0b'.repeat(22)), hex('f0f1f2f3f4f5f6f7f8f9'), 42);
    assert.equal(toHex(okm), '3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865');
});

test('the pair key is HKDF over the X25519 secret, the browser\'s key first in info', async () => {
    const key = await pairKey(browserJwk, ktnPublic, browserPublic);
    assert.equal(toHex(key), '54e7a8cc64a73984703b0720bf9e11583bb8046cc3a6abeb13c97f3e87bceea4');
});

test('a key of small order or a wrong length gives no pair key', async (t) => {
    const cases = [
        { name: 'all zeroes', other: new Uint8Array(32) },
        { name: 'the point of order 1', other: hex('01' + '00'.repeat(31)) },
        { name: '31 bytes', other: ktnPublic.slice(1) },
        { name: 'none', other: null },
    ];
    for (const row of cases) {
        await t.test(row.name, async () => assert.equal(await pairKey(browserJwk, row.other, browserPublic), null));
    }
});

test('the nonce is the direction, three zeroes and the number big-endian', () => {
    assert.equal(toHex(messageNonce(FROM_BROWSER, 1)), '010000000000000000000001');
    assert.equal(toHex(messageNonce(FROM_KTN, 258)), '020000000000000000000102');
    assert.equal(toHex(messageNonce(FROM_BROWSER, 2 ** 40 + 5)), '010000000000010000000005');
});

test('a sealed message is byte for byte what ktn computes, and ktn\'s opens here', async () => {
    const pair = await pairKey(browserJwk, ktnPublic, browserPublic);
    const key = await sessionKey(pair, session);
    const sealed = await sealMessage(key, FROM_BROWSER, 1, 'pair-7', utf8('{"id":1,"op":"status"}'));
    assert.equal(toBase64(sealed), '2KPisw7tYnh516qWe+YgSJL2REU7AGq+uiLjMjlgGvEJtJpW3XE=');

    const fromKtn = fromBase64('cUxPZWHVk2JECIj6tSHENcAYBOyG/lwEQ8lQjXLMpESlyKhP0JwyNFExsA==');
    const clear = await openMessage(key, FROM_KTN, 258, 'pair-7', fromKtn);
    assert.equal(new TextDecoder().decode(clear), '{"id":1,"state":"unlocked"}');
});

test('a message opens only under exactly its inputs', async (t) => {
    const pair = await pairKey(browserJwk, ktnPublic, browserPublic);
    const key = await sessionKey(pair, session);
    const sealed = await sealMessage(key, FROM_BROWSER, 5, 'pair-7', utf8('{"id":3}'));
    const otherSession = await sessionKey(pair, hex('ff' + '00'.repeat(15)));
    const cases = [
        { name: 'the other direction', key, direction: FROM_KTN, number: 5, pairId: 'pair-7', bytes: sealed },
        { name: 'another number', key, direction: FROM_BROWSER, number: 6, pairId: 'pair-7', bytes: sealed },
        { name: 'another pair', key, direction: FROM_BROWSER, number: 5, pairId: 'pair-8', bytes: sealed },
        { name: 'another session', key: otherSession, direction: FROM_BROWSER, number: 5, pairId: 'pair-7', bytes: sealed },
        { name: 'a changed tag', key, direction: FROM_BROWSER, number: 5, pairId: 'pair-7', bytes: sealed.map((b, i) => (i === sealed.length - 1 ? b ^ 1 : b)) },
        { name: 'cut short', key, direction: FROM_BROWSER, number: 5, pairId: 'pair-7', bytes: sealed.slice(0, 10) },
    ];
    for (const row of cases) {
        await t.test(row.name, async () => {
            assert.equal(await openMessage(row.key, row.direction, row.number, row.pairId, row.bytes), null);
        });
    }
    assert.equal(new TextDecoder().decode(await openMessage(key, FROM_BROWSER, 5, 'pair-7', sealed)), '{"id":3}');
});

test('the commitment and the code', async () => {
    assert.equal(toHex(await pairCommitment(ktnPublic, pairNonce)), '04951a6c6a40c77a3c65189374b7b23e89f4424342390d1aaee28f792b8ee1ab');
    assert.equal(await pairCode(ktnPublic, browserPublic, pairNonce), '284410');
});

test('base64 of both alphabets reads; anything else does not', () => {
    assert.equal(toHex(fromBase64('+/8=')), 'fbff');
    assert.equal(toHex(fromBase64('-_8')), 'fbff');
    assert.equal(fromBase64('a'), null);
    assert.equal(fromBase64('ab$c'), null);
    assert.equal(fromBase64(7), null);
});
