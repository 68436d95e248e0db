// The keys and seals of a paired browser, computed with WebCrypto so that ktn (libsodium on its
// side) and this extension arrive at the same bytes. Every input is spelled out here because a
// single byte of difference means nothing opens:
//   pairKey    = HKDF-SHA256(salt "ktn browser pair 1", ikm X25519(own, other),
//                            info browserPublic || ktnPublic, 32 bytes)
//   sessionKey = HKDF-SHA256(salt session (16 bytes), ikm pairKey, info "ktn browser session 1", 32)
//   a message  = AES-256-GCM(sessionKey, nonce = direction byte, three zeroes, number as 8 bytes
//                big-endian; associated data = the pair's id in UTF-8), the 16-byte tag last
//   commitment = SHA-256("ktn pair commit 1" || ktnPublic || nonce)
//   code       = first 4 bytes of SHA-256("ktn pair code 1" || ktnPublic || browserPublic || nonce)
//                big-endian, modulo 1,000,000, six digits
// The module runs unchanged in the extension and under Node (globalThis.crypto.subtle).

const subtle = globalThis.crypto.subtle;
const encoder = new TextEncoder();

export const FROM_BROWSER = 0x01;
export const FROM_KTN = 0x02;

export function utf8(text) {
    return encoder.encode(text);
}

export function concat(...parts) {
    const total = parts.reduce((sum, part) => sum + part.length, 0);
    const out = new Uint8Array(total);
    let at = 0;
    for (const part of parts) {
        out.set(part, at);
        at += part.length;
    }
    return out;
}

export function toBase64(bytes) {
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return btoa(text);
}

// Standard or URL-safe alphabet, with or without padding; null for anything else.
export function fromBase64(text) {
    if (typeof text !== 'string' || !/^[A-Za-z0-9+/_-]*={0,2}$/.test(text)) return null;
    let plain = text.replace(/-/g, '+').replace(/_/g, '/').replace(/=+$/, '');
    if (plain.length % 4 === 1) return null;
    plain += '='.repeat((4 - (plain.length % 4)) % 4);
    const binary = atob(plain);
    const out = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i += 1) out[i] = binary.charCodeAt(i);
    return out;
}

export function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    let diff = 0;
    for (let i = 0; i < a.length; i += 1) diff |= a[i] ^ b[i];
    return diff === 0;
}

export async function sha256(bytes) {
    return new Uint8Array(await subtle.digest('SHA-256', bytes));
}

export async function hkdfSha256(salt, ikm, info, length) {
    const key = await subtle.importKey('raw', ikm, 'HKDF', false, ['deriveBits']);
    const bits = await subtle.deriveBits({ name: 'HKDF', hash: 'SHA-256', salt, info }, key, length * 8);
    return new Uint8Array(bits);
}

// A fresh key pair: the private key as a JWK (to keep in the extension's storage) and the raw
// 32-byte public key.
export async function newKeyPair() {
    const pair = await subtle.generateKey({ name: 'X25519' }, true, ['deriveBits']);
    const privateJwk = await subtle.exportKey('jwk', pair.privateKey);
    const publicKey = new Uint8Array(await subtle.exportKey('raw', pair.publicKey));
    return { privateJwk, publicKey };
}

// The raw public key kept inside a private JWK (its "x").
export function publicKeyOfJwk(jwk) {
    return fromBase64(jwk.x);
}

// The pair's key from the browser's side; null when the other key is not 32 bytes or the
// exchange gives all zeroes (a key of small order).
export async function pairKey(privateJwk, ktnPublic, browserPublic) {
    if (!ktnPublic || ktnPublic.length !== 32 || !browserPublic || browserPublic.length !== 32) return null;
    let shared;
    try {
        const own = await subtle.importKey('jwk', privateJwk, { name: 'X25519' }, false, ['deriveBits']);
        const other = await subtle.importKey('raw', ktnPublic, { name: 'X25519' }, true, []);
        shared = new Uint8Array(await subtle.deriveBits({ name: 'X25519', public: other }, own, 256));
    } catch {
        return null; // WebCrypto itself refuses an all-zero result
    }
    if (shared.every((byte) => byte === 0)) return null;
    return hkdfSha256(utf8('ktn browser pair 1'), shared, concat(browserPublic, ktnPublic), 32);
}

// A connection's AES-GCM key from the pair's key and the connection's 16-byte name.
export async function sessionKey(pairKeyBytes, session) {
    const raw = await hkdfSha256(session, pairKeyBytes, utf8('ktn browser session 1'), 32);
    return subtle.importKey('raw', raw, { name: 'AES-GCM' }, false, ['encrypt', 'decrypt']);
}

export function messageNonce(direction, number) {
    const nonce = new Uint8Array(12);
    nonce[0] = direction;
    new DataView(nonce.buffer).setBigUint64(4, BigInt(number), false);
    return nonce;
}

export async function sealMessage(key, direction, number, pairId, clear) {
    const sealed = await subtle.encrypt(
        { name: 'AES-GCM', iv: messageNonce(direction, number), additionalData: utf8(pairId), tagLength: 128 },
        key, clear);
    return new Uint8Array(sealed);
}

// The clear bytes, or null when `sealed` does not open under exactly these inputs.
export async function openMessage(key, direction, number, pairId, sealed) {
    try {
        const clear = await subtle.decrypt(
            { name: 'AES-GCM', iv: messageNonce(direction, number), additionalData: utf8(pairId), tagLength: 128 },
            key, sealed);
        return new Uint8Array(clear);
    } catch {
        return null;
    }
}

export async function pairCommitment(ktnPublic, nonce) {
    return sha256(concat(utf8('ktn pair commit 1'), ktnPublic, nonce));
}

export async function pairCode(ktnPublic, browserPublic, nonce) {
    const digest = await sha256(concat(utf8('ktn pair code 1'), ktnPublic, browserPublic, nonce));
    const first = new DataView(digest.buffer).getUint32(0, false);
    return String(first % 1000000).padStart(6, '0');
}
