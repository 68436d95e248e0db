// What a form's field is for, from its attributes alone: "user", "password" (the current one),
// "new-password", "otp" (a one-time code) or "none". A plain script (content scripts load no
// modules), pure over plain objects so that it can be checked outside a page:
//   {tag, type, autocomplete, name, id, placeholder, label, ariaLabel, inputMode, maxLength}
// The page's own `autocomplete` decides first; then the type; then the words of its name, id,
// placeholder and label, in Indonesian and English.
(() => {
    const TEXT_TYPES = new Set(['', 'text', 'email', 'tel', 'number', 'search', 'url']);

    const OTP_WORDS = [
        /\botp\b/, /one[\s_-]?time/, /\btotp\b/, /\b2fa\b/, /two[\s_-]?factor/, /\bmfa\b/,
        /authenticat(or|ion)[\s_-]?code/, /verification[\s_-]?code/, /security[\s_-]?code/,
        /kode[\s_-]?(verifikasi|otp|keamanan|autentikasi|masuk)/, /\bverif(y|ication)?code\b/,
        /\b(auth|sms|login|mfa)[\s_-]?code\b/, /\btoken\b/, /^(code|kode)$/, /\bpasscode\b/,
    ];
    // A code that is no login's: postal, promo, country, referral, captcha.
    const NOT_OTP = /(pos(tal)?|zip|promo|voucher|kupon|coupon|negara|country|referr?al|captcha|area|diskon|discount|invite|undangan)/;

    const NEW_WORDS = [
        /new[\s_-]?pass/, /pass(word)?[\s_-]?new/, /\bbaru\b/, /sandi[\s_-]?baru/, /confirm/, /konfirmasi/,
        /ulangi/, /repeat/, /retype/, /re[\s_-]?enter/, /again/, /verify[\s_-]?pass/, /password2/, /\bpass2\b/,
        /create[\s_-]?pass/, /buat[\s_-]?(kata[\s_-]?)?sandi/, /choose[\s_-]?pass/,
    ];

    const USER_WORDS = [
        /user[\s_-]?name/, /\buser(id)?\b/, /\busr\b/, /\blogin\b/, /\blogin[\s_-]?(id|name)\b/, /e[\s_-]?mail/,
        /\bsurel\b/, /\bpengguna\b/, /nama[\s_-]?pengguna/, /\bakun\b/, /\baccount\b/, /\buid\b/, /identifier/,
        /\bnama[\s_-]?akun\b/, /\bid[\s_-]?pengguna\b/, /\bsignin\b/, /\buser_?login\b/, /\bnik\b/,
    ];
    const NOT_USER = /(search|cari|query|captcha|first[\s_-]?name|last[\s_-]?name|nama[\s_-]?(depan|belakang|lengkap)|full[\s_-]?name|address|alamat|phone[\s_-]?number|subject|subjek|message|pesan|comment|komentar|newsletter)/;

    const AUTOCOMPLETE_ROLES = {
        'username': 'user',
        'email': 'user',
        'webauthn': null,
        'current-password': 'password',
        'new-password': 'new-password',
        'one-time-code': 'otp',
    };

    function words(a) {
        return [a.name, a.id, a.placeholder, a.label, a.ariaLabel]
            .filter((part) => typeof part === 'string' && part !== '')
            .map((part) => part.replace(/([a-z])([A-Z])/g, '$1 $2').toLowerCase().replace(/[^a-z0-9]+/g, ' ').trim())
            .join(' | ');
    }

    function any(patterns, text) {
        return patterns.some((pattern) => text.split(' | ').some((part) => pattern.test(part)));
    }

    // The role the page's autocomplete gives; undefined when it gives none that tells.
    function fromAutocomplete(autocomplete) {
        if (typeof autocomplete !== 'string') return undefined;
        const tokens = autocomplete.toLowerCase().trim().split(/\s+/).filter((token) => token
            && !token.startsWith('section-') && !['shipping', 'billing', 'home', 'work', 'mobile', 'fax', 'pager',
            'webauthn'].includes(token));
        if (tokens.length === 0) return undefined;
        const token = tokens[tokens.length - 1];
        if (token === 'on' || token === 'off') return undefined;
        if (token in AUTOCOMPLETE_ROLES) return AUTOCOMPLETE_ROLES[token] || undefined;
        return 'none'; // the page says the field is for something else (a name, a card, an address)
    }

    function classifyField(a) {
        const tag = (a.tag || 'input').toLowerCase();
        if (tag !== 'input') return 'none';
        const type = (a.type || '').toLowerCase();
        if (type !== 'password' && !TEXT_TYPES.has(type)) return 'none';
        const byAutocomplete = fromAutocomplete(a.autocomplete);
        if (byAutocomplete === 'none' && type !== 'password') return 'none';
        if (byAutocomplete && byAutocomplete !== 'none') return byAutocomplete;
        const text = words(a);
        if (type === 'password') {
            if (any(OTP_WORDS, text) && !NOT_OTP.test(text) && !/(sandi|password|passwd)/.test(text)) return 'otp';
            return any(NEW_WORDS, text) ? 'new-password' : 'password';
        }
        if (type === 'search') return 'none';
        if (any(OTP_WORDS, text) && !NOT_OTP.test(text)) return 'otp';
        const short = Number(a.maxLength) > 0 && Number(a.maxLength) <= 8;
        if (short && (a.inputMode === 'numeric' || type === 'number' || type === 'tel') && /(code|kode|pin)/.test(text)
            && !NOT_OTP.test(text)) return 'otp';
        if (NOT_USER.test(text)) return 'none';
        if (type === 'email') return 'user';
        if (any(USER_WORDS, text)) return 'user';
        return 'none';
    }

    // The roles of a form's fields in their order. Beyond each field on its own: a form of two
    // password fields that say nothing is a sign-up (the password and its repetition); of three,
    // a change (the current one, then the new one twice). The user name of a login form that
    // names it nowhere is the text field just before its first password.
    function assignRoles(fields) {
        const roles = fields.map(classifyField);
        const passwords = [];
        fields.forEach((field, index) => {
            if ((field.type || '').toLowerCase() === 'password' && roles[index] !== 'otp') passwords.push(index);
        });
        const told = (index) => fromAutocomplete(fields[index].autocomplete) !== undefined;
        if (passwords.length === 2 && !passwords.some(told)) {
            roles[passwords[0]] = 'new-password';
            roles[passwords[1]] = 'new-password';
        } else if (passwords.length === 3 && !passwords.some(told)) {
            roles[passwords[0]] = 'password';
            roles[passwords[1]] = 'new-password';
            roles[passwords[2]] = 'new-password';
        }
        if (passwords.length > 0 && !roles.includes('user')) {
            for (let index = passwords[0] - 1; index >= 0; index -= 1) {
                const type = (fields[index].type || '').toLowerCase();
                if (['', 'text', 'email', 'tel'].includes(type) && roles[index] === 'none'
                    && fromAutocomplete(fields[index].autocomplete) !== 'none' && !NOT_USER.test(words(fields[index]))) {
                    roles[index] = 'user';
                    break;
                }
            }
        }
        return roles;
    }

    globalThis.ktnFields = { classifyField, assignRoles };
})();
