import { test } from 'node:test';
import assert from 'node:assert/strict';

import { OFFER_MS, Router } from '../../../browser/lib/router.js';

const EXTENSION = 'chrome-extension://jeibjeainnpbpecmofahnfepfbekimjn/';

// A client that answers each op from `answers` and keeps what was asked.
function fakeClient(answers = {}) {
    return {
        requests: [],
        paired: true,
        state: { state: 'paired' },
        async load() {},
        pair() {},
        request(body) {
            this.requests.push(body);
            const answer = answers[body.op];
            return Promise.resolve(typeof answer === 'function' ? answer(body) : answer ?? {});
        },
    };
}

function setup(answers, tabsById = {}) {
    const client = fakeClient(answers);
    const sent = [];
    let clock = 1000;
    const tabs = {
        get: async (id) => { if (!tabsById[id]) throw new Error('no tab'); return tabsById[id]; },
        query: async () => Object.values(tabsById).slice(0, 1),
        sendMessage: async (tabId, message, options) => { sent.push({ tabId, message, options }); return {}; },
    };
    const router = new Router({ client, tabs, extensionUrl: EXTENSION, now: () => clock });
    const page = (url, tabId = 7, frameId = 0) => ({ id: 'x', url, frameId, tab: { id: tabId, url } });
    return { client, sent, router, page, advance: (ms) => { clock += ms; } };
}

test('the origin is the sender tab\'s, whatever the message says', async () => {
    const { client, router, page } = setup({ list: { entries: [] } });
    await router.handle({ kind: 'list', origin: 'https://bank.example' }, page('https://evil.example:8443/login?next=https://bank.example'));
    assert.deepEqual(client.requests, [{ op: 'list', origin: 'https://evil.example:8443' }]);
});

test('senders that get no answer', async (t) => {
    const cases = [
        { name: 'a frame inside the page', sender: { id: 'x', url: 'https://ads.example/', frameId: 3, tab: { id: 7, url: 'https://example.com/' } } },
        { name: 'neither a tab nor the extension\'s page', sender: { id: 'x', url: 'https://example.com/' } },
        { name: 'no kind', sender: { id: 'x', url: 'https://example.com/', frameId: 0, tab: { id: 7, url: 'https://example.com/' } }, message: { op: 'list' } },
    ];
    for (const row of cases) {
        await t.test(row.name, () => {
            const { client, router } = setup();
            assert.equal(router.handle(row.message || { kind: 'list' }, row.sender), null);
            assert.deepEqual(client.requests, []);
        });
    }
});

test('pages that are no web site ask ktn nothing', async (t) => {
    for (const url of ['chrome://settings/', 'file:///home/ani/login.html', 'about:blank', 'data:text/html,<form>']) {
        await t.test(url, async () => {
            const { client, router, page } = setup();
            assert.deepEqual(await router.handle({ kind: 'list' }, page(url)), { error: 'not-web' });
            assert.deepEqual(await router.handle({ kind: 'fill', ref: '3' }, page(url)), { error: 'not-web' });
            assert.deepEqual(client.requests, []);
        });
    }
});

test('a new login is saved only from the offer, with the password the form sent', async () => {
    const { client, router, page } = setup({ check: { state: 'new' }, save: { ref: '41', reused: 2 } });
    const login = page('https://example.com/login');
    assert.deepEqual(await router.handle({ kind: 'submitted', user: 'ani', password: 'Rahasia-1' }, login),
        { offer: { state: 'new', user: 'ani' } });
    assert.deepEqual(await router.handle({ kind: 'offer' }, page('https://example.com/welcome')), { offer: { state: 'new', user: 'ani' } });
    assert.deepEqual(await router.handle({ kind: 'save', category: 'tbForumInternet', password: 'from-page' }, page('https://example.com/welcome')),
        { ref: '41', reused: 2 });
    assert.deepEqual(client.requests.slice(1), [
        { op: 'save', origin: 'https://example.com', category: 'tbForumInternet', user: 'ani', password: 'Rahasia-1' },
    ]);
    assert.deepEqual(await router.handle({ kind: 'save', category: 'tbForumInternet' }, login), { error: 'gone' });
});

test('a sign-in in two steps is checked with the user name of its first step, on the same site', async () => {
    const { client, router, page } = setup({ check: { state: 'new' } });
    await router.handle({ kind: 'user-step', user: 'ani@contoh.id' }, page('https://example.com/login'));
    await router.handle({ kind: 'submitted', user: '', password: 'pw' }, page('https://example.com/login/password'));
    await router.handle({ kind: 'user-step', user: 'budi' }, page('https://other.example/login'));
    await router.handle({ kind: 'submitted', user: '', password: 'pw' }, page('https://example.com/login/password'));
    assert.deepEqual(client.requests.map((request) => request.user), ['ani@contoh.id', '']);
});

test('a changed password updates the record ktn named', async () => {
    const { client, router, page } = setup({ check: { state: 'changed', ref: '12' }, save: { ref: '12', reused: 0 } });
    const login = page('https://example.com/login');
    await router.handle({ kind: 'submitted', user: 'budi', password: 'Baru-2' }, login);
    assert.deepEqual(await router.handle({ kind: 'save' }, login), { ref: '12', reused: 0 });
    assert.deepEqual(client.requests.at(-1), { op: 'save', origin: 'https://example.com', ref: '12', password: 'Baru-2' });
});

test('no offer, or none to save', async (t) => {
    const cases = [
        { name: 'ktn keeps this password', check: { state: 'same', ref: '3' }, category: 'tbFTP', error: 'gone' },
        { name: 'ktn is locked', check: { error: 'locked' }, category: 'tbFTP', error: 'gone' },
        { name: 'a table that is no web category', check: { state: 'new' }, category: 'tbAgenda', error: 'bad-request' },
        { name: 'the offer waited too long', check: { state: 'new' }, category: 'tbFTP', wait: OFFER_MS + 1, error: 'gone' },
        { name: 'dismissed', check: { state: 'new' }, category: 'tbFTP', dismiss: true, error: 'gone' },
        { name: 'the tab went to another site', check: { state: 'new' }, category: 'tbFTP', visit: 'https://other.example/', error: 'gone' },
    ];
    for (const row of cases) {
        await t.test(row.name, async () => {
            const { client, router, page, advance } = setup({ check: row.check });
            const login = page('https://example.com/login');
            await router.handle({ kind: 'submitted', user: 'ani', password: 'pw' }, login);
            if (row.wait) advance(row.wait);
            if (row.dismiss) await router.handle({ kind: 'dismiss' }, login);
            if (row.visit) assert.deepEqual(await router.handle({ kind: 'offer' }, page(row.visit)), {});
            assert.deepEqual(await router.handle({ kind: 'save', category: row.category }, login), { error: row.error });
            assert.deepEqual(client.requests.map((request) => request.op), ['check']);
        });
    }
});

test('the next page waits for the check of the form sent before it', async () => {
    let answer;
    const { router, page } = setup({ check: () => new Promise((resolve) => { answer = resolve; }) });
    router.handle({ kind: 'submitted', user: 'ani', password: 'pw' }, page('https://example.com/login'));
    const offer = router.handle({ kind: 'offer' }, page('https://example.com/home'));
    answer({ state: 'new' });
    assert.deepEqual(await offer, { offer: { state: 'new', user: 'ani' } });
});

test('a code page after a fill gets the code of the record filled, on the same site only', async () => {
    const { client, router, page, advance } = setup({ fill: { user: 'ani', password: 'pw' }, totp: { code: '042137', seconds: 12 } });
    assert.deepEqual(await router.handle({ kind: 'otp-wanted' }, page('https://example.com/2fa')), {});
    await router.handle({ kind: 'fill', ref: '9' }, page('https://example.com/login'));
    assert.deepEqual(await router.handle({ kind: 'otp-wanted' }, page('https://example.com/2fa', 8)), {});
    assert.deepEqual(await router.handle({ kind: 'otp-wanted' }, page('https://example.com/2fa')), { code: '042137', seconds: 12 });
    assert.deepEqual(client.requests.at(-1), { op: 'totp', origin: 'https://example.com', ref: '9' });
    advance(180001);
    assert.deepEqual(await router.handle({ kind: 'otp-wanted' }, page('https://example.com/2fa')), {});
});

test('the popup fills the tab it names, at the address the browser has for it', async () => {
    const { client, sent, router } = setup({ fill: { user: 'ani', password: 'pw', totp: '042137' } },
        { 5: { id: 5, url: 'https://example.com/login' } });
    const popup = { id: 'x', url: `${EXTENSION}popup/popup.html` };
    assert.deepEqual(await router.handle({ kind: 'fill', tabId: 5, ref: '3', origin: 'https://bank.example' }, popup), { filled: true });
    assert.deepEqual(client.requests, [{ op: 'fill', origin: 'https://example.com', ref: '3' }]);
    assert.deepEqual(sent, [{
        tabId: 5, options: { frameId: 0 },
        message: { kind: 'do-fill', origin: 'https://example.com', user: 'ani', password: 'pw', totp: '042137' },
    }]);
    assert.deepEqual(await router.handle({ kind: 'list', tabId: 6 }, popup), { error: 'no-page' });
    assert.deepEqual(await router.handle({ kind: 'list', tabId: '5' }, popup), { error: 'no-page' });
});

test('the shortcut fills one match at once and lists several', async (t) => {
    const one = [{ ref: '3', site: 'Example', user: 'ani' }];
    const two = [...one, { ref: '4', site: 'Example', user: 'budi' }];
    const cases = [
        { name: 'one match', list: { entries: one }, kinds: ['do-fill'], ops: ['list', 'fill'] },
        { name: 'several', list: { entries: two }, kinds: ['show-list'], ops: ['list'] },
        { name: 'none', list: { entries: [] }, kinds: ['notice'], ops: ['list'], error: 'no-match' },
        { name: 'locked', list: { error: 'locked' }, kinds: ['notice'], ops: ['list'], error: 'locked' },
    ];
    for (const row of cases) {
        await t.test(row.name, async () => {
            const { client, sent, router } = setup({ list: row.list, fill: { user: 'ani', password: 'pw' } });
            await router.shortcut({ id: 7, url: 'https://example.com/login' });
            assert.deepEqual(sent.map((item) => item.message.kind), row.kinds);
            assert.deepEqual(client.requests.map((request) => request.op), row.ops);
            if (row.error) assert.equal(sent[0].message.error, row.error);
        });
    }
});
