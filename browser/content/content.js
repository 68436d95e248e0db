// The extension in a page (the tab's top page only): finds the sign-in, sign-up and code forms
// (fields.js says what each field is for), puts a key mark in the user name field, fills what
// ktn answers, offers to save a login that was sent, and offers ktn's generator in a sign-up
// form's new password fields. Everything it adds lives in shadow roots, away from the page's
// styles, and carries data-ktn names; the page cannot press its buttons (only a person's clicks,
// event.isTrusted, count). It never says which site it is on: the background takes that from
// the browser, and a fill the background sends is done only while the page is still at the
// origin it was for. A password is never kept here after it was filled or reported.
(() => {
    if (globalThis.ktnContentLoaded) return;
    globalThis.ktnContentLoaded = true;

    const api = globalThis.browser ?? globalThis.chrome;
    const { assignRoles } = globalThis.ktnFields;
    const { text, errorText, pairErrorText } = globalThis.ktnTexts;

    const OTP_WAIT_MS = 30000;    // a code field that appears this soon after a fill gets the code
    const RESCAN_MS = 250;
    const NOTICE_MS = 6000;
    const CATEGORIES = ['tbJejaringSosial', 'tbElectronicMail', 'tbForumInternet', 'tbFTP', 'tbBlogging'];

    const hosts = new WeakSet(); // the elements this script added
    const marks = new Map();     // input -> its mark's host
    let groups = [];             // [{root, inputs, roles}]
    let list = null;
    let offer = null;
    let notice = null;
    let generator = null;
    let pendingCode = null;      // {code, until}
    let askedForCode = false;
    let lastReport = { root: null, user: '', at: 0 };

    function ask(message) {
        try {
            return api.runtime.sendMessage(message).then((answer) => answer || {}, () => ({ error: 'unreachable' }));
        } catch {
            return Promise.resolve({ error: 'unreachable' }); // the extension was reloaded under this page
        }
    }

    // ---- what is on the page

    function visible(input) {
        if (input.type === 'hidden' || input.disabled || input.getClientRects().length === 0) return false;
        const style = getComputedStyle(input);
        return style.visibility !== 'hidden' && style.display !== 'none';
    }

    function labelOf(input) {
        const parts = [];
        for (const label of input.labels || []) parts.push(label.textContent);
        for (const id of (input.getAttribute('aria-labelledby') || '').split(/\s+/).filter(Boolean)) {
            const node = document.getElementById(id);
            if (node) parts.push(node.textContent);
        }
        return parts.join(' ').replace(/\s+/g, ' ').trim().slice(0, 200);
    }

    function attributesOf(input) {
        return {
            tag: input.tagName.toLowerCase(),
            type: input.getAttribute('type') || 'text',
            autocomplete: input.getAttribute('autocomplete') || '',
            name: input.name || '',
            id: input.id || '',
            placeholder: input.placeholder || '',
            label: labelOf(input),
            ariaLabel: input.getAttribute('aria-label') || '',
            inputMode: input.inputMode || input.getAttribute('inputmode') || '',
            maxLength: input.maxLength,
        };
    }

    function scan() {
        const byRoot = new Map();
        for (const input of document.querySelectorAll('input')) {
            if (!visible(input)) continue;
            const root = input.form || document;
            if (!byRoot.has(root)) byRoot.set(root, []);
            byRoot.get(root).push(input);
        }
        groups = [...byRoot].map(([root, inputs]) => ({ root, inputs, roles: assignRoles(inputs.map(attributesOf)) }));
        decorate();
        offerCode();
    }

    const fieldsOf = (group, role) => group.inputs.filter((_, index) => group.roles[index] === role);
    const has = (group, role) => group.roles.includes(role);
    const isLogin = (group) => has(group, 'password') && !has(group, 'new-password');
    const groupOf = (input) => groups.find((group) => group.inputs.includes(input));

    // The form a fill is for: the one the person is in, else the page's first sign-in form, else
    // the first step of one that asks for the user name alone.
    function loginGroup(preferred) {
        if (preferred && (isLogin(preferred) || has(preferred, 'user'))) return preferred;
        const active = groupOf(document.activeElement);
        if (active && (isLogin(active) || has(active, 'user'))) return active;
        return groups.find(isLogin) || groups.find((group) => has(group, 'user') && !has(group, 'new-password')) || null;
    }

    // Where the key mark goes: the user name field of a sign-in form (or its password field
    // when it asks for no user name), and a field the page itself names a user name.
    function markTargets() {
        const targets = new Set();
        for (const group of groups) {
            const users = fieldsOf(group, 'user');
            if (isLogin(group)) {
                targets.add(users[0] || fieldsOf(group, 'password')[0]);
            } else if (!has(group, 'new-password')) {
                for (const input of users) {
                    if (/\busername\b/.test((input.getAttribute('autocomplete') || '').toLowerCase())) targets.add(input);
                }
            }
        }
        targets.delete(undefined);
        return targets;
    }

    // ---- elements of our own, each in a shadow root

    const STYLE = `
        :host { all: initial; }
        * { box-sizing: border-box; font: 13px/1.35 system-ui, sans-serif; color: #1d2327; }
        .box { background: #fff; border: 1px solid #9aa5ab; border-radius: 6px;
               box-shadow: 0 4px 14px rgba(0,0,0,.18); padding: 8px; }
        button, select { cursor: pointer; border: 1px solid #9aa5ab; border-radius: 4px; background: #f3f5f6;
               padding: 4px 10px; margin: 2px 4px 2px 0; }
        button.main { background: #0f5e6e; border-color: #0f5e6e; color: #fff; }
        button:focus-visible, select:focus-visible { outline: 2px solid #0f5e6e; outline-offset: 1px; }
        .mark { width: 20px; height: 20px; padding: 2px; margin: 0; border: 0; background: transparent; }
        .mark svg { width: 16px; height: 16px; fill: #0f5e6e; }
        .entry { display: flex; width: 100%; justify-content: space-between; gap: 12px; text-align: left;
               background: #fff; border-color: transparent; margin: 0; padding: 6px 8px; }
        .entry:hover, .entry:focus { background: #e6f0f2; }
        .site { font-weight: 600; }
        .user { color: #50575e; }
        .tfa { font-size: 11px; border: 1px solid #0f5e6e; border-radius: 3px; padding: 0 3px; color: #0f5e6e; }
        .warn { color: #8a4b00; margin-top: 4px; }
        .code { font: 600 22px/1.2 ui-monospace, monospace; letter-spacing: 2px; text-align: center; }
        .row { margin-top: 6px; display: flex; flex-wrap: wrap; align-items: center; }
        p { margin: 0 0 4px 0; max-width: 360px; }
    `;

    function element(tag, properties = {}, children = []) {
        const node = document.createElement(tag);
        for (const [key, value] of Object.entries(properties)) {
            if (key === 'text') node.textContent = value;
            else if (key === 'class') node.className = value;
            else if (key.startsWith('data-') || key.startsWith('aria-') || key === 'role') node.setAttribute(key, value);
            else node[key] = value;
        }
        for (const child of children) node.append(child);
        return node;
    }

    // A host element in the page with an open shadow root; `part` names it for the tests.
    function host(part, fixed) {
        const node = document.createElement('div');
        node.setAttribute('data-ktn-part', part);
        node.style.cssText = `all: initial; position: ${fixed ? 'fixed' : 'absolute'}; z-index: 2147483647;`;
        const shadow = node.attachShadow({ mode: 'open' });
        shadow.append(element('style', { text: STYLE }));
        hosts.add(node);
        document.documentElement.append(node);
        return { node, shadow };
    }

    // A person's click, never a page's script.
    function onClick(button, handler) {
        button.addEventListener('click', (event) => {
            event.preventDefault();
            event.stopPropagation();
            if (event.isTrusted) handler(event);
        });
    }

    function keySvg() {
        const svg = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
        svg.setAttribute('viewBox', '0 0 24 24');
        svg.setAttribute('aria-hidden', 'true');
        const path = document.createElementNS('http://www.w3.org/2000/svg', 'path');
        path.setAttribute('d', 'M7 7a5 5 0 1 0 4.58 7H14v2h3v-2h2v-2h-7.42A5 5 0 0 0 7 7zm0 3a2 2 0 1 1 0 4 2 2 0 0 1 0-4z');
        svg.append(path);
        return svg;
    }

    function place(node, input, where) {
        const rect = input.getBoundingClientRect();
        if (where === 'inside-right') {
            node.style.top = `${rect.top + window.scrollY + Math.max(0, (rect.height - 20) / 2)}px`;
            node.style.left = `${rect.right + window.scrollX - 24}px`;
        } else {
            node.style.top = `${rect.bottom + window.scrollY + 2}px`;
            node.style.left = `${rect.left + window.scrollX}px`;
        }
    }

    function decorate() {
        const targets = markTargets();
        for (const [input, node] of marks) {
            if (!targets.has(input) || !input.isConnected) {
                node.remove();
                marks.delete(input);
            }
        }
        for (const input of targets) {
            if (!marks.has(input)) {
                const { node, shadow } = host('mark', false);
                const button = element('button', {
                    type: 'button', class: 'mark', title: text('markLabel'), 'data-ktn': 'mark', 'aria-label': text('markLabel'),
                }, [keySvg()]);
                onClick(button, () => openList(input));
                shadow.append(button);
                marks.set(input, node);
            }
            place(marks.get(input), input, 'inside-right');
        }
        for (const group of groups) {
            if (!has(group, 'new-password')) continue;
            for (const input of fieldsOf(group, 'new-password')) {
                if (input.dataset.ktnWatched) continue;
                input.dataset.ktnWatched = '1';
                input.addEventListener('focus', () => showGenerator(input));
                input.addEventListener('blur', () => setTimeout(() => hideGenerator(input), 150));
                input.addEventListener('input', (event) => { if (event.isTrusted) hideGenerator(input); });
            }
        }
        reposition();
    }

    function reposition() {
        for (const [input, node] of marks) place(node, input, 'inside-right');
        if (list && list.anchor) place(list.node, list.anchor, 'below');
        if (generator) place(generator.node, generator.input, 'below');
    }

    // ---- filling

    // Sets a field as a person's typing would: through the value's own setter (which the page's
    // frameworks watch), then the input and change events.
    function setValue(input, value) {
        input.focus();
        const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set;
        setter.call(input, value);
        input.dispatchEvent(new InputEvent('input', { bubbles: true, composed: true, inputType: 'insertReplacementText', data: value }));
        input.dispatchEvent(new Event('change', { bubbles: true }));
    }

    function fillWith(answer, preferred) {
        const group = loginGroup(preferred);
        if (group) {
            const user = fieldsOf(group, 'user')[0];
            const password = fieldsOf(group, 'password')[0];
            if (user && !user.readOnly && typeof answer.user === 'string' && answer.user !== '-') setValue(user, answer.user);
            if (password && typeof answer.password === 'string') setValue(password, answer.password);
            (password || user).focus();
        }
        if (typeof answer.totp === 'string' && answer.totp) {
            pendingCode = { code: answer.totp, until: Date.now() + OTP_WAIT_MS };
            offerCode();
        }
        return Boolean(group);
    }

    function codeFields() {
        return groups.flatMap((group) => fieldsOf(group, 'otp')).filter((input) => !input.readOnly);
    }

    // The code into the page's code field: one field, or one box a digit.
    function fillCode(code) {
        const fields = codeFields();
        if (fields.length === 0) return false;
        if (fields.length === code.length && fields.every((input) => input.maxLength === 1)) {
            fields.forEach((input, index) => setValue(input, code[index]));
        } else {
            setValue(fields[0], code);
        }
        return true;
    }

    // After a fill with a code, the code field (now or within a short time) gets it; a code page
    // that opens after a fill in this tab asks the background for the code of the record filled.
    function offerCode() {
        if (pendingCode) {
            if (Date.now() > pendingCode.until) pendingCode = null;
            else if (fillCode(pendingCode.code)) pendingCode = null;
            return;
        }
        if (askedForCode || codeFields().length === 0) return;
        askedForCode = true;
        ask({ kind: 'otp-wanted' }).then((answer) => {
            if (typeof answer.code === 'string' && answer.code) fillCode(answer.code);
        });
    }

    // ---- the list of logins

    function closeList() {
        if (list) list.node.remove();
        list = null;
    }

    async function openList(anchor, entries) {
        closeList();
        const { node, shadow } = host('list', !anchor);
        if (!anchor) {
            node.style.top = '12px';
            node.style.right = '12px';
        }
        const box = element('div', { class: 'box', role: 'listbox', 'data-ktn': 'list', 'aria-label': text('listLabel') });
        shadow.append(box);
        list = { node, anchor };
        reposition();
        const current = list;
        let answer = entries ? { entries } : await ask({ kind: 'list' });
        if (list !== current) return;
        if (!answer.error && !Array.isArray(answer.entries)) answer = { error: 'failed' };
        if (answer.error === 'unpaired') {
            showPairing(box, { state: 'unpaired' });
            return;
        }
        if (answer.error || answer.entries.length === 0) {
            box.append(element('p', { 'data-ktn': 'list-error', text: answer.error ? errorText(answer.error, answer.message) : text('noMatches') }));
            return;
        }
        for (const entry of answer.entries) {
            const children = [element('span', {}, [
                element('span', { class: 'site', text: entry.site || '' }), document.createTextNode(' '),
                element('span', { class: 'user', text: entry.user || '' }),
            ])];
            if (entry.totp) children.push(element('span', { class: 'tfa', text: text('twoFactorMark'), title: text('twoFactorLabel') }));
            const button = element('button', {
                type: 'button', class: 'entry', role: 'option', 'data-ktn': 'entry', 'data-ref': String(entry.ref),
                'aria-label': text('fillEntry', entry.user || '', entry.site || ''),
            }, children);
            onClick(button, async () => {
                const filled = await ask({ kind: 'fill', ref: entry.ref });
                closeList();
                if (filled.error) showNotice(errorText(filled.error, filled.message));
                else fillWith(filled, anchor ? groupOf(anchor) : null);
            });
            box.append(button);
        }
        box.querySelector('button').focus();
    }

    // Pairing from the key mark, for a browser not paired yet: the same steps as in the popup.
    function showPairing(box, state) {
        list.pairing = box;
        const parts = [];
        if (state.state === 'pairing' && state.code) {
            parts.push(element('p', { text: text('pairCodeLabel') }),
                element('p', { class: 'code', 'data-ktn': 'code', text: `${state.code.slice(0, 3)} ${state.code.slice(3)}` }),
                element('p', { text: text('pairCheck') }));
        } else if (state.state === 'pairing') {
            parts.push(element('p', { 'data-ktn': 'pairing', text: text('pairContacting') }));
        } else {
            parts.push(element('p', { text: text('notPaired') }));
            if (state.error) parts.push(element('p', { class: 'warn', 'data-ktn': 'pair-error', text: pairErrorText(state.error) }));
            const button = element('button', { type: 'button', class: 'main', 'data-ktn': 'pair', 'aria-label': text('pairButton'), text: text('pairButton') });
            onClick(button, async () => {
                button.disabled = true;
                const answer = await ask({ kind: 'pair' });
                if (list && list.pairing === box && answer.state) showPairing(box, answer.state);
            });
            parts.push(button);
        }
        box.replaceChildren(...parts);
    }

    function followPairing(state) {
        if (!list || !list.pairing) return;
        if (state.state === 'paired') openList(list.anchor);
        else showPairing(list.pairing, state);
    }

    document.addEventListener('mousedown', (event) => {
        if (list && !hosts.has(event.target)) closeList();
    }, true);
    document.addEventListener('keydown', (event) => {
        if (event.key === 'Escape') closeList();
    }, true);

    // ---- notices, the save offer, the generator

    function showNotice(message) {
        if (notice) notice.node.remove();
        const { node, shadow } = host('notice', true);
        node.style.top = '12px';
        node.style.right = '12px';
        shadow.append(element('div', { class: 'box', role: 'status', 'data-ktn': 'notice', text: message }));
        notice = { node };
        const shown = notice;
        setTimeout(() => {
            if (notice === shown) {
                node.remove();
                notice = null;
            }
        }, NOTICE_MS);
    }

    function closeOffer() {
        if (offer) offer.node.remove();
        offer = null;
    }

    function showOffer(details) {
        closeOffer();
        const { node, shadow } = host('offer', true);
        node.style.top = '12px';
        node.style.right = '12px';
        const box = element('div', { class: 'box', role: 'dialog', 'data-ktn': 'offer', 'aria-label': text('offerLabel') });
        shadow.append(box);
        offer = { node };
        const site = location.host;
        const row = element('div', { class: 'row' });
        let select = null;
        let action;
        if (details.state === 'changed') {
            box.append(element('p', { text: text('offerChanged', details.user, site) }));
            action = element('button', { type: 'button', class: 'main', 'data-ktn': 'update', 'aria-label': text('updateButton'), text: text('updateButton') });
        } else {
            box.append(element('p', { text: details.user ? text('offerNew', details.user, site) : text('offerNewNoUser', site) }));
            select = element('select', { 'data-ktn': 'category', 'aria-label': text('categoryLabel'), title: text('categoryLabel') },
                CATEGORIES.map((table) => element('option', { value: table, text: text(`category_${table}`) })));
            select.value = 'tbJejaringSosial';
            row.append(select);
            action = element('button', { type: 'button', class: 'main', 'data-ktn': 'save', 'aria-label': text('saveButton'), text: text('saveButton') });
        }
        const dismiss = element('button', { type: 'button', 'data-ktn': 'dismiss', 'aria-label': text('dismissButton'), text: text('dismissButton') });
        row.append(action, dismiss);
        box.append(row);
        onClick(dismiss, () => {
            ask({ kind: 'dismiss' });
            closeOffer();
        });
        onClick(action, async () => {
            action.disabled = true;
            const answer = await ask({ kind: 'save', category: select ? select.value : undefined });
            if (answer.error) {
                action.disabled = false;
                box.querySelector('[data-ktn="offer-error"]')?.remove();
                box.append(element('p', { class: 'warn', 'data-ktn': 'offer-error', text: errorText(answer.error, answer.message) }));
                return;
            }
            box.replaceChildren(element('p', { 'data-ktn': 'saved', text: text(details.state === 'changed' ? 'updated' : 'saved') }));
            const reused = Number(answer.reused) || 0;
            if (reused > 0) box.append(element('p', { class: 'warn', 'data-ktn': 'reused', text: text('reusedWarning', reused) }));
            const close = element('button', { type: 'button', 'data-ktn': 'close', 'aria-label': text('closeButton'), text: text('closeButton') });
            onClick(close, closeOffer);
            box.append(close);
            if (reused === 0) {
                const shown = offer;
                setTimeout(() => { if (offer === shown) closeOffer(); }, NOTICE_MS);
            }
        });
    }

    function showGenerator(input) {
        if (generator && generator.input === input) return;
        hideGenerator();
        const { node, shadow } = host('generate', false);
        const button = element('button', {
            type: 'button', class: 'main', 'data-ktn': 'generate', 'aria-label': text('generateButton'), text: text('generateButton'),
        });
        button.addEventListener('mousedown', (event) => event.preventDefault()); // the field keeps the focus
        onClick(button, async () => {
            const answer = await ask({ kind: 'generate' });
            if (answer.error || typeof answer.password !== 'string') {
                showNotice(errorText(answer.error || 'failed', answer.message));
                return;
            }
            const group = groupOf(input);
            for (const field of group ? fieldsOf(group, 'new-password') : [input]) setValue(field, answer.password);
            hideGenerator();
        });
        shadow.append(button);
        generator = { node, input };
        place(node, input, 'below');
    }

    function hideGenerator(input) {
        if (!generator || (input && generator.input !== input)) return;
        generator.node.remove();
        generator = null;
    }

    // ---- a sent form

    // What the form holds at the moment it is sent (a sign-up's new password before the
    // current one); the background asks ktn whether it knows it. A first step that asks for the
    // user name alone tells the background the name, for the password step after it.
    function report(group) {
        if (!group) return;
        const password = [...fieldsOf(group, 'new-password'), ...fieldsOf(group, 'password')].find((input) => input.value);
        const user = fieldsOf(group, 'user').find((input) => input.value);
        const userName = user ? user.value.trim() : '';
        if (!password) {
            if (userName && !has(group, 'password') && !has(group, 'new-password')) ask({ kind: 'user-step', user: userName });
            return;
        }
        // The Enter, the button's click and the submit of one sending count once.
        if (lastReport.root === group.root && lastReport.user === userName && Date.now() - lastReport.at < 3000) return;
        lastReport = { root: group.root, user: userName, at: Date.now() };
        ask({ kind: 'submitted', user: userName, password: password.value }).then((answer) => {
            if (answer.offer) showOffer(answer.offer);
        });
    }

    const sends = (group) => group && (has(group, 'password') || has(group, 'new-password') || has(group, 'user'));

    document.addEventListener('submit', (event) => report(groups.find((group) => group.root === event.target)), true);
    document.addEventListener('click', (event) => {
        if (hosts.has(event.target)) return;
        const button = event.target.closest && event.target.closest('button, input[type="submit"], input[type="image"], [role="button"]');
        if (!button) return;
        const group = groups.find((candidate) => candidate.root === (button.form || button.closest('form') || document));
        if (sends(group)) report(group);
    }, true);
    document.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' || !(event.target instanceof HTMLInputElement)) return;
        const group = groupOf(event.target);
        if (sends(group)) report(group);
    }, true);

    // ---- what the background sends

    api.runtime.onMessage.addListener((message, _sender, sendResponse) => {
        if (!message || typeof message.kind !== 'string') return false;
        if (message.kind === 'do-fill') {
            // The answer was for the origin the tab had; a page that moved on gets nothing.
            sendResponse({ filled: message.origin === location.origin && fillWith(message) });
        } else if (message.kind === 'show-list' && message.origin === location.origin) {
            const group = loginGroup();
            const anchor = group && (fieldsOf(group, 'user')[0] || fieldsOf(group, 'password')[0]);
            openList(anchor || null, message.entries);
            sendResponse({});
        } else if (message.kind === 'state-changed' && message.state) {
            followPairing(message.state);
        } else if (message.kind === 'notice') {
            showNotice(errorText(message.error));
            sendResponse({});
        }
        return false;
    });

    // ---- start, and again whenever the page changes

    let rescanTimer = 0;
    const observer = new MutationObserver((mutations) => {
        const ours = (mutation) => hosts.has(mutation.target) || (mutation.type === 'childList'
            && [...mutation.addedNodes, ...mutation.removedNodes].every((node) => hosts.has(node)));
        if (mutations.every(ours)) return;
        clearTimeout(rescanTimer);
        rescanTimer = setTimeout(scan, RESCAN_MS);
    });
    observer.observe(document.documentElement, { childList: true, subtree: true, attributes: true, attributeFilter: ['type', 'style', 'class', 'hidden'] });
    let framed = false;
    const onMove = () => {
        if (framed) return;
        framed = true;
        requestAnimationFrame(() => {
            framed = false;
            reposition();
        });
    };
    window.addEventListener('scroll', onMove, { passive: true, capture: true });
    window.addEventListener('resize', onMove, { passive: true });

    scan();
    ask({ kind: 'offer' }).then((answer) => {
        if (answer.offer) showOffer(answer.offer);
    });
})();
