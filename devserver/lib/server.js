'use strict';

const http = require('node:http');
const { State } = require('./state');
const { Realtime } = require('./realtime');
const { Uploads } = require('./uploads');
const { createApi } = require('./api');
const { createPartnerApi, DEV_PARTNER_PAY_KEY } = require('./api-wallet');
const { checkoutPage, payCodePng, CHECKOUT_PATH, PAY_CODE_PATH } = require('./api-change');
const { REGISTRATION_AGREEMENT_PATH, registrationAgreementPage } = require('./pages');
const { createMapsApi } = require('./api-maps');
const { createControl, sendRaw } = require('./control');
const { avatarPng } = require('./avatars');
const { createKit } = require('./kit');
const { addDemoHistory } = require('./demo-history');
const { HttpError, sendJson, sendBytes, parseRequest, parseCookies } = require('./http');

const HOST = '127.0.0.1';
const CONTEXT = '/tvdMobile';
const VERSION_PATH = '/api/v1/app_version/update';

function listen(server, port) {
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, HOST, () => {
      server.off('error', reject);
      resolve(server.address().port);
    });
  });
}

function closeServer(server) {
  return new Promise((resolve) => {
    if (!server.listening) return resolve();
    server.close(() => resolve());
    server.closeAllConnections?.();
  });
}

// The whole stand-in: HTTP API (with uploads, files and the test control), the realtime server, the
// version service and the partner's web checkout, each on its own port of 127.0.0.1.
class DevServer {
  constructor(options = {}) {
    this.options = {
      httpPort: 8080, socketPort: 9092, versionPort: 8090, checkoutPort: 8088, dataFile: null, seed: 'demo', history: 'none', uploadsDir: null,
      kickDelayMs: 2000, control: true, partnerPayKey: DEV_PARTNER_PAY_KEY, log: (line) => process.stderr.write(`[devserver] ${line}\n`), ...options,
    };
    this.log = this.options.log;
    this.ports = { http: 0, socket: 0, version: 0, checkout: 0 };
    this.settings = { versionRaw: null };
    this.state = new State({ seedName: this.options.seed, dataFile: this.options.dataFile, log: this.log });
    this.uploads = new Uploads(this.options.uploadsDir);
    this.ctx = {
      baseUrl: '',
      socketPort: () => this.ports.socket,
      isOnline: (id) => this.realtime.isOnline(id),
      userPartnerKey: this.options.userPartnerKey,
    };
    this.realtime = new Realtime({ state: this.state, log: this.log, ctx: this.ctx, kickDelayMs: this.options.kickDelayMs });
    this.api = createApi({ state: this.state, realtime: this.realtime, uploads: this.uploads, ctx: this.ctx, log: this.log });
    this.partner = createPartnerApi({ state: this.state, log: this.log, key: this.options.partnerPayKey });
    this.maps = createMapsApi({ ctx: this.ctx, log: this.log });
    this.kit = createKit({ log: this.log, appId: this.options.translateAppId, secret: this.options.translateSecret });
    this.control = createControl({ state: this.state, realtime: this.realtime, ctx: this.ctx, log: this.log, settings: this.settings });
    this.httpServer = http.createServer((req, res) => this.onHttp(req, res));
    this.socketServer = http.createServer((req, res) => sendJson(res, 404, { error: 'not found' }));
    this.versionServer = http.createServer((req, res) => this.onVersion(req, res));
    this.checkoutServer = http.createServer((req, res) => this.onCheckout(req, res));
  }

  async start() {
    this.realtime.attach(this.socketServer);
    this.ports.socket = await listen(this.socketServer, this.options.socketPort);
    this.ports.http = await listen(this.httpServer, this.options.httpPort);
    this.ports.version = await listen(this.versionServer, this.options.versionPort);
    this.ports.checkout = await listen(this.checkoutServer, this.options.checkoutPort);
    this.ctx.baseUrl = `http://${HOST}:${this.ports.http}`;
    // The demo conversations join a state just seeded, never one loaded from a data file.
    if (this.options.history === 'demo' && this.state.seedName === 'demo' && !this.state.loadedFromFile) {
      addDemoHistory({ state: this.state, realtime: this.realtime, uploads: this.uploads, baseUrl: this.ctx.baseUrl, log: this.log });
    }
    return this.ports;
  }

  async stop() {
    await this.realtime.close();
    await Promise.all([closeServer(this.httpServer), closeServer(this.socketServer), closeServer(this.versionServer), closeServer(this.checkoutServer)]);
    this.state.saveNow();
    this.uploads.cleanup();
  }

  async onHttp(req, res) {
    let url;
    try {
      url = new URL(req.url, 'http://localhost');
    } catch {
      return sendJson(res, 400, { code: 0, message: 'bad request' });
    }
    const path = url.pathname;
    try {
      if (path.startsWith('/_control/kit/') && this.options.control) {
        const bodyOnly = new URL(url.pathname, url);
        const { fields } = await parseRequest(req, bodyOnly);
        const reply = this.kit.control(path.slice('/_control/kit/'.length), { ...Object.fromEntries(url.searchParams), ...fields });
        return sendJson(res, reply.status, reply.body);
      }
      if (path.startsWith('/_control/') && this.options.control) return await this.onControl(req, res, url);
      // Translation and speech stand-ins sit outside the context path.
      if (this.kit.paths.includes(path)) return await this.kit.handle(req, res, url);
      const partnerPath = this.partner.paths.includes(path);
      const mapsPath = this.maps.paths.includes(path);
      let armed = null;
      if (path.startsWith(`${CONTEXT}/`) || partnerPath || mapsPath) {
        armed = this.control.takeFailNext(partnerPath || mapsPath ? path : path.slice(CONTEXT.length));
        if (armed && !armed.afterHandling && !armed.hold) {
          this.log(`${req.method} ${path} -> armed reply ${armed.drop ? 'drop' : armed.status}`);
          return await sendRaw(req, res, armed);
        }
      }
      // The partner's open API sits outside the context path.
      if (partnerPath) {
        const { fields } = await parseRequest(req, url);
        const reply = await this.partner.handle(path, { req, res, fields });
        this.log(`${req.method} ${path} -> code ${reply.code}`);
        if (armed?.hold) await this.control.awaitRelease(path);
        if (armed && !armed.hold) return await sendRaw(req, res, armed);
        return req.socket.destroyed ? undefined : sendJson(res, 200, reply);
      }
      // The registration agreement page of the operator's web host.
      if (req.method === 'GET' && path === REGISTRATION_AGREEMENT_PATH) {
        return sendBytes(res, 200, Buffer.from(registrationAgreementPage(), 'utf8'), 'text/html; charset=utf-8');
      }
      if (req.method === 'GET' && path.startsWith(PAY_CODE_PATH)) {
        const png = payCodePng(path.slice(PAY_CODE_PATH.length));
        return png ? sendBytes(res, 200, png, 'image/png') : sendJson(res, 404, { code: 0, message: 'not found' });
      }
      // The map vendors' web services sit outside the context path too.
      if (mapsPath) {
        if (req.method !== 'GET') return sendJson(res, 405, { status: '0', info: 'method not allowed' });
        const reply = this.maps.handle(path, url);
        if (armed) return await sendRaw(req, res, armed);
        if (reply.html !== undefined) return sendBytes(res, reply.status, Buffer.from(reply.html, 'utf8'), 'text/html; charset=utf-8');
        return sendJson(res, 200, reply.body);
      }
      if (req.method === 'GET' && path.startsWith(`${CONTEXT}/files/`)) return this.serveUpload(res, path.slice(`${CONTEXT}/files/`.length));
      if (req.method === 'GET' && path.startsWith(`${CONTEXT}/static/avatars/`)) {
        const png = avatarPng(path.slice(`${CONTEXT}/static/avatars/`.length));
        return png ? sendBytes(res, 200, png, 'image/png') : sendJson(res, 404, { code: 0, message: 'not found' });
      }
      if (!path.startsWith(`${CONTEXT}/`)) return sendJson(res, 404, { code: 0, message: 'not found' });
      const apiPath = path.slice(CONTEXT.length);
      if (!this.api.paths.includes(apiPath)) return sendJson(res, 404, { code: 0, message: `no such call ${apiPath}` });
      const { fields, files } = await parseRequest(req, url);
      this.control.noteFields(apiPath, fields, url.search);
      req.cookies = parseCookies(req.headers.cookie);
      const reply = await this.api.handle(apiPath, { req, res, fields, files });
      this.log(`${req.method} ${path} -> code ${reply.code}`);
      if (armed?.hold) {
        await this.control.awaitRelease(apiPath);
        if (!req.socket.destroyed) sendJson(res, 200, reply);
        return;
      }
      if (armed) return await sendRaw(req, res, armed);
      sendJson(res, 200, reply);
    } catch (err) {
      this.fail(res, path, err);
    }
  }

  async onControl(req, res, url) {
    const bodyOnly = new URL(url.pathname, url);
    const { fields: bodyFields, files } = await parseRequest(req, bodyOnly);
    const fields = { ...Object.fromEntries(url.searchParams), ...bodyFields };
    const reply = await this.control.handle(req.method, url.pathname.slice('/_control/'.length), fields,
      { method: req.method, url, req, bodyFields, files });
    if (reply.raw) return sendRaw(req, res, reply.raw);
    sendJson(res, reply.status, reply.body);
  }

  serveUpload(res, name) {
    const file = this.uploads.read(name);
    if (!file) return sendJson(res, 404, { code: 0, message: 'not found' });
    sendBytes(res, 200, file.bytes, file.type);
  }

  // The partner's web checkout page of the change top-up, on a server of its own.
  onCheckout(req, res) {
    let url;
    try {
      url = new URL(req.url, 'http://localhost');
    } catch {
      return sendJson(res, 400, { code: 0, message: 'bad request' });
    }
    if (req.method !== 'GET' || url.pathname !== CHECKOUT_PATH) return sendJson(res, 404, { code: 0, message: 'not found' });
    this.log(`checkout page: ${url.search.length} bytes of query`);
    return sendBytes(res, 200, Buffer.from(checkoutPage(url.searchParams), 'utf8'), 'text/html; charset=utf-8');
  }

  async onVersion(req, res) {
    const url = new URL(req.url, 'http://localhost');
    try {
      if (url.pathname !== VERSION_PATH) return sendJson(res, 404, { code: 0, message: 'not found' });
      const { fields } = await parseRequest(req, url);
      this.log(`version check: ${JSON.stringify({ mark: fields.mark, versionNumber: fields.versionNumber, type: fields.type })}`);
      // A held check ("failNext" with "hold" on its path) answers once the path is released.
      const armed = this.control.takeFailNext(VERSION_PATH);
      if (armed?.hold) await this.control.awaitRelease(VERSION_PATH);
      if (req.socket.destroyed) return undefined;
      if (this.settings.versionRaw) return sendJson(res, this.settings.versionRaw.status, this.settings.versionRaw.body);
      sendJson(res, 200, { code: 1, message: 'success', resultObject: this.state.data.version });
    } catch (err) {
      this.fail(res, url.pathname, err);
    }
  }

  fail(res, path, err) {
    if (err instanceof HttpError) {
      this.log(`${path}: ${err.message}`);
      if (!res.headersSent) sendJson(res, err.status, { code: 0, message: err.message, error: err.message });
      return;
    }
    this.log(`${path}: internal error: ${err.stack ?? err}`);
    if (!res.headersSent) sendJson(res, 500, { code: 0, message: 'internal error', error: 'internal error' });
  }
}

module.exports = { DevServer, HOST };
