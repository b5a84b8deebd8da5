'use strict';

const { spawn } = require('node:child_process');
const path = require('node:path');
const ioV4 = require('socket.io-client');
const ioV2 = require('socket.io-client-v2');

const INDEX = path.join(__dirname, '..', 'index.js');

// Starts the server as a child process on free ports and waits for its READY line.
function startServer(extraArgs = [], { env = {} } = {}) {
  return new Promise((resolve, reject) => {
    const args = [INDEX, '--http', '0', '--socket', '0', '--version-port', '0', '--checkout-port', '0', ...extraArgs];
    const proc = spawn(process.execPath, args, { stdio: ['pipe', 'pipe', 'pipe'], env: { ...process.env, ...env } });
    let out = '';
    let err = '';
    const timer = setTimeout(() => { proc.kill('SIGKILL'); reject(new Error(`no READY line\n${err}`)); }, 15000);
    proc.stderr.on('data', (d) => { err += d; });
    proc.stdout.on('data', (d) => {
      out += d;
      const m = /^DEVSERVER READY (\{.*\})$/m.exec(out);
      if (m && timer) {
        clearTimeout(timer);
        const ports = JSON.parse(m[1]);
        const exited = new Promise((r) => proc.once('exit', (code, signal) => r({ code, signal })));
        resolve({
          proc, ports, exited,
          base: `http://127.0.0.1:${ports.http}`,
          socketUrl: `http://127.0.0.1:${ports.socket}`,
          checkoutBase: `http://127.0.0.1:${ports.checkout}`,
          stderr: () => err,
          stop: async () => { proc.stdin.end(); return exited; },
        });
      }
    });
    proc.once('exit', (code) => { clearTimeout(timer); reject(new Error(`server exited with ${code}\n${err}`)); });
  });
}

// An HTTP client with its own cookie jar, like one app instance.
class Client {
  constructor(base) {
    this.base = base;
    this.cookies = new Map();
  }

  async request(method, path, { form, json, multipart, raw = false } = {}) {
    const headers = {};
    let body;
    if (form) { body = new URLSearchParams(form).toString(); headers['Content-Type'] = 'application/x-www-form-urlencoded'; }
    if (json) { body = JSON.stringify(json); headers['Content-Type'] = 'application/json'; }
    if (multipart) body = multipart;
    if (this.cookies.size) headers.Cookie = [...this.cookies].map(([k, v]) => `${k}=${v}`).join('; ');
    const res = await fetch(this.base + path, { method, headers, body });
    for (const c of res.headers.getSetCookie?.() ?? []) {
      const [pair] = c.split(';');
      const i = pair.indexOf('=');
      this.cookies.set(pair.slice(0, i).trim(), pair.slice(i + 1).trim());
    }
    if (raw) return res;
    const text = await res.text();
    return { status: res.status, body: text ? JSON.parse(text) : null };
  }

  async post(apiPath, form = {}) {
    const r = await this.request('POST', `/tvdMobile${apiPath}`, { form });
    return r.body;
  }

  // doLogin then ready, as the app's login sequence does.
  async login(mobile, pwd = 'demo1234') {
    const login = await this.post('/chat/doLogin', { mobile, pwd, device: '2', versionType: '1.0.0' });
    if (String(login.code) !== '1') return { login };
    const ready = await this.post('/chat/ready', { token: login.data.token, lyToken: login.data.lyToken });
    return { login, ready, token: login.data.token, lyToken: login.data.lyToken, userId: ready.data?.myInfo?.id };
  }
}

async function control(base, method, name, body) {
  const url = new URL(`${base}/_control/${name}`);
  const init = { method, headers: {} };
  if (method === 'GET') {
    for (const [k, v] of Object.entries(body ?? {})) url.searchParams.set(k, v);
  } else {
    init.body = JSON.stringify(body ?? {});
    init.headers['Content-Type'] = 'application/json';
  }
  const res = await fetch(url, init);
  const json = await res.json();
  if (res.status !== 200) throw new Error(`control ${method} ${name}: ${res.status} ${JSON.stringify(json)}`);
  return json;
}

// Connects a Socket.IO client of either protocol revision with the socket part of a login token;
// other options (reconnection…) go to the client.
function connectSocket(url, token, { eio = 4, ...options } = {}) {
  const secret = String(token).split('|').pop();
  const opts = { transports: ['websocket'], query: { token: secret, device: 2 }, reconnection: false, forceNew: true, timeout: 5000, ...options };
  const socket = eio === 3 ? ioV2(url, opts) : ioV4(url, opts);
  const received = [];
  socket.on('chat', (msg, ack) => {
    received.push(msg);
    if (socket.autoAck !== false && typeof ack === 'function') ack(msg && msg.msgId);
  });
  socket.received = received;
  return socket;
}

function waitForConnect(socket) {
  return new Promise((resolve, reject) => {
    if (socket.connected) return resolve();
    socket.once('connect', resolve);
    socket.once('connect_error', (e) => reject(e));
    socket.once('error', (e) => reject(new Error(String(e))));
  });
}

// Emits with an acknowledgement; resolves with the ack's items, or null after timeoutMs.
function emitWithAck(socket, event, data, timeoutMs = 3000) {
  return new Promise((resolve) => {
    const t = setTimeout(() => resolve(null), timeoutMs);
    socket.emit(event, data, (...items) => { clearTimeout(t); resolve(items); });
  });
}

async function waitUntil(condition, timeoutMs = 5000, stepMs = 20) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const v = await condition();
    if (v) return v;
    if (Date.now() > end) return v;
    await new Promise((r) => setTimeout(r, stepMs));
  }
}

let counter = 0;
function chatMessage(fromId, destId, fields = {}) {
  counter += 1;
  return {
    fromId: String(fromId), destId: String(destId), devType: '2', fromType: '1', sendTime: String(Date.now()),
    messageType: '2', content: `hello ${counter}`, msgId: `TEST-${process.pid}-${counter}-${Date.now()}`,
    language_type: '1', sendStatus: 0, fromName: 'tester', imageIconUrl: '', ...fields,
  };
}

// The hooks of a suite that talks to one server: it starts before the suite and stops after it,
// and its state is reset before each test unless reset is false. The sockets a test pushes into
// sockets are closed after it. onStart gets the started server.
function serverHooks(onStart, { sockets, reset = true } = {}) {
  const { before, after, beforeEach, afterEach } = require('node:test');
  let server;
  before(async () => { server = await startServer(); onStart(server); });
  after(async () => { await server.stop(); });
  if (reset) beforeEach(async () => { await control(server.base, 'POST', 'reset'); });
  if (sockets) afterEach(() => { for (const s of sockets.splice(0)) s.close(); });
}

// A client signed in as login, with the fields of its session.
async function signedInAs(base, login) {
  const c = new Client(base);
  return { c, ...(await c.login(login)) };
}

module.exports = { startServer, Client, control, connectSocket, waitForConnect, emitWithAck, waitUntil, chatMessage, serverHooks, signedInAs };
