// The web the browsers see: one server on 127.0.0.1 that the browsers use as their proxy, so any
// site name reaches it on the standard ports and a page's origin is the plain
// "https://example.com". Plain http is answered as a proxy answers it; https comes as CONNECT
// and is handed to a TLS server in the same process, with a certificate made for the run that
// names every site (the browsers are told to accept it).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import path from 'node:path';

export const SITES = [
    'example.com', 'login.example.com', 'examp1e.com', 'example.com.evil.test', 'plain.example.net',
    'otp.example.org', 'signup.example.io',
];

// A login form, with a field for the one-time code when `code` is set.
const loginForm = (code) => (title) => `<h1>${title}</h1>
<form method="post" action="/done">
  <label>User <input name="username" autocomplete="username"></label>
  <label>Password <input type="password" name="password" autocomplete="current-password"></label>
  ${code ? '<label>Code <input name="code" inputmode="numeric" autocomplete="one-time-code"></label>' : ''}
  <button type="submit">Sign in</button>
</form>`;

const PAGES = {
    '/login': loginForm(false),
    '/login-otp': loginForm(true),
    '/signup': (title) => `<h1>${title}</h1>
<form method="post" action="/done">
  <label>User <input name="username" autocomplete="username"></label>
  <label>New password <input type="password" name="new" autocomplete="new-password"></label>
  <label>Again <input type="password" name="again" autocomplete="new-password"></label>
  <button type="submit">Sign up</button>
</form>`,
    '/done': (title) => `<h1>${title}</h1><p>Done.</p>`,
};

function answer(scheme, req, res) {
    const host = (req.headers.host || '').replace(/:\d+$/, '');
    const url = new URL(req.url, `${scheme}://${host}`);
    const page = PAGES[url.pathname];
    // The form's fields are read and thrown away: what is posted is never echoed nor kept.
    req.resume();
    if (!SITES.includes(host) || !page) {
        res.writeHead(404, { 'content-type': 'text/plain' });
        res.end('not here');
        return;
    }
    res.writeHead(200, { 'content-type': 'text/html; charset=utf-8', 'cache-control': 'no-store' });
    res.end(`<!doctype html><html lang="en"><head><meta charset="utf-8"><title>${host}</title></head><body>${page(`${scheme}://${host}`)}</body></html>`);
}

// Starts the server; `folder` takes the certificate and its key.
export async function startSites(folder) {
    const key = path.join(folder, 'site-key.pem');
    const cert = path.join(folder, 'site-cert.pem');
    execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '2', '-subj', '/CN=ktn test sites',
        '-addext', `subjectAltName=${SITES.map((name) => `DNS:${name}`).join(',')}`, '-keyout', key, '-out', cert],
    { stdio: 'ignore' });
    const tls = https.createServer({ key: fs.readFileSync(key), cert: fs.readFileSync(cert) }, (req, res) => answer('https', req, res));
    const proxy = http.createServer((req, res) => answer('http', req, res));
    for (const server of [tls, proxy]) server.on('clientError', (_error, socket) => socket.destroy());
    tls.on('tlsClientError', (_error, socket) => socket.destroy());
    const sockets = new Set();
    // A browser that closes resets its connections: that ends them, and is no failure.
    proxy.on('connection', (socket) => {
        socket.on('error', () => socket.destroy());
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });
    proxy.on('connect', (req, socket, head) => {
        const [host, port] = req.url.split(':');
        if (!SITES.includes(host) || port !== '443') {
            socket.end('HTTP/1.1 502 Bad Gateway\r\n\r\n');
            return;
        }
        socket.write('HTTP/1.1 200 Connection Established\r\n\r\n');
        if (head.length) socket.unshift(head);
        tls.emit('connection', socket);
    });
    await new Promise((resolve) => proxy.listen(0, '127.0.0.1', resolve));
    return {
        port: proxy.address().port,
        close: () => new Promise((resolve) => {
            for (const socket of sockets) socket.destroy();
            proxy.close(() => resolve());
        }),
    };
}
