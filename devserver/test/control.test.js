'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const net = require('node:net');
const { EventEmitter } = require('node:events');
const { sendRaw } = require('../lib/control');
const { Client, control, connectSocket, waitForConnect, emitWithAck, waitUntil, serverHooks } = require('../tools/testkit');

// A control call that is expected to fail: its status and error text.
async function refused(base, method, name, body) {
  const res = await fetch(`${base}/_control/${name}`, {
    method, headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body),
  });
  return { status: res.status, error: (await res.json()).error };
}

// Sends a request by hand and gives back everything the server wrote until it closed the connection.
function rawExchange(port, request, timeoutMs = 5000) {
  return new Promise((resolve) => {
    const tcp = net.connect(port, '127.0.0.1');
    let data = '';
    const t = setTimeout(() => { tcp.destroy(); resolve({ data, timedOut: true }); }, timeoutMs);
    tcp.on('data', (d) => { data += d; });
    tcp.on('close', () => { clearTimeout(t); resolve({ data, timedOut: false }); });
    tcp.on('error', () => {});
    tcp.write(request);
  });
}

describe('test control for the HTTP layer', () => {
  let server;
  serverHooks((started) => { server = started; });

  describe('echo', () => {
    it('shows a URL-encoded form with its query, cookies and headers', async () => {
      const res = await fetch(`${server.base}/_control/echo?a=1&b=x%20y`, {
        method: 'PUT',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded', Cookie: 'JSESSIONID=abc; theme=dark', 'X-Custom-Thing': 'v' },
        body: 'name=%E9%99%88&empty=&plus=a%2Bb',
      });
      assert.equal(res.status, 200);
      const echo = await res.json();
      assert.equal(echo.method, 'PUT');
      assert.equal(echo.path, '/_control/echo');
      assert.deepEqual(echo.query, { a: '1', b: 'x y' });
      assert.deepEqual(echo.fields, { name: '陈', empty: '', plus: 'a+b' });
      assert.deepEqual(echo.cookies, { JSESSIONID: 'abc', theme: 'dark' });
      assert.equal(echo.contentType, 'application/x-www-form-urlencoded');
      assert.equal(echo.headers['x-custom-thing'], 'v');
      assert.deepEqual(echo.files, []);
    });

    it('lists the parts of a multipart body, in order, with their sizes', async () => {
      const form = new FormData();
      form.append('userId', '10001');
      form.append('fileUpload', new Blob([Buffer.alloc(1234, 1)], { type: 'image/jpeg' }), 'headImage.jpg');
      form.append('fileUpload', new Blob([Buffer.alloc(0)], { type: 'audio/amr' }), 'voice.amr');
      const echo = await (await fetch(`${server.base}/_control/echo`, { method: 'POST', body: form })).json();
      assert.match(echo.contentType, /^multipart\/form-data; boundary=/);
      assert.deepEqual(echo.fields, { userId: '10001' });
      assert.deepEqual(echo.files, [
        { field: 'fileUpload', filename: 'headImage.jpg', mimeType: 'image/jpeg', size: 1234 },
        { field: 'fileUpload', filename: 'voice.amr', mimeType: 'audio/amr', size: 0 },
      ]);
    });

    it('answers every method, JSON bodies included', async () => {
      for (const method of ['GET', 'DELETE', 'PATCH', 'POST']) {
        const hasBody = method !== 'GET';
        const res = await fetch(`${server.base}/_control/echo?m=${method}`, {
          method,
          headers: hasBody ? { 'Content-Type': 'application/json' } : {},
          body: hasBody ? JSON.stringify({ n: 5, list: [1, 'two'] }) : undefined,
        });
        const echo = await res.json();
        assert.equal(echo.method, method);
        assert.deepEqual(echo.query, { m: method });
        assert.deepEqual(echo.fields, hasBody ? { n: 5, list: [1, 'two'] } : {});
      }
    });
  });

  describe('raw', () => {
    it('answers with exactly the status, type, body and cookie asked for', async () => {
      const cases = [
        [{ status: '200', contentType: 'text/html', body: '<html>' }, 200, 'text/html', '<html>'],
        [{ status: '503', contentType: 'application/json', body: '{"code":1}' }, 503, 'application/json', '{"code":1}'],
        [{ status: '200', contentType: '', body: '7' }, 200, null, '7'],
        [{ body: 'x' }, 200, 'application/json;charset=UTF-8', 'x'],
        [{ status: '404', contentType: 'text/plain', body: '' }, 404, 'text/plain', ''],
      ];
      for (const [query, status, type, body] of cases) {
        const res = await fetch(`${server.base}/_control/raw?${new URLSearchParams(query)}`);
        assert.equal(res.status, status, JSON.stringify(query));
        assert.equal(res.headers.get('content-type'), type, JSON.stringify(query));
        assert.equal(await res.text(), body, JSON.stringify(query));
      }
      const res = await fetch(`${server.base}/_control/raw`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ status: 201, contentType: 'application/json', body: { code: 1, data: [1, null] }, setCookie: 'sid=42; Path=/; HttpOnly' }),
      });
      assert.equal(res.status, 201);
      assert.deepEqual(await res.json(), { code: 1, data: [1, null] });
      assert.deepEqual(res.headers.getSetCookie(), ['sid=42; Path=/; HttpOnly']);
    });

    it('answers late when asked', async () => {
      const start = Date.now();
      const res = await fetch(`${server.base}/_control/raw?delayMs=400&body=late&contentType=text/plain`);
      assert.equal(await res.text(), 'late');
      assert.ok(Date.now() - start >= 380);
    });

    it('pads a body, leaves the length out, cuts it short or never ends it', async () => {
      const padded = await fetch(`${server.base}/_control/raw?body=${encodeURIComponent('{"code":1}')}&padTo=100000`);
      assert.equal(padded.headers.get('content-length'), '100000');
      const text = await padded.text();
      assert.equal(text.length, 100000);
      assert.deepEqual(JSON.parse(text), { code: 1 });

      const chunked = await fetch(`${server.base}/_control/raw?body=abc&chunked=true`);
      assert.equal(chunked.headers.get('content-length'), null);
      assert.equal(await chunked.text(), 'abc');

      const port = Number(new URL(server.base).port);
      const cut = await rawExchange(port, 'GET /_control/raw?body=0123456789&cutAfter=4 HTTP/1.1\r\nHost: x\r\n\r\n');
      assert.equal(cut.timedOut, false);
      assert.match(cut.data, /Content-Length: 10\r\n/i);
      assert.ok(cut.data.endsWith('\r\n\r\n0123'), cut.data);

      // An endless reply keeps coming until the client goes away; the server stays up.
      const endless = await fetch(`${server.base}/_control/raw?body=x&endless=true`);
      const reader = endless.body.getReader();
      let received = 0;
      while (received < 1024 * 1024) received += (await reader.read()).value.length;
      await reader.cancel();
      assert.equal((await fetch(`${server.base}/_control/echo`)).status, 200, 'still serving');
      // What it wrote is told, once it has ended.
      let told = await control(server.base, 'GET', 'endless');
      while (told.open > 0) {
        await new Promise((resolve) => setTimeout(resolve, 20));
        told = await control(server.base, 'GET', 'endless');
      }
      assert.ok(told.written >= received - 1, JSON.stringify(told));
    });

    it('keeps one close listener of an endless reply however long it is read', async () => {
      // A reply that a client reads for a long time: each chunk waits for a drain.
      const req = Object.assign(new EventEmitter(), { complete: true, socket: { destroyed: false } });
      const res = Object.assign(new EventEmitter(), { destroyed: false, writeHead() {} });
      let writes = 0;
      res.write = () => {
        writes += 1;
        setImmediate(() => res.emit('drain'));
        return false;
      };
      const spec = { status: 200, contentType: 'application/json', body: 'x', setCookie: [], delayMs: 0, drop: false,
        padTo: 0, chunked: false, endless: true, cutAfter: null };
      const sending = sendRaw(req, res, spec);
      while (writes < 2000) await new Promise(setImmediate);
      const listeners = res.listenerCount('close');
      res.destroyed = true;
      res.emit('close');
      await sending;
      assert.ok(listeners <= 2, `${listeners} close listeners after ${writes} chunks`);
    });

    it('trickles a body a byte at a time, and without end until the client goes away', async () => {
      const port = Number(new URL(server.base).port);
      const slow = await rawExchange(port, 'GET /_control/raw?body=abcd&trickleMs=30 HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n');
      assert.equal(slow.timedOut, false);
      assert.match(slow.data, /Content-Length: 4\r\n/i);
      assert.ok(slow.data.endsWith('\r\n\r\nabcd'), slow.data);

      // Byte by byte, so a client never sees a silence; the client ends it.
      const pieces = [];
      const tcp = net.connect(port, '127.0.0.1');
      tcp.on('data', (d) => pieces.push(d.toString()));
      tcp.write('GET /_control/raw?body=%7B%7D&trickleMs=20&endless=true HTTP/1.1\r\nHost: x\r\n\r\n');
      // Chunked, a chunk a byte.
      const body = () => (pieces.join('').split('\r\n\r\n')[1] ?? '').split('\r\n').filter((_, i) => i % 2).join('');
      assert.ok(await waitUntil(() => body().length >= 10, 5000), pieces.join(''));
      assert.match(pieces.join(''), /Transfer-Encoding: chunked\r\n/i);
      assert.ok(body().startsWith('{}   '), body());
      assert.ok(pieces.length >= 3, `${pieces.length} pieces`);
      assert.equal((await control(server.base, 'GET', 'endless')).open, 1);
      tcp.destroy();
      assert.ok(await waitUntil(async () => (await control(server.base, 'GET', 'endless')).open === 0, 5000));
      assert.ok((await control(server.base, 'GET', 'endless')).written >= 8);
    });

    it('refuses statuses, headers and delays it cannot send', async () => {
      for (const body of [{ status: 99 }, { status: 600 }, { status: 'x' }, { contentType: 'a\r\nb' },
        { setCookie: 'a=1\nb' }, { setCookie: [5] }, { delayMs: -1 }, { delayMs: 600000 }, { padTo: -1 },
        { padTo: 1e9 }, { cutAfter: -2 }, { trickleMs: -1 }, { trickleMs: 600000 }, { slowReadMs: -1 }]) {
        assert.equal((await refused(server.base, 'POST', 'raw', body)).status, 400, JSON.stringify(body));
      }
      assert.equal((await fetch(`${server.base}/_control/echo`)).status, 200, 'still serving');
    });
  });

  describe('failNext', () => {
    it('replaces the next replies of one API path, then the real one answers again', async () => {
      const armed = await control(server.base, 'POST', 'failNext', {
        path: '/chat/getServerTime', count: 2, status: 200, contentType: 'text/html', body: { code: 1, data: 1700000000500 },
      });
      assert.deepEqual(armed.armed, [{ path: '/chat/getServerTime', count: 2, status: 200, drop: false }]);
      const c = new Client(server.base);
      for (const method of ['POST', 'GET']) {
        const res = await c.request(method, '/tvdMobile/chat/getServerTime', { raw: true });
        assert.equal(res.headers.get('content-type'), 'text/html');
        assert.deepEqual(await res.json(), { code: 1, data: 1700000000500 });
      }
      const real = await c.post('/chat/getServerTime');
      assert.ok(real.data > 1700000000500);
      assert.deepEqual((await control(server.base, 'GET', 'failNext')).armed, []);
    });

    it('takes an upload slowly when asked, then answers', async () => {
      await control(server.base, 'POST', 'failNext', { path: '/chat/uploadImage', body: 'taken', contentType: 'text/plain', slowReadMs: 50 });
      const start = Date.now();
      const res = await fetch(`${server.base}/tvdMobile/chat/uploadImage`, { method: 'POST', body: Buffer.alloc(1024 * 1024, 'u') });
      assert.equal(await res.text(), 'taken');
      // A megabyte comes in pieces of at most 64 KiB, each taken 50 ms after the last.
      assert.ok(Date.now() - start >= 500, `${Date.now() - start} ms`);
    });

    it('uses armed replies in order, leaves other paths alone and takes the context path too', async () => {
      await control(server.base, 'POST', 'failNext', { path: '/tvdMobile/chat/ready', status: 500, body: 'first' });
      await control(server.base, 'POST', 'failNext', { path: 'chat/ready', contentType: '', body: 'second' });
      const c = new Client(server.base);
      const login = await c.post('/chat/doLogin', { mobile: 'demo01', pwd: 'demo1234' });
      assert.equal(login.code, 1, 'another path answers for real');
      const first = await c.request('POST', '/tvdMobile/chat/ready', { raw: true, form: { token: login.data.token } });
      assert.deepEqual([first.status, await first.text()], [500, 'first']);
      const second = await c.request('POST', '/tvdMobile/chat/ready', { raw: true, form: { token: login.data.token } });
      assert.deepEqual([second.status, second.headers.get('content-type'), await second.text()], [200, null, 'second']);
      const third = await c.post('/chat/ready', { token: login.data.token, lyToken: login.data.lyToken });
      assert.equal(third.code, 1);
    });

    it('answers an unknown path and a multipart upload alike, reading the body away', async () => {
      await control(server.base, 'POST', 'failNext', { path: '/no/such', body: { code: 1 } });
      await control(server.base, 'POST', 'failNext', { path: '/chat/uploadImage', status: 413, body: 'too big' });
      assert.deepEqual((await new Client(server.base).post('/no/such')).code, 1);
      const form = new FormData();
      form.append('fileUpload', new Blob([Buffer.alloc(3 * 1024 * 1024, 7)]), 'headImage.jpg');
      const res = await fetch(`${server.base}/tvdMobile/chat/uploadImage`, { method: 'POST', body: form });
      assert.deepEqual([res.status, await res.text()], [413, 'too big']);
    });

    it('answers late or drops the connection without an answer', async () => {
      await control(server.base, 'POST', 'failNext', { path: '/chat/getServerTime', delayMs: 300, body: { code: 1, data: 5 } });
      const start = Date.now();
      assert.equal((await new Client(server.base).post('/chat/getServerTime')).data, 5);
      assert.ok(Date.now() - start >= 280);

      await control(server.base, 'POST', 'failNext', { path: '/chat/getServerTime', drop: true });
      const port = server.ports.http;
      const dropped = await rawExchange(port, 'GET /tvdMobile/chat/getServerTime HTTP/1.1\r\nHost: x\r\n\r\n');
      assert.deepEqual(dropped, { data: '', timedOut: false });
    });

    it('counts the requests that reached each API path, dropped ones included, until the reset', async () => {
      const count = async (path) => (await control(server.base, 'GET', 'requests', { path })).count;
      assert.equal(await count('/chat/sendUTRedPacket'), 0);
      await control(server.base, 'POST', 'failNext', { path: '/chat/sendUTRedPacket', drop: true });
      const body = 'money=1';
      const dropped = await rawExchange(server.ports.http, 'POST /tvdMobile/chat/sendUTRedPacket HTTP/1.1\r\nHost: x\r\n'
        + `Content-Type: application/x-www-form-urlencoded\r\nContent-Length: ${body.length}\r\n\r\n${body}`);
      assert.deepEqual(dropped, { data: '', timedOut: false });
      assert.equal(await count('/tvdMobile/chat/sendUTRedPacket'), 1);
      await new Client(server.base).post('/chat/getServerTime');
      await new Client(server.base).post('/chat/getServerTime');
      assert.deepEqual((await control(server.base, 'GET', 'requests')).requests,
        { '/chat/sendUTRedPacket': 1, '/chat/getServerTime': 2 });
      await control(server.base, 'POST', 'reset');
      assert.deepEqual((await control(server.base, 'GET', 'requests')).requests, {});
    });

    it('tells the form fields of the last call the API handled, until the reset', async () => {
      const fields = async (path) => (await control(server.base, 'GET', 'requests', { path })).fields;
      assert.equal(await fields('/chat/getServerTime'), null);
      await new Client(server.base).post('/chat/getServerTime', { a: '1' });
      await new Client(server.base).post('/chat/getServerTime', { b: 'x y' });
      assert.deepEqual(await fields('/chat/getServerTime'), { b: 'x y' });
      await control(server.base, 'POST', 'reset');
      assert.equal(await fields('/chat/getServerTime'), null);
    });

    it('tells the query of the last call as it was sent, a value without "=" kept apart from an empty one', async () => {
      const query = async (path) => (await control(server.base, 'GET', 'requests', { path })).query;
      assert.equal(await query('/chat/getServerTime'), null);
      const port = server.ports.http;
      for (const sent of ['?a=&b=1', '?a&b=1', '']) {
        await rawExchange(port, `POST /tvdMobile/chat/getServerTime${sent} HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n`);
        assert.equal(await query('/chat/getServerTime'), sent);
      }
      await control(server.base, 'POST', 'reset');
      assert.equal(await query('/chat/getServerTime'), null);
    });

    it('holds the real reply of a call that ran until the path is released', async () => {
      await control(server.base, 'POST', 'failNext', { path: '/chat/getServerTime', hold: true });
      let answered = null;
      const call = new Client(server.base).post('/chat/getServerTime').then((r) => { answered = r; });
      let held = {};
      for (let i = 0; i < 100 && !held['/chat/getServerTime']; i += 1) {
        held = (await control(server.base, 'GET', 'held')).held;
        if (!held['/chat/getServerTime']) await new Promise((resolve) => setTimeout(resolve, 10));
      }
      assert.equal(held['/chat/getServerTime'], 1, 'the call ran and waits');
      assert.equal(answered, null);
      assert.deepEqual(await control(server.base, 'POST', 'release', { path: '/tvdMobile/chat/getServerTime' }),
        { path: '/chat/getServerTime', released: 1 });
      await call;
      assert.equal(answered.code, 1, 'the real reply');
      assert.ok(answered.data > 1700000000000);

      // Released before the call comes, the reply goes at once; a reset lets everything go.
      await control(server.base, 'POST', 'failNext', { path: '/chat/getServerTime', hold: true });
      await control(server.base, 'POST', 'release', { path: '/chat/getServerTime' });
      assert.equal((await new Client(server.base).post('/chat/getServerTime')).code, 1);
      await control(server.base, 'POST', 'failNext', { path: '/chat/getServerTime', hold: true });
      const late = new Client(server.base).post('/chat/getServerTime');
      for (let i = 0; i < 100 && !(await control(server.base, 'GET', 'held')).held['/chat/getServerTime']; i += 1)
        await new Promise((resolve) => setTimeout(resolve, 10));
      await control(server.base, 'POST', 'reset');
      assert.equal((await late).code, 1);
    });

    it('disarms with count 0 and at reset, and refuses bad rules', async () => {
      await control(server.base, 'POST', 'failNext', { path: '/chat/getServerTime', body: 'x' });
      assert.deepEqual((await control(server.base, 'POST', 'failNext', { path: '/chat/getServerTime', count: 0 })).armed, []);
      await control(server.base, 'POST', 'failNext', { path: '/chat/getServerTime', body: 'x' });
      await control(server.base, 'POST', 'reset');
      assert.equal((await new Client(server.base).post('/chat/getServerTime')).code, 1);
      for (const body of [{}, { path: '/x', count: -1 }, { path: '/x', status: 42 }, { path: '/x', count: 'many' }]) {
        assert.equal((await refused(server.base, 'POST', 'failNext', body)).status, 400, JSON.stringify(body));
      }
    });
  });
});

describe('test control for the realtime server', () => {
  let server;
  const sockets = [];
  serverHooks((started) => { server = started; }, { sockets });

  async function signIn(login, eio, options = {}) {
    const session = await new Client(server.base).login(login);
    const socket = connectSocket(server.socketUrl, session.token, { eio, ...options });
    sockets.push(socket);
    await waitForConnect(socket);
    return { ...session, socket };
  }

  for (const eio of [3, 4]) {
    it(`injects exactly the items given, none included, to an EIO${eio} client`, async () => {
      const a = await signIn('demo01', eio);
      const seen = [];
      a.socket.on('custom', (...args) => {
        const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
        seen.push(args);
        if (ack) ack('got', args.length);
      });
      const cases = [[], [1, 'two', { three: 3 }], [null]];
      for (const items of cases) {
        const r = await control(server.base, 'POST', 'inject', { userId: 10001, event: 'custom', items, ack: true, timeoutMs: 2000 });
        assert.equal(r.delivered, 1);
        assert.deepEqual(r.acks, [['got', items.length]]);
      }
      assert.deepEqual(seen, cases);
      // Without items, data is the one argument as before.
      await control(server.base, 'POST', 'inject', { userId: 10001, event: 'custom', data: { x: 1 } });
      assert.ok(await waitUntil(() => seen.length === 4));
      assert.deepEqual(seen[3], [{ x: 1 }]);
      const sent = await control(server.base, 'GET', 'sent', { userId: 10001, event: 'custom' });
      assert.deepEqual(sent.events.map((e) => e.data), [null, 1, null, { x: 1 }]);
      assert.equal((await refused(server.base, 'POST', 'inject', { userId: 10001, items: 'x' })).status, 400);
    });

    it(`cuts EIO${eio} connections without a disconnect packet during an outage and takes them back after`, async () => {
      const a = await signIn('demo01', eio, { reconnection: true, reconnectionDelay: 100, reconnectionDelayMax: 200 });
      a.socket.emit('chat', { fromId: String(a.userId), messageType: '1', devType: '2', versionType: '1.0.0' });
      assert.ok(await waitUntil(async () => (await control(server.base, 'GET', 'online', { userId: 10001 })).online));
      const reasons = [];
      a.socket.on('disconnect', (reason) => reasons.push(reason));
      let failedAttempts = 0;
      const manager = a.socket.io;
      manager.on('reconnect_error', () => { failedAttempts += 1; });

      const other = await new Client(server.base).login('demo02');
      const before = Date.now();
      const down = await control(server.base, 'POST', 'outage', { ms: 2500 });
      assert.equal(down.down, true);
      assert.ok(down.untilMs >= before + 2500 && down.untilMs <= Date.now() + 2500);
      assert.deepEqual((await control(server.base, 'GET', 'online', { userId: 10001 })), { online: false, sockets: 0 });
      assert.ok(await waitUntil(() => reasons.length === 1));
      assert.equal(reasons[0], 'transport close', 'the client saw the connection go, not a goodbye');
      assert.equal((await control(server.base, 'GET', 'outage')).down, true);

      // A new client is turned away while the server is down.
      const refusedSocket = connectSocket(server.socketUrl, other.token, { eio });
      sockets.push(refusedSocket);
      await assert.rejects(waitForConnect(refusedSocket));
      assert.ok(await waitUntil(() => failedAttempts >= 1, 2000), 'reconnection attempts fail while down');
      assert.ok(Date.now() < down.untilMs, 'checked while still down');

      // Back again with the session kept: the same client reconnects by itself and gets a queued message.
      assert.ok(await waitUntil(() => a.socket.connected, 5000));
      assert.ok(Date.now() >= down.untilMs - 50);
      await control(server.base, 'POST', 'push', { userId: 10001, message: { messageType: '2', fromType: '1', fromId: 10002, destId: 10001, content: 'after', msgId: 'AFTER-1' } });
      assert.ok(await waitUntil(() => a.socket.received.some((m) => m.msgId === 'AFTER-1')));
      const ack = await emitWithAck(a.socket, 'chat', { msgId: 'M-AFTER', messageType: '2', fromType: '1', destId: '10002', content: 'x' });
      assert.deepEqual(ack, ['M-AFTER']);
    });
  }

  it('stays down until told when no time is given, and reset ends an outage', async () => {
    const a = await signIn('demo01', 4, { reconnection: true, reconnectionDelay: 100, reconnectionDelayMax: 200 });
    assert.deepEqual(await control(server.base, 'POST', 'outage', {}), { down: true, untilMs: null });
    assert.ok(await waitUntil(() => !a.socket.connected));
    await new Promise((r) => setTimeout(r, 500));
    assert.equal(a.socket.connected, false);
    assert.deepEqual(await control(server.base, 'POST', 'outage', { down: false }), { down: false, untilMs: null });
    assert.ok(await waitUntil(() => a.socket.connected, 5000));

    await control(server.base, 'POST', 'outage', { ms: 60000 });
    await control(server.base, 'POST', 'reset');
    assert.equal((await control(server.base, 'GET', 'outage')).down, false);
    const b = await signIn('demo02', 4);
    assert.ok(b.socket.connected);
    for (const body of [{ ms: -5 }, { ms: 'soon' }]) {
      assert.equal((await refused(server.base, 'POST', 'outage', body)).status, 400, JSON.stringify(body));
    }
  });

  it('keeps the HTTP API up during an outage', async () => {
    await control(server.base, 'POST', 'outage', { ms: 5000 });
    const { ready } = await new Client(server.base).login('demo03');
    assert.equal(ready.code, 1);
  });
});
