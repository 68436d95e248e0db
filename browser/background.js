// The extension's background: the one native port to ktn (through ktn-browser-host) and the
// browser's events, handed to the router (lib/router.js), which says what each answer is.
import { BridgeClient } from './lib/client.js';
import { Router } from './lib/router.js';
import { browserName } from './lib/tabs.js';

const api = globalThis.browser ?? globalThis.chrome;
const HOST = 'id.kestrana.ktn';

let router = null;
const client = new BridgeClient({
    connect: () => {
        const port = api.runtime.connectNative(HOST);
        // A host that is not installed or ended says why here; reading it keeps the console quiet.
        port.onDisconnect.addListener(() => void api.runtime.lastError);
        return port;
    },
    storage: api.storage.local,
    browserName: browserName(globalThis.navigator),
    onChange: (state) => router?.stateChanged(state),
});
router = new Router({
    client, tabs: api.tabs, extensionUrl: api.runtime.getURL(''), broadcast: (message) => api.runtime.sendMessage(message),
});

api.tabs.onRemoved.addListener((tabId) => router.tabClosed(tabId));

api.runtime.onMessage.addListener((message, sender, sendResponse) => {
    if (sender.id !== api.runtime.id) return false;
    const work = router.handle(message, sender);
    if (!work) return false;
    work.then(sendResponse);
    return true;
});

api.commands.onCommand.addListener((command, tab) => {
    if (command === 'fill') router.shortcut(tab);
});
