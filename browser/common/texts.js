// The texts of the extension's answers, shared by the content script and the popup (both load
// this as a plain script). The browser's language chooses among _locales; Indonesian is the
// default.
(() => {
    const api = globalThis.browser ?? globalThis.chrome;

    function text(name, ...substitutions) {
        return api.i18n.getMessage(name, substitutions.map(String)) || name;
    }

    // What to tell the person for an answer's "error".
    function errorText(error, message) {
        switch (error) {
        case 'locked': case 'unavailable': case 'unreachable': return text('error_locked');
        case 'origin': return text('error_origin');
        case 'gone': return text('error_gone');
        case 'declined': return text('error_declined');
        case 'timeout': return text('error_timeout');
        case 'unpaired': return text('error_unpaired');
        case 'no-match': return text('error_noMatch');
        case 'no-page': return text('error_noPage');
        case 'not-web': return text('notWebPage');
        case 'failed': return message ? text('error_failed', message) : text('error_other');
        default: return text('error_other');
        }
    }

    const PAIR_FAILURES = {
        busy: 'pairFailed_busy', wait: 'pairFailed_wait', declined: 'pairFailed_declined',
        commitment: 'pairFailed_commitment', 'bad-key': 'pairFailed_badKey', timeout: 'pairFailed_timeout',
        locked: 'locked', unavailable: 'locked', unreachable: 'locked',
    };

    // Why a pairing ended without a pair.
    function pairErrorText(error) {
        return text(PAIR_FAILURES[error] || 'error_other');
    }

    globalThis.ktnTexts = { text, errorText, pairErrorText };
})();
