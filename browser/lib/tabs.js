// What the background takes from the browser itself rather than from a page: the origin of a
// tab's address, and a name for this browser to show in ktn's list of paired browsers.

// "scheme://host[:port]" of an http or https address; null for any other (a browser's own page,
// a file, an extension's page, data: ...).
export function originOf(url) {
    let parsed;
    try {
        parsed = new URL(url);
    } catch {
        return null;
    }
    if (parsed.protocol !== 'http:' && parsed.protocol !== 'https:') return null;
    return parsed.origin;
}

export function hostOf(origin) {
    try {
        return new URL(origin).host;
    } catch {
        return '';
    }
}

// "Firefox (Linux)", "Chromium (Linux)" and the like.
export function browserName(navigatorLike) {
    const agent = navigatorLike.userAgent || '';
    const data = navigatorLike.userAgentData;
    let brand = 'Chromium';
    if (/Firefox\//.test(agent)) {
        brand = 'Firefox';
    } else if (data && Array.isArray(data.brands)) {
        const named = data.brands.map((entry) => entry.brand).filter((name) => !/not.?a.?brand/i.test(name));
        brand = named.find((name) => name !== 'Chromium') || named[0] || brand;
    }
    const platform = (data && data.platform) || (/Linux/.test(agent) ? 'Linux' : '');
    return platform ? `${brand} (${platform})` : brand;
}

export const WEB_CATEGORIES = ['tbJejaringSosial', 'tbElectronicMail', 'tbForumInternet', 'tbFTP', 'tbBlogging'];
