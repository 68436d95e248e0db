// The extension, its host and ktn's bridge together, in real browsers: each browser pairs with a
// ktn of its own (bridge_server), then fills, refuses, saves and generates on pages served by
// the test (sites.mjs) under the names a person meets, and at the end no password it handled is
// in any file the browser, its host or the bridge wrote. Run by CTest (browser_e2e) with the
// programs' paths in the environment:
//   KTN_BRIDGE_SERVER  the test's ktn (tests/browser/e2e/bridge_server.cpp)
//   KTN_BROWSER_HOST   ktn-browser-host
//   KTN_EXTENSION      the extension's folder (browser/)
//   KTN_SHOTS          when set, a folder for pictures of the popup and the save offer
//   KTN_E2E_BROWSERS   "chromium,firefox" (the default) or one of them
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { launchBrowser, openExtensionPage } from './browsers.mjs';
import { startKtn } from './ktn.mjs';
import { startSites } from './sites.mjs';

const SERVER = process.env.KTN_BRIDGE_SERVER;
const HOST = process.env.KTN_BROWSER_HOST;
const EXTENSION = process.env.KTN_EXTENSION;
const SHOTS = process.env.KTN_SHOTS;
const BROWSERS = (process.env.KTN_E2E_BROWSERS || 'chromium,firefox').split(',');

// Every password the run hands a browser or types into one; the scan looks for each.
const passwords = new Set(['Sandi-Example-1', 'Sandi-Mail-2', 'Sandi-Plain-3', 'Sandi-Otp-4']);

const TEXTS = {
    id: { locked: 'ktn terkunci: buka kunci untuk mengisi', noMatch: 'Tidak ada login ktn untuk situs ini.' },
    en: { locked: 'ktn is locked: unlock it to fill', noMatch: 'No ktn login for this site.' },
};

const POPUP_SHOWN = '[data-ktn=entries], [data-ktn=no-match], [data-ktn=locked], [data-ktn=error], [data-ktn=pair]';
// Locked as ktn says it, not the first moment's "not reached", which adds a hint.
const LOCKED = '[data-ktn=locked]:only-child';

async function shot(page, name) {
    if (!SHOTS) return;
    fs.mkdirSync(SHOTS, { recursive: true });
    await page.screenshot({ path: path.join(SHOTS, `${name}.png`) });
}

// The files under `folder` that hold any of the passwords, in UTF-8 or UTF-16.
function filesHolding(folder, secrets) {
    const needles = [...secrets].flatMap((secret) => [Buffer.from(secret, 'utf8'), Buffer.from(secret, 'utf16le')]);
    const found = [];
    const walk = (dir) => {
        for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
            const file = path.join(dir, entry.name);
            if (entry.isDirectory()) walk(file);
            else if (entry.isFile()) {
                const bytes = fs.readFileSync(file);
                if (needles.some((needle) => bytes.includes(needle))) found.push(file);
            }
        }
    };
    if (fs.existsSync(folder)) walk(folder);
    return found;
}

class Run {
    constructor(kind, language) {
        this.kind = kind;
        this.language = language;
        this.texts = TEXTS[language];
    }

    async start() {
        this.folder = fs.mkdtempSync(path.join(os.tmpdir(), `ktn-e2e-${this.kind}-${this.language}-`));
        this.sites = await startSites(this.folder);
        this.ktn = await startKtn(SERVER, {});
        this.runtimeDir = path.dirname(path.dirname(this.ktn.socketPath));
        this.browser = await launchBrowser({
            kind: this.kind, language: this.language, folder: this.folder, extensionSource: EXTENSION,
            hostProgram: HOST, proxyPort: this.sites.port, runtimeDir: this.runtimeDir,
        });
    }

    async stop() {
        await this.browser?.browser.close();
        await this.ktn?.quit();
        await this.sites?.close();
    }

    shotName(name) {
        return `${this.kind}-${this.language}-${name}`;
    }

    async site(url) {
        const page = await this.browser.browser.newPage();
        await page.goto(url);
        // The content script marks the login's user field once it has read the form, and then
        // moves the mark into place: a click lands on it only then.
        if (new URL(url).pathname !== '/signup') {
            await page.waitForFunction(() => {
                const mark = document.querySelector('[data-ktn-part=mark]');
                const box = mark && mark.shadowRoot.querySelector('[data-ktn=mark]').getBoundingClientRect();
                return box && document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2) === mark;
            }, { timeout: 10000 });
        }
        return page;
    }

    // The browser's id of the tab showing `page`, asked from a page of the extension, closed
    // again: two popups open at once would each take the other's requests for its own.
    async tabId(page) {
        const control = await openExtensionPage(this.browser, 'popup/popup.html?tab=-1', POPUP_SHOWN);
        const id = await control.evaluate(async (wanted) => {
            const api = globalThis.browser ?? globalThis.chrome;
            const tab = (await api.tabs.query({})).find((candidate) => candidate.url === wanted);
            return tab ? tab.id : -1;
        }, page.url());
        await control.close();
        return id;
    }

    // The popup, opened as a page over the tab of `sitePage`, once it shows `shown`.
    async popup(sitePage, shown) {
        const page = await openExtensionPage(this.browser, `popup/popup.html?tab=${await this.tabId(sitePage)}`, shown);
        await page.setViewport({ width: 360, height: 260 });
        return page;
    }

    async pair() {
        const page = await openExtensionPage(this.browser, 'popup/popup.html?tab=-1', '[data-ktn=pair]');
        await page.setViewport({ width: 360, height: 260 });
        const asked = this.ktn.lines.length;
        await page.click('[data-ktn=pair]');
        await page.waitForSelector('[data-ktn=code]', { timeout: 15000 });
        const shown = (await page.$eval('[data-ktn=code]', (node) => node.textContent)).replace(/\s/g, '');
        await shot(page, this.shotName('popup-pairing'));
        // ktn's pairing window shows the same code as the popup.
        const { line } = await this.ktn.waitFor((text) => text.startsWith('pairing '), asked);
        assert.equal(line.split('|')[1], shown);
        assert.deepEqual(await this.ktn.ask('pair yes', (text) => text === 'answered'), ['answered']);
        // Paired: the popup lists (nothing, over no tab).
        await page.waitForSelector('[data-ktn=error]', { timeout: 15000 });
        await page.close();
    }
}

// What the extension shows in the page: `selector` inside the part named `part` (the content
// script's elements live in shadow roots). A wait that fails says what the parts show.
async function part(page, name, selector, timeout = 15000) {
    try {
        // Polled: what changes inside a shadow root wakes no observer of the page.
        const found = await page.waitForFunction((partName, inner) => {
            for (const node of document.querySelectorAll(`[data-ktn-part=${partName}]`)) {
                const element = node.shadowRoot && node.shadowRoot.querySelector(inner);
                if (element) return element;
            }
            return null;
        }, { polling: 50, timeout }, name, selector);
        return found.asElement();
    } catch (error) {
        const shown = await page.evaluate(() => [...document.querySelectorAll('[data-ktn-part]')].map((node) =>
            `${node.getAttribute('data-ktn-part')}: ${node.shadowRoot.innerHTML.replace(/<style>[^]*?<\/style>/, '')}`)
            .join('\n')).catch(() => '(the page is gone)');
        throw new Error(`${page.url()} shows no ${selector} in its ${name}; it shows:\n${shown}`, { cause: error });
    }
}

const fields = (page) => page.evaluate(() => Object.fromEntries(
    [...document.querySelectorAll('input')].map((input) => [input.name, input.value])));

async function popupEntries(popup) {
    return popup.$$eval('[data-ktn=entry]', (nodes) => nodes.map((node) =>
        `${node.querySelector('.site').textContent}|${node.querySelector('.user').textContent}`));
}

// A browser paired with a ktn of its own for the cases of one `describe`, stopped after them.
function pairedRun(kind, language) {
    const run = new Run(kind, language);
    before(async () => {
        await run.start();
        await run.pair();
    });
    after(() => run.stop());
    return run;
}

for (const kind of BROWSERS) {
    describe(`${kind}, in Indonesian`, { concurrency: 1 }, () => {
        const run = pairedRun(kind, 'id');

        const fillCases = [
            { url: 'https://example.com/login', entries: ['Example|budi', 'Example Mail|budi.mail'],
                filled: { username: 'budi', password: 'Sandi-Example-1' }, host: 'example.com' },
            { url: 'https://login.example.com/login', entries: ['Example Mail|budi.mail', 'Example|budi'],
                filled: { username: 'budi.mail', password: 'Sandi-Mail-2' }, host: 'login.example.com' },
            { url: 'http://plain.example.net/login', entries: ['Forum Plain|budi.plain'],
                filled: { username: 'budi.plain', password: 'Sandi-Plain-3' }, host: 'plain.example.net' },
        ];
        for (const { url, entries, filled, host } of fillCases) {
            it(`fills ${url} from the popup, after ktn asked`, async () => {
                const page = await run.site(url);
                const popup = await run.popup(page, '[data-ktn=entries]');
                assert.deepEqual(await popupEntries(popup), entries);
                if (url === fillCases[0].url) await shot(popup, run.shotName('popup-list'));
                const asked = run.ktn.lines.length;
                await popup.click('[data-ktn=entry]');
                await page.waitForFunction(() => document.querySelector('input[name=password]').value !== '', { timeout: 15000 });
                assert.deepEqual(await fields(page), filled);
                assert.ok(run.ktn.lines.slice(asked).includes(`box Konfirmasi|Isi login untuk ${host}?`), run.ktn.lines.join('\n'));
                assert.ok((await run.ktn.history()).includes(`Diisi di browser: ${host}`));
                await page.close();
            });
        }

        const refusedCases = [
            'https://examp1e.com/login', // a look-alike name
            'https://example.com.evil.test/login', // the name inside another registrable domain
            'http://example.com/login', // in clear, for logins saved for https
        ];
        for (const url of refusedCases) {
            it(`offers nothing on ${url}`, async () => {
                const page = await run.site(url);
                const popup = await run.popup(page, '[data-ktn=no-match]');
                assert.equal(await popup.$eval('[data-ktn=no-match]', (node) => node.textContent), run.texts.noMatch);
                await popup.close();
                await page.click('[data-ktn-part=mark] >>> [data-ktn=mark]');
                await part(page, 'list', '[data-ktn=list-error]');
                assert.deepEqual(await fields(page), { username: '', password: '' });
                await page.close();
            });
        }

        it('fills the login and its 2FA code from the shortcut', async () => {
            const page = await run.site('https://otp.example.org/login-otp');
            await page.bringToFront();
            const started = performance.now();
            if (kind === 'chromium') {
                // The extension's own command handler, as the browser calls it for Ctrl+Shift+L
                // (a headless browser takes no keyboard shortcut of an extension).
                const worker = await (await run.browser.browser.waitForTarget((target) => target.type() === 'service_worker')).worker();
                await worker.evaluate(async (url) => {
                    const [tab] = await chrome.tabs.query({ url });
                    chrome.commands.onCommand.dispatch('fill', tab);
                }, page.url());
            } else {
                // Firefox has no way in to the command: the key mark in the user's field, its one entry.
                await page.click('[data-ktn-part=mark] >>> [data-ktn=mark]');
                // The list comes once ktn has answered: a busy machine may take a while.
                await (await part(page, 'list', '[data-ktn=entry]')).click();
            }
            await page.waitForFunction(() => document.querySelector('input[name=code]').value !== '', { timeout: 15000 });
            console.log(`browserfill: ms=${Math.round(performance.now() - started)} (${kind}${kind === 'firefox' ? ', key mark' : ''})`);
            // The fixed clock of the test's ktn: 2026-12-17 10:20:30 UTC, the standard's SHA-1 seed.
            assert.deepEqual(await fields(page), { username: 'budi.otp', password: 'Sandi-Otp-4', code: '998969' });
            await page.close();
        });

        it('fills nothing while ktn is locked', async () => {
            await run.ktn.lock();
            try {
                const page = await run.site('https://example.com/login');
                const popup = await run.popup(page, LOCKED);
                assert.equal(await popup.$eval('[data-ktn=locked]', (node) => node.textContent), run.texts.locked);
                await shot(popup, run.shotName('popup-locked'));
                await popup.close();
                await page.click('[data-ktn-part=mark] >>> [data-ktn=mark]');
                assert.equal(await (await part(page, 'list', '[data-ktn=list-error]'))
                    .evaluate((node) => node.textContent), run.texts.locked);
                assert.deepEqual(await fields(page), { username: '', password: '' });
                await page.close();
            } finally {
                assert.deepEqual(await run.ktn.unlock(), ['unlocked']);
            }
        });

        it('saves a new login from a sign-up form', async () => {
            passwords.add('Sandi-Baru-5');
            const page = await run.site('https://signup.example.io/signup');
            await page.type('input[name=username]', 'budi.baru');
            await page.type('input[name=new]', 'Sandi-Baru-5');
            await page.type('input[name=again]', 'Sandi-Baru-5');
            await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
            const save = await part(page, 'offer', '[data-ktn=save]');
            assert.equal(await page.$eval('[data-ktn-part=offer] >>> [data-ktn=category]', (node) => node.value), 'tbJejaringSosial');
            await shot(page, run.shotName('save-offer'));
            await save.click();
            await part(page, 'offer', '[data-ktn=saved]');
            assert.deepEqual((await run.ktn.records('tbJejaringSosial')).filter((row) => row.includes('budi.baru')),
                ['row example.io|budi.baru|https://signup.example.io|past=0']);
            assert.deepEqual(await run.ktn.quickFind('budi.baru'), ['hit tbJejaringSosial|example.io|budi.baru']);
            assert.ok((await run.ktn.history()).includes('Disimpan dari browser: signup.example.io'));
            await page.close();
        });

        it('updates a changed password and keeps the old one in the history', async () => {
            passwords.add('Sandi-Example-9');
            const page = await run.site('https://example.com/login');
            await page.type('input[name=username]', 'budi');
            await page.type('input[name=password]', 'Sandi-Example-9');
            await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
            const update = await part(page, 'offer', '[data-ktn=update]');
            await update.click();
            await part(page, 'offer', '[data-ktn=saved]');
            assert.deepEqual(await run.ktn.records('tbJejaringSosial'), [
                'row Example|budi|https://example.com/login|past=1',
                'row example.io|budi.baru|https://signup.example.io|past=0',
            ]);
            await page.close();
        });

        it('generates the password of a sign-up form, and saves it', async () => {
            const page = await run.site('https://signup.example.io/signup');
            await page.type('input[name=username]', 'budi.gen');
            await page.focus('input[name=new]');
            await (await part(page, 'generate', '[data-ktn=generate]')).click();
            await page.waitForFunction(() => document.querySelector('input[name=new]').value !== '', { timeout: 15000 });
            const { new: generated, again } = await fields(page);
            passwords.add(generated);
            assert.equal(again, generated);
            assert.ok(generated.length >= 12, generated);
            await Promise.all([page.waitForNavigation(), page.click('button[type=submit]')]);
            await (await part(page, 'offer', '[data-ktn=save]')).click();
            await part(page, 'offer', '[data-ktn=saved]');
            assert.deepEqual((await run.ktn.records('tbJejaringSosial')).filter((row) => row.includes('budi.gen')),
                ['row example.io|budi.gen|https://signup.example.io|past=0']);
            await page.close();
        });

        it('leaves no password in the files of the browser, its host or the bridge', async () => {
            await run.browser.browser.close();
            const folders = [...run.browser.folders, path.join(run.runtimeDir, 'ktn')];
            assert.deepEqual(folders.flatMap((folder) => filesHolding(folder, passwords)), []);
        });
    });

    describe(`${kind}, in English`, { concurrency: 1 }, () => {
        const run = pairedRun(kind, 'en');

        it('lists, offers to save and says it is locked in English', async () => {
            const page = await run.site('https://example.com/login');
            const popup = await run.popup(page, '[data-ktn=entries]');
            assert.deepEqual(await popupEntries(popup), ['Example|budi', 'Example Mail|budi.mail']);
            await shot(popup, run.shotName('popup-list'));
            await popup.close();

            const signup = await run.site('https://signup.example.io/signup');
            await signup.type('input[name=username]', 'budi.en');
            await signup.type('input[name=new]', 'Sandi-Baru-5');
            await signup.type('input[name=again]', 'Sandi-Baru-5');
            await Promise.all([signup.waitForNavigation(), signup.click('button[type=submit]')]);
            await part(signup, 'offer', '[data-ktn=save]');
            assert.equal(await signup.$eval('[data-ktn-part=offer] >>> [data-ktn=save]', (node) => node.textContent), 'Save to ktn');
            await shot(signup, run.shotName('save-offer'));

            await run.ktn.lock();
            const locked = await run.popup(page, LOCKED);
            assert.equal(await locked.$eval('[data-ktn=locked]', (node) => node.textContent), run.texts.locked);
            await shot(locked, run.shotName('popup-locked'));
            await locked.close();
            await run.ktn.unlock();
        });
    });
}
