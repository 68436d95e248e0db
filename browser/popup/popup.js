// The extension's popup: pairing (with the code to compare against ktn's window), the locked
// state, and the logins ktn has for the tab the popup was opened over. `?tab=<id>` names the tab
// when the popup is opened as a page of its own.
const api = globalThis.browser ?? globalThis.chrome;
const { text, errorText, pairErrorText } = globalThis.ktnTexts;

const view = document.getElementById('view');
const named = new URLSearchParams(location.search).get('tab');
let shown = '';

document.documentElement.lang = text('lang');
document.title = text('popupTitle');

function send(message) {
    return api.runtime.sendMessage(message).then((answer) => answer || {}, () => ({ error: 'unreachable' }));
}

async function tabId() {
    if (named !== null) return Number(named);
    const [tab] = await api.tabs.query({ active: true, currentWindow: true });
    return tab ? tab.id : -1;
}

function node(tag, properties = {}, children = []) {
    const element = document.createElement(tag);
    for (const [key, value] of Object.entries(properties)) {
        if (key === 'text') element.textContent = value;
        else if (key === 'class') element.className = value;
        else if (key.startsWith('data-') || key.startsWith('aria-')) element.setAttribute(key, value);
        else element[key] = value;
    }
    element.append(...children);
    return element;
}

function show(...children) {
    view.replaceChildren(...children);
}

// "042137" as "042 137", easier to compare aloud.
function spaced(code) {
    return `${code.slice(0, 3)} ${code.slice(3)}`;
}

function showLocked(reachable) {
    const parts = [node('p', { class: 'locked', 'data-ktn': 'locked', text: text('locked') })];
    if (!reachable) parts.push(node('p', { class: 'hint', text: text('unreachableHint') }));
    show(...parts);
}

function render(state) {
    const key = JSON.stringify(state);
    if (key === shown) return;
    shown = key;
    switch (state.state) {
    case 'pairing':
        if (state.code) {
            show(node('h1', { text: text('pairCodeLabel') }),
                node('div', { class: 'code', 'data-ktn': 'code', 'aria-label': `${text('pairCodeLabel')} ${state.code.split('').join(' ')}`, text: spaced(state.code) }),
                node('p', { text: text('pairCheck') }));
        } else {
            show(node('p', { 'data-ktn': 'pairing', text: text('pairContacting') }));
        }
        break;
    case 'locked': case 'unavailable':
        showLocked(true);
        break;
    case 'unreachable':
        showLocked(false);
        break;
    case 'paired':
        showList();
        break;
    default: {
        const parts = [node('p', { text: text('notPaired') })];
        if (state.error) parts.push(node('p', { class: 'error', 'data-ktn': 'pair-error', text: pairErrorText(state.error) }));
        const button = node('button', { type: 'button', class: 'main', 'data-ktn': 'pair', 'aria-label': text('pairButton'), text: text('pairButton') });
        button.addEventListener('click', async () => {
            button.disabled = true;
            const answer = await send({ kind: 'pair' });
            if (answer.state) render(answer.state);
        });
        parts.push(button);
        show(...parts);
    }
    }
}

async function showList() {
    const tab = await tabId();
    const answer = await send({ kind: 'list', tabId: tab });
    if (['locked', 'unavailable', 'unreachable'].includes(answer.error)) {
        showLocked(answer.error !== 'unreachable');
        return;
    }
    if (answer.error) {
        show(node('p', { class: 'error', 'data-ktn': 'error', text: errorText(answer.error, answer.message) }));
        return;
    }
    const host = answer.origin ? new URL(answer.origin).host : '';
    if (!Array.isArray(answer.entries) || answer.entries.length === 0) {
        show(node('p', { 'data-ktn': 'no-match', text: text('noMatches') }));
        return;
    }
    const status = node('p', { class: 'hint', 'data-ktn': 'status', role: 'status' });
    const items = answer.entries.map((entry) => {
        const parts = [node('span', { class: 'site', text: entry.site || '' }), node('span', { class: 'user', text: entry.user || '' })];
        const fill = node('button', {
            type: 'button', class: 'entry', 'data-ktn': 'entry', 'data-ref': String(entry.ref),
            'aria-label': text('fillEntry', entry.user || '', entry.site || ''),
        }, parts);
        fill.addEventListener('click', async () => {
            const filled = await send({ kind: 'fill', tabId: tab, ref: entry.ref });
            if (filled.error) status.textContent = errorText(filled.error, filled.message);
            else window.close();
        });
        const row = [fill];
        if (entry.totp) {
            row.push(node('span', { class: 'tfa', title: text('twoFactorLabel'), text: text('twoFactorMark') }));
            const copy = node('button', {
                type: 'button', class: 'copy', 'data-ktn': 'copy-totp', 'aria-label': text('copyTotpFor', entry.user || ''),
                title: text('copyTotp'), text: text('copyTotp'),
            });
            copy.addEventListener('click', async () => {
                const copied = await send({ kind: 'copy-totp', tabId: tab, ref: entry.ref });
                status.textContent = copied.error ? errorText(copied.error, copied.message) : text('totpCopied');
            });
            row.push(copy);
        }
        return node('li', {}, row);
    });
    show(node('h1', { text: text('listTitle', host) }), node('ul', { 'data-ktn': 'entries' }, items), status);
}

api.runtime.onMessage.addListener((message) => {
    if (message && message.kind === 'state-changed' && message.state) render(message.state);
    return false;
});

send({ kind: 'state' }).then((answer) => render(answer.state || { state: answer.error || 'unreachable' }));
