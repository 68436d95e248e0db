// The two browsers as the test drives them, headless: Debian's chromium with the extension
// unpacked, and firefox-esr with it as a temporary add-on, each in profile and home folders of
// the run's own (so the byte scan can read every file they wrote), the host's manifest where
// each looks for it, and the sites reached through the test's proxy (sites.mjs).
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const HOST_NAME = 'id.kestrana.ktn';
const CHROMIUM_ID = 'jeibjeainnpbpecmofahnfepfbekimjn';
const FIREFOX_ID = 'ktn@kestrana.id';
// The add-on's own address in Firefox is random unless the profile names it.
const FIREFOX_UUID = '6c1f0f3e-2d8a-4d61-9f3b-0b7a3f0e5a21';

function writeJson(file, value) {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, JSON.stringify(value, null, 2));
}

// `kind` "chromium" or "firefox"; `language` "id" or "en"; `folder` is the run's folder for this
// browser; `runtimeDir` is ktn's XDG_RUNTIME_DIR, which the host the browser starts must share.
export async function launchBrowser({ kind, language, folder, extensionSource, hostProgram, proxyPort, runtimeDir }) {
    const home = path.join(folder, 'home');
    const profile = path.join(folder, 'profile');
    const extension = path.join(folder, 'extension');
    fs.mkdirSync(home, { recursive: true });
    fs.cpSync(extensionSource, extension, { recursive: true });
    const env = {
        ...process.env,
        HOME: home,
        XDG_CONFIG_HOME: path.join(home, '.config'),
        XDG_CACHE_HOME: path.join(home, '.cache'),
        XDG_DATA_HOME: path.join(home, '.local', 'share'),
        XDG_RUNTIME_DIR: runtimeDir,
        LANGUAGE: language,
        LANG: language === 'id' ? 'id_ID.UTF-8' : 'en_US.UTF-8',
    };
    const manifest = { name: HOST_NAME, description: 'ktn', path: hostProgram, type: 'stdio' };
    let browser;
    let extensionUrl;
    if (kind === 'chromium') {
        writeJson(path.join(profile, 'NativeMessagingHosts', `${HOST_NAME}.json`),
            { ...manifest, allowed_origins: [`chrome-extension://${CHROMIUM_ID}/`] });
        // Chromium's own password manager would keep what the forms send; the scan is about ours.
        writeJson(path.join(profile, 'Default', 'Preferences'),
            { credentials_enable_service: false, profile: { password_manager_enabled: false }, autofill: { enabled: false } });
        browser = await puppeteer.launch({
            executablePath: process.env.KTN_CHROMIUM || '/usr/bin/chromium',
            headless: true,
            pipe: true,
            userDataDir: profile,
            enableExtensions: [extension],
            acceptInsecureCerts: true,
            env,
            args: [`--proxy-server=http://127.0.0.1:${proxyPort}`, '--disable-features=HttpsUpgrades,PasswordManagerOnboarding',
                `--lang=${language}`, '--no-first-run', '--no-default-browser-check',
                // Its sandbox needs user namespaces, which root and many CI containers lack; the
                // pages it opens are the test's own.
                '--no-sandbox'],
        });
        extensionUrl = `chrome-extension://${CHROMIUM_ID}/`;
        // Its pages open once its worker runs; before, Chromium blocks them.
        await browser.waitForTarget((target) => target.type() === 'service_worker' && target.url().startsWith(extensionUrl));
    } else {
        writeJson(path.join(home, '.mozilla', 'native-messaging-hosts', `${HOST_NAME}.json`),
            { ...manifest, allowed_extensions: [FIREFOX_ID] });
        fs.copyFileSync(path.join(extension, 'manifest.firefox.json'), path.join(extension, 'manifest.json'));
        fs.mkdirSync(profile, { recursive: true });
        browser = await puppeteer.launch({
            browser: 'firefox',
            executablePath: process.env.KTN_FIREFOX || '/usr/bin/firefox-esr',
            headless: true,
            userDataDir: profile,
            acceptInsecureCerts: true,
            // The remote agent opens an add-on's own pages only with this.
            env: { ...env, MOZ_REMOTE_ALLOW_SYSTEM_ACCESS: '1' },
            extraPrefsFirefox: {
                'network.proxy.type': 1,
                'network.proxy.http': '127.0.0.1',
                'network.proxy.http_port': proxyPort,
                'network.proxy.ssl': '127.0.0.1',
                'network.proxy.ssl_port': proxyPort,
                'network.proxy.no_proxies_on': '',
                'dom.security.https_first': false,
                'dom.security.https_only_mode': false,
                'signon.rememberSignons': false,
                'signon.autofillForms': false,
                'browser.formfill.enable': false,
                'intl.locale.requested': language === 'id' ? 'id' : 'en-US',
                'extensions.webextensions.uuids': JSON.stringify({ [FIREFOX_ID]: FIREFOX_UUID }),
            },
        });
        await browser.installExtension(extension);
        extensionUrl = `moz-extension://${FIREFOX_UUID}/`;
    }
    return { kind, browser, extensionUrl, folders: [home, profile, extension] };
}

// A page of the extension itself (the popup, opened as a page). Firefox's remote agent never
// reports such a load as done, so it is waited for by what the page shows.
export async function openExtensionPage(run, file, readySelector) {
    const page = await run.browser.newPage();
    const url = run.extensionUrl + file;
    if (run.kind === 'chromium') await page.goto(url);
    else await page.goto(url, { timeout: 1500 }).catch(() => {});
    try {
        await page.waitForSelector(readySelector, { timeout: 15000 });
    } catch (error) {
        const shown = await page.$eval('body', (body) => body.innerHTML).catch(() => '(nothing)');
        throw new Error(`${file} never showed ${readySelector}; it shows: ${shown}`, { cause: error });
    }
    return page;
}
