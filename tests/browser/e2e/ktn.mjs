// The running ktn of the test (tests/browser/e2e/bridge_server.cpp): started on a sandbox of its
// own, asked through lines on its input. Every line it writes is kept, so a test can wait for a
// box it showed; "end" closes a list.
import { spawn } from 'node:child_process';
import readline from 'node:readline';

export async function startKtn(program, env) {
    const child = spawn(program, [], { env: { ...process.env, TZ: 'UTC', ...env }, stdio: ['pipe', 'pipe', 'pipe'] });
    const lines = [];
    const waiters = [];
    const stderr = [];
    child.stderr.on('data', (chunk) => stderr.push(chunk));
    readline.createInterface({ input: child.stdout }).on('line', (line) => {
        lines.push(line);
        for (const waiter of [...waiters]) waiter();
    });
    const exited = new Promise((resolve) => child.on('exit', (code, signal) => resolve({ code, signal })));
    // The next line matching `match` after position `from`.
    function waitFor(match, from = 0, timeoutMs = 20000) {
        return new Promise((resolve, reject) => {
            const look = () => {
                const index = lines.findIndex((line, at) => at >= from && match(line));
                if (index < 0) return false;
                waiters.splice(waiters.indexOf(look), 1);
                clearTimeout(timer);
                resolve({ line: lines[index], index });
                return true;
            };
            const timer = setTimeout(() => {
                waiters.splice(waiters.indexOf(look), 1);
                reject(new Error(`ktn said no ${match} in time; it said:\n${lines.join('\n')}\n${Buffer.concat(stderr)}`));
            }, timeoutMs);
            waiters.push(look);
            look();
        });
    }
    exited.then(() => { for (const waiter of [...waiters]) waiter(); });
    const ready = await Promise.race([waitFor((line) => line.startsWith('ready ')), exited.then((how) => {
        throw new Error(`ktn ended before it was ready (${JSON.stringify(how)}):\n${Buffer.concat(stderr)}`);
    })]);
    // One command, and the lines of its answer up to the one `last` matches.
    async function ask(command, last = (line) => line === 'end') {
        const from = lines.length;
        child.stdin.write(`${command}\n`);
        const { index } = await waitFor(last, from);
        return lines.slice(from, index + 1).filter((line) => !line.startsWith('box '));
    }
    return {
        socketPath: ready.line.slice('ready '.length),
        lines,
        waitFor,
        ask,
        boxes: () => lines.filter((line) => line.startsWith('box ')),
        async records(table) { return (await ask(`records ${table}`)).slice(0, -1); },
        async history() { return (await ask('history')).slice(0, -1).map((line) => line.slice('entry '.length)); },
        async quickFind(words) { return (await ask(`quickfind ${words}`)).slice(0, -1); },
        async lock() { return ask('lock', (line) => line.endsWith('locked')); },
        async unlock() { return ask('unlock', (line) => line.endsWith('locked')); },
        async quit() {
            if (child.exitCode === null) child.stdin.write('quit\n');
            return exited;
        },
    };
}
