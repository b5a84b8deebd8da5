'use strict';

const http = require('node:http');
const { hashPassword } = require('./passwords');
const { parseMobile } = require('./phone');
const { text, idValue, intValue, isPlainObject, newUuid, nowMs } = require('./util');
const { notices } = require('./notices');
const views = require('./views');
const { parseCookies } = require('./http');
const { applyMoneyState } = require('./api-packets');

const USER_FIELDS = ['account', 'name', 'nickName', 'headUrl', 'sex', 'sign', 'birthday', 'city', 'province', 'district',
  'detail', 'mail', 'status', 'needAuth', 'newNotification', 'searchMobile', 'idNo', 'isAuth', 'realName', 'country',
  'forceLoginCode'];
const RELATION_FIELDS = ['remark', 'receiveTip', 'isBlack', 'hifiVoice'];
const GROUP_FIELDS = ['name', 'headUrl', 'createrId', 'createTime', 'descriptions', 'detail', 'status', 'type'];

const MAX_DELAY_MS = 60000;
// Largest body a hand-made reply is padded to.
const MAX_PAD_BYTES = 64 * 1024 * 1024;
// What an endless reply writes at a time.
const ENDLESS_CHUNK = Buffer.alloc(64 * 1024, ' ');
const CONTEXT = '/tvdMobile';
const DEFAULT_RAW_TYPE = 'application/json;charset=UTF-8';

class BadRequest extends Error {}

function need(condition, message) {
  if (!condition) throw new BadRequest(message);
}

// A reply the control writes as given instead of its usual JSON.
class RawReply {
  constructor(spec) {
    this.spec = spec;
  }
}

function flag(value) {
  return value === true || value === 1 || value === '1' || value === 'true';
}

function validHeader(name, value) {
  try {
    http.validateHeaderValue(name, value);
    return true;
  } catch {
    return false;
  }
}

// A hand-made HTTP reply from control fields: status (default 200), contentType (absent: JSON; empty:
// no Content-Type header), body (a text as is, anything else as JSON), setCookie (a text or a list),
// delayMs (answer late), drop (close the connection without an answer), afterHandling (an armed
// API reply replaces the real one only after the call ran, as a reply lost on its way back), hold
// (the call runs, and its real reply waits until a release of the path: a reply that comes after
// the user left the screen), padTo (the body followed by blanks up to that many bytes), chunked (no
// Content-Length), endless (the body, then blanks without end until the client goes away),
// trickleMs (the body, and with endless the blanks, a byte at a time with that many milliseconds
// between bytes), slowReadMs (the request body taken a piece at a time, that many milliseconds
// apart: a server that takes an upload slowly) and cutAfter (the headers with the whole body's length, then only that many bytes
// of it, then the connection closes).
function rawSpec(body) {
  const status = body.status === undefined || body.status === '' ? 200 : intValue(body.status);
  need(status >= 200 && status <= 599, `bad status ${text(body.status)}`);
  const contentType = body.contentType === undefined ? DEFAULT_RAW_TYPE : text(body.contentType);
  need(!contentType || validHeader('Content-Type', contentType), 'bad contentType');
  let payload = '';
  if (typeof body.body === 'string') payload = body.body;
  else if (body.body !== undefined && body.body !== null) payload = JSON.stringify(body.body);
  const cookies = body.setCookie === undefined || body.setCookie === '' ? [] : [].concat(body.setCookie);
  need(cookies.every((c) => typeof c === 'string' && c && validHeader('Set-Cookie', c)), 'bad setCookie');
  const delayMs = body.delayMs === undefined || body.delayMs === '' ? 0 : intValue(body.delayMs);
  need(delayMs >= 0 && delayMs <= MAX_DELAY_MS, `delayMs must be 0 to ${MAX_DELAY_MS}`);
  const padTo = body.padTo === undefined || body.padTo === '' ? 0 : intValue(body.padTo);
  need(padTo >= 0 && padTo <= MAX_PAD_BYTES, `padTo must be 0 to ${MAX_PAD_BYTES}`);
  const cutAfter = body.cutAfter === undefined || body.cutAfter === '' ? null : intValue(body.cutAfter);
  need(cutAfter === null || cutAfter >= 0, 'cutAfter must be 0 or more');
  const trickleMs = body.trickleMs === undefined || body.trickleMs === '' ? 0 : intValue(body.trickleMs);
  need(trickleMs >= 0 && trickleMs <= MAX_DELAY_MS, `trickleMs must be 0 to ${MAX_DELAY_MS}`);
  const slowReadMs = body.slowReadMs === undefined || body.slowReadMs === '' ? 0 : intValue(body.slowReadMs);
  need(slowReadMs >= 0 && slowReadMs <= MAX_DELAY_MS, `slowReadMs must be 0 to ${MAX_DELAY_MS}`);
  return {
    status, contentType, body: payload, setCookie: cookies, delayMs, drop: flag(body.drop), afterHandling: flag(body.afterHandling),
    hold: flag(body.hold), padTo, chunked: flag(body.chunked), endless: flag(body.endless), cutAfter, trickleMs,
    slowReadMs,
  };
}

// What the endless replies since the last reset wrote, and how many are still writing.
const endless = { written: 0, open: 0 };

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms).unref());
}

// Writes a hand-made reply; a request body not read yet is read and thrown away first.
async function sendRaw(req, res, spec) {
  if (spec.slowReadMs && !req.complete) {
    try {
      for await (const piece of req) {
        void piece;
        await sleep(spec.slowReadMs);
      }
    } catch {
      return;
    }
  }
  if (!req.complete) {
    await new Promise((resolve) => {
      req.once('end', resolve);
      req.once('error', resolve);
      req.once('close', resolve);
      req.resume();
    });
  }
  if (spec.delayMs) await sleep(spec.delayMs);
  if (req.socket.destroyed) return;
  if (spec.drop) {
    req.socket.destroy();
    return;
  }
  let data = Buffer.from(spec.body, 'utf8');
  if (spec.padTo > data.length) data = Buffer.concat([data, Buffer.alloc(spec.padTo - data.length, ' ')]);
  const headers = {};
  if (!spec.chunked && !spec.endless) headers['Content-Length'] = data.length;
  if (spec.contentType) headers['Content-Type'] = spec.contentType;
  if (spec.setCookie.length) headers['Set-Cookie'] = spec.setCookie;
  res.writeHead(spec.status, headers);
  if (spec.cutAfter !== null) {
    res.write(data.subarray(0, Math.min(spec.cutAfter, data.length)), () => req.socket.destroy());
    return;
  }
  if (spec.trickleMs) {
    await trickle(res, data, spec);
    return;
  }
  if (!spec.endless) {
    res.end(data);
    return;
  }
  let gone = false;
  endless.open += 1;
  res.once('close', () => {
    gone = true;
    endless.open -= 1;
  });
  res.on('error', () => { gone = true; });
  res.write(data);
  while (!gone && !res.destroyed) {
    endless.written += ENDLESS_CHUNK.length;
    if (res.write(ENDLESS_CHUNK)) continue;
    if (gone || res.destroyed) break;
    // Each wait takes both its listeners away again: a reply read for long would otherwise pile
    // up a 'close' listener a chunk, and its close would then hold the server for minutes.
    await new Promise((resolve) => {
      const done = () => {
        res.off('drain', done);
        res.off('close', done);
        resolve();
      };
      res.on('drain', done);
      res.on('close', done);
    });
  }
}

// Writes data a byte at a time, spec.trickleMs apart, then ends; an endless reply goes on with
// blanks, a byte at a time, until its client goes away.
async function trickle(res, data, spec) {
  let gone = false;
  if (spec.endless) endless.open += 1;
  res.once('close', () => {
    gone = true;
    if (spec.endless) endless.open -= 1;
  });
  res.on('error', () => { gone = true; });
  for (let at = 0; !gone && !res.destroyed; at += 1) {
    if (at < data.length) {
      res.write(data.subarray(at, at + 1));
    } else if (spec.endless) {
      endless.written += 1;
      res.write(' ');
    } else {
      res.end();
      return;
    }
    await sleep(spec.trickleMs);
  }
}

// The test control under /_control/: JSON in, JSON out. Tests use it to set the scene and to see what
// the server sent and received; the app never calls it.
function createControl({ state, realtime, ctx, log, settings }) {
  const failNext = [];
  // Requests received by API path since the last reset, armed replies and drops included; and the
  // form fields and the query as sent ("?…", or '') of the last one the API handled.
  const requests = new Map();
  const lastFields = new Map();
  const lastQuery = new Map();
  // Held replies by API path: the paths released, and the replies waiting for their release.
  const released = new Set();
  const waiting = new Map();
  function releaseHeld(path) {
    for (const resolve of waiting.get(path) ?? []) resolve();
    waiting.delete(path);
  }
  function awaitRelease(apiPath) {
    if (released.has(apiPath)) return Promise.resolve();
    return new Promise((resolve) => {
      if (!waiting.has(apiPath)) waiting.set(apiPath, []);
      waiting.get(apiPath).push(resolve);
    });
  }
  function apiPathOf(value) {
    let path = text(value).trim();
    need(path, 'path is required');
    if (path.startsWith(`${CONTEXT}/`)) path = path.slice(CONTEXT.length);
    return path.startsWith('/') ? path : `/${path}`;
  }
  function userOf(value, what = 'userId') {
    const user = state.user(idValue(value));
    need(user, `unknown ${what} ${text(value)}`);
    return user;
  }

  function groupOf(value) {
    const group = state.group(idValue(value));
    need(group, `unknown group ${text(value)}`);
    return group;
  }

  async function applyUserFields(user, body) {
    for (const k of USER_FIELDS) if (body[k] !== undefined) user[k] = k === 'forceLoginCode' ? body[k] : text(body[k]);
    if (body.password !== undefined) user.pwdHash = await hashPassword(text(body.password));
    if (body.payPassword !== undefined) user.payPwdHash = body.payPassword ? await hashPassword(text(body.payPassword)) : null;
    if (body.mobile !== undefined) {
      if (!text(body.mobile)) { user.mobile = ''; user.countryCode = ''; } else {
        const cc = text(body.countryCode).replace(/^\+/, '');
        const parsed = parseMobile(cc ? `+${cc}${text(body.mobile)}` : body.mobile);
        need(parsed, `bad mobile ${text(body.mobile)}`);
        const holder = state.userByMobile(`+${parsed.full}`);
        need(!holder || holder.id === user.id, `mobile +${parsed.full} belongs to user ${holder?.id}`);
        user.mobile = parsed.national;
        user.countryCode = parsed.countryCode;
      }
    }
  }

  function applyFriend(f) {
    const a = userOf(f.userId);
    const b = userOf(f.friendId, 'friendId');
    const mutual = f.mutual !== false;
    if (f.remove) {
      state.removeRelation(a.id, b.id);
      if (mutual) state.removeRelation(b.id, a.id);
      return;
    }
    const patch = {};
    for (const k of RELATION_FIELDS) if (f[k] !== undefined) patch[k] = text(f[k]);
    state.setRelation(a.id, b.id, patch);
    if (mutual && !state.relation(b.id, a.id)) state.setRelation(b.id, a.id, {});
  }

  function applyGroup(g) {
    if (g.id !== undefined && state.group(idValue(g.id))) {
      const group = groupOf(g.id);
      if (g.remove) { delete state.data.groups[group.id]; state.changed(); return null; }
      for (const k of GROUP_FIELDS) if (g[k] !== undefined) group[k] = k === 'createrId' ? idValue(g[k]) : text(g[k]);
      if (Array.isArray(g.members)) group.members = g.members.map((m) => memberEntry(group, m));
      for (const m of g.addMembers ?? []) {
        const entry = memberEntry(group, m);
        if (!state.membership(group.id, entry.userId)) group.members.push(entry);
      }
      if (Array.isArray(g.removeMembers)) {
        const gone = new Set(g.removeMembers.map((v) => idValue(v)));
        group.members = group.members.filter((m) => !gone.has(Number(m.userId)));
      }
      state.changed();
      return group;
    }
    need(!g.remove, `unknown group ${text(g.id)}`);
    const members = (g.members ?? []).map((m) => (isPlainObject(m) ? m : { userId: m }));
    for (const m of members) userOf(m.userId, 'member');
    if (g.createrId !== undefined) userOf(g.createrId, 'createrId');
    return state.addGroup({ ...g, id: g.id === undefined ? undefined : idValue(g.id), createrId: idValue(g.createrId), members });
  }

  function memberEntry(group, m) {
    const v = isPlainObject(m) ? m : { userId: m };
    const user = userOf(v.userId, 'member');
    const old = state.membership(group.id, user.id);
    return { userId: user.id, markName: text(v.markName ?? old?.markName), receiveTip: old?.receiveTip ?? '1', hifiVoice: old?.hifiVoice ?? '0' };
  }

  // Fills in what a server message needs when a test leaves it out.
  function completeMessage(message) {
    const now = String(nowMs());
    return { msgId: newUuid(), sendTime: now, version: '-1', devType: '0', ...message, receiveTime: now };
  }

  function receiversFor(kind, group, exceptId) {
    need(group, `notice ${kind} needs a group`);
    return group.members.map((m) => Number(m.userId)).filter((id) => id !== exceptId);
  }

  const routes = {
    'POST reset': () => {
      realtime.endOutage();
      realtime.disconnectAll();
      failNext.length = 0;
      requests.clear();
      lastFields.clear();
      lastQuery.clear();
      endless.written = 0;
      for (const path of [...waiting.keys()]) releaseHeld(path);
      released.clear();
      realtime.voipPushes.clear();
      state.reset();
      log('state reset');
      return { reset: true };
    },

    'GET state': () => ({
      users: state.allUsers().map((u) => ({ ...views.selfDict(ctx, u), deviceToken: u.deviceToken, hasPayPassword: !!u.payPwdHash })),
      friends: state.data.friends,
      groups: Object.values(state.data.groups),
      tops: state.data.tops,
      referrals: state.data.referrals ?? {},
      friendGroups: state.data.friendGroups ?? {},
      sessions: state.data.sessions.map((s) => ({ id: s.id, userId: s.userId, createdAt: s.createdAt })),
    }),

    'POST users': async (body) => {
      const parsed = body.mobile ? parseMobile(body.countryCode ? `+${text(body.countryCode).replace(/^\+/, '')}${text(body.mobile)}` : body.mobile) : null;
      need(!body.mobile || parsed, `bad mobile ${text(body.mobile)}`);
      need(!parsed || !state.userByMobile(`+${parsed.full}`), `mobile ${text(body.mobile)} is taken`);
      need(!body.account || !state.userByAccount(body.account), `account ${text(body.account)} is taken`);
      const id = body.id === undefined ? undefined : idValue(body.id);
      need(body.id === undefined || (id !== null && !state.user(id)), `bad or taken id ${text(body.id)}`);
      const user = state.addUser({ id, pwdHash: null });
      await applyUserFields(user, { password: 'demo1234', ...body });
      if (!user.account) user.account = `user${user.id}`;
      if (!user.name) user.name = user.account;
      if (!user.nickName) user.nickName = user.name;
      for (const f of body.friends ?? []) applyFriend({ userId: user.id, friendId: f });
      state.changed();
      return { id: user.id, user: views.selfDict(ctx, user) };
    },

    'POST state': async (body) => {
      const result = { users: [], groups: [] };
      for (const [id, fields] of Object.entries(body.users ?? {})) {
        const user = userOf(id);
        await applyUserFields(user, fields);
        result.users.push(user.id);
      }
      for (const f of body.friends ?? []) applyFriend(f);
      for (const g of body.groups ?? []) {
        const group = applyGroup(g);
        if (group) result.groups.push(group.id);
      }
      for (const t of body.tops ?? []) {
        const user = userOf(t.userId);
        state.setTop(user.id, text(t.destId), text(t.destType), t.on !== false);
      }
      if (body.version) state.data.version = { ...state.data.version, ...body.version };
      applyMoneyState(state, body);
      state.changed();
      return result;
    },

    'POST inject': (body) => {
      const user = userOf(body.userId);
      need(body.items === undefined || Array.isArray(body.items), 'items must be a list');
      const items = body.items ?? [body.data ?? null];
      return realtime.inject(user.id, text(body.event) || 'chat', items, { ack: !!body.ack, timeoutMs: intValue(body.timeoutMs) || 5000 });
    },

    // One message, or a list of them queued in one go (a burst the server takes faster than a
    // device acknowledges).
    'POST push': (body) => {
      const list = body.messages ?? [body.message];
      need(Array.isArray(list) && list.length > 0 && list.every(isPlainObject), 'message must be an object, messages a list of them');
      const ids = body.userIds ?? [body.userId];
      const users = ids.map((id) => userOf(id));
      const messages = list.map(completeMessage);
      for (const message of messages) for (const u of users) realtime.deliver(u.id, message);
      return body.messages ? { queued: users.length, messages } : { queued: users.length, message: messages[0] };
    },

    'POST notice': (body) => {
      const kind = text(body.kind);
      const build = notices[kind];
      need(build, `unknown notice kind ${kind}`);
      const from = body.from !== undefined ? userOf(body.from, 'from') : null;
      const group = body.group !== undefined ? groupOf(body.group) : null;
      const to = body.to !== undefined ? [].concat(body.to).map((v) => userOf(v, 'to').id) : null;
      let message;
      let receivers;
      switch (kind) {
        case 'friendRequest': case 'friendAdded': case 'friendRemoved': case 'friendChanged':
          need(from && to, `${kind} needs from and to`);
          message = build(ctx, from, state.user(to[0]));
          receivers = to;
          break;
        case 'groupRequest':
          need(from, 'groupRequest needs from');
          message = build(ctx, from, group ?? {});
          receivers = to ?? (group?.createrId ? [group.createrId] : []);
          break;
        case 'addedToGroup':
          need(from && to, 'addedToGroup needs from and to');
          message = build(ctx, from, group ?? {});
          receivers = to;
          break;
        case 'memberJoined': case 'memberLeft':
          need(from, `${kind} needs from (the member)`);
          message = build(ctx, from, group ?? {});
          receivers = to ?? receiversFor(kind, group, from.id);
          break;
        case 'memberNickname':
          need(from, 'memberNickname needs from (the member)');
          message = build(ctx, from, group ?? {}, text(body.nickname));
          receivers = to ?? receiversFor(kind, group, from.id);
          break;
        case 'groupChanged': case 'groupRenamed':
          message = build(ctx, from, group ?? {});
          receivers = to ?? receiversFor(kind, group, null);
          break;
        case 'forcedLogout':
          need(to, 'forcedLogout needs to');
          message = build(ctx, state.user(to[0]));
          receivers = to;
          break;
        default:
          need(false, `unknown notice kind ${kind}`);
      }
      for (const id of receivers) realtime.deliver(id, message);
      return { queued: receivers.length, message };
    },

    'POST kick': (body) => {
      const user = userOf(body.userId);
      realtime.kick(user.id);
      return { kicked: user.id };
    },

    'GET sent': (body) => events('sent', body),
    'GET received': (body) => events('received', body),

    'GET smscode': (body) => {
      const parsed = parseMobile(body.phone ?? body.mobile);
      need(parsed, 'phone is required');
      return { phone: `+${parsed.full}`, code: state.peekSmsCode(parsed.full) };
    },

    'GET online': (body) => {
      const user = userOf(body.userId);
      return { online: realtime.isOnline(user.id), sockets: realtime.socketsOf(user.id).length };
    },

    'GET pending': (body) => {
      const user = userOf(body.userId);
      return { messages: state.pending(user.id).map((e) => e.msg) };
    },

    'POST version': (body) => {
      if (body.status !== undefined || body.body !== undefined) {
        settings.versionRaw = { status: intValue(body.status) || 200, body: body.body ?? {} };
      } else {
        settings.versionRaw = null;
        state.data.version = { ...state.data.version, ...(isPlainObject(body.resultObject) ? body.resultObject : body) };
        state.changed();
      }
      return { version: state.data.version, raw: settings.versionRaw };
    },

    // The newest app version that "/getVersion" names: {versions, url}; an empty body restores the default.
    'POST appVersion': (body) => {
      const v = {};
      if (body.versions !== undefined) v.versions = text(body.versions);
      if (body.url !== undefined) v.url = text(body.url);
      state.data.appVersion = Object.keys(v).length ? { ...(state.data.appVersion ?? {}), ...v } : undefined;
      state.changed();
      return { appVersion: state.data.appVersion ?? null };
    },

    // What the client sent, for tests of the HTTP layer.
    'ANY echo': (body, request) => ({
      method: request.method,
      path: request.url.pathname,
      query: Object.fromEntries(request.url.searchParams),
      headers: { ...request.req.headers },
      contentType: text(request.req.headers['content-type']),
      fields: request.bodyFields,
      files: request.files.map((f) => ({ field: f.field, filename: f.filename, mimeType: f.mimeType, size: f.data.length })),
      cookies: parseCookies(request.req.headers.cookie),
    }),

    'ANY raw': (body) => new RawReply(rawSpec(body)),

    // The next `count` requests to an API path get a hand-made reply instead of the real one.
    'POST failNext': (body) => {
      const path = apiPathOf(body.path);
      const count = body.count === undefined ? 1 : intValue(body.count);
      need(count >= 0 && count <= 1000, 'count must be 0 to 1000');
      if (count === 0) {
        for (let i = failNext.length - 1; i >= 0; i -= 1) if (failNext[i].path === path) failNext.splice(i, 1);
      } else {
        const spec = rawSpec(body);
        if (spec.hold) released.delete(path);
        failNext.push({ path, count, spec });
      }
      return armed();
    },

    'GET failNext': () => armed(),

    // How many requests reached an API path since the reset, and the form fields and the query as
    // sent of the last one (`{path, count, fields, query}`, fields and query null before any), or
    // every path's count.
    'GET requests': (body) => {
      if (body.path === undefined) return { requests: Object.fromEntries(requests) };
      const path = apiPathOf(body.path);
      return { path, count: requests.get(path) ?? 0, fields: lastFields.get(path) ?? null, query: lastQuery.get(path) ?? null };
    },

    // The blanks the endless replies since the reset wrote (`written`, bytes) and how many of
    // them are still under way (`open`).
    'GET endless': () => ({ ...endless }),

    // Lets the held replies of a path go, and those that come later at once.
    'POST release': (body) => {
      const path = apiPathOf(body.path);
      const count = waiting.get(path)?.length ?? 0;
      released.add(path);
      releaseHeld(path);
      return { path, released: count };
    },

    // The replies waiting for their release, by path.
    'GET held': () => ({ held: Object.fromEntries([...waiting].map(([path, list]) => [path, list.length])) }),

    'POST outage': async (body) => {
      if (body.down !== undefined && !flag(body.down)) {
        realtime.endOutage();
        return { down: false, untilMs: null };
      }
      const ms = body.ms === undefined || body.ms === null ? null : intValue(body.ms);
      need(ms === null || (ms >= 0 && ms <= 3600000), 'ms must be 0 to 3600000');
      return { down: true, untilMs: await realtime.outage(ms) };
    },

    'GET outage': () => ({ down: realtime.isDown(), untilMs: realtime.downUntil !== null && Number.isFinite(realtime.downUntil) ? realtime.downUntil : null }),

    'POST config': (body) => {
      if (body.kickDelayMs !== undefined) realtime.kickDelayMs = Math.max(0, intValue(body.kickDelayMs) || 0);
      if (body.ackTimeoutMs !== undefined) realtime.ackTimeoutMs = Math.max(100, intValue(body.ackTimeoutMs) || 0);
      // Where clients reach the HTTP API (a TLS front before it): uploads and avatars are named under it.
      if (body.baseUrl !== undefined) {
        const base = text(body.baseUrl);
        need(/^https?:\/\/127\.0\.0\.1:[0-9]{1,5}$/.test(base), 'baseUrl must be http(s)://127.0.0.1:<port>');
        ctx.baseUrl = base;
      }
      return { kickDelayMs: realtime.kickDelayMs, ackTimeoutMs: realtime.ackTimeoutMs, baseUrl: ctx.baseUrl };
    },
  };

  // Call signalling (VoIP pushes).
  Object.assign(routes, require('./calls').createCallControl({ realtime, userOf }));
  Object.assign(routes, require('./api-moments').createMomentsControl({ state, userOf }));

  // Positions of the nearby list: {positions: [{userId, latitude, longitude}], clear}.
  routes['POST geo'] = (body) => {
    const geo = require('./api-geo');
    if (body.clear) geo.geoData(state).positions = {};
    geo.geoData(state).seeded = true;
    for (const p of body.positions ?? []) {
      const user = userOf(p.userId);
      const lat = Number(p.latitude);
      const lng = Number(p.longitude);
      need(Number.isFinite(lat) && Math.abs(lat) <= 90 && Number.isFinite(lng) && Math.abs(lng) <= 180, 'bad position');
      geo.setPosition(state, user.id, lat, lng);
    }
    return { positions: Object.keys(geo.geoData(state).positions).length };
  };

  function armed() {
    return { armed: failNext.map((f) => ({ path: f.path, count: f.count, status: f.spec.status, drop: f.spec.drop })) };
  }

  // The hand-made reply armed for an API path (without the context path), used up one at a time.
  // Called once for every request to an API path, which it counts.
  function takeFailNext(apiPath) {
    requests.set(apiPath, (requests.get(apiPath) ?? 0) + 1);
    const i = failNext.findIndex((f) => f.path === apiPath);
    if (i < 0) return null;
    const rule = failNext[i];
    rule.count -= 1;
    if (rule.count <= 0) failNext.splice(i, 1);
    return rule.spec;
  }

  function events(kind, body) {
    const user = userOf(body.userId);
    const all = state.events(kind, user.id);
    const since = Math.max(0, intValue(body.since) || 0);
    const event = text(body.event);
    const list = all.slice(since).filter((e) => !event || e.event === event);
    return { total: all.length, events: list };
  }

  // Runs a control route; {status, body}, or {raw} for a hand-made reply (see sendRaw). The request
  // ({method, url, req, bodyFields, files}) is for the routes that look at it.
  async function handle(method, name, body, request = {}) {
    // "echo/<api path>": the echo as an API reply ({code: 1, data: echo}), for a client's API base.
    // A lookup of one user, group or transfer ("destId", "groupId" or "transId" sent) gets it back
    // as "id", as the real lookups name the record they answer with.
    if (name.startsWith('echo/')) {
      const echo = await routes['ANY echo'](body, { method, bodyFields: {}, files: [], ...request });
      const asked = echo.fields?.destId ?? echo.fields?.groupId ?? echo.fields?.transId;
      if (asked !== undefined) echo.id = asked;
      return { status: 200, body: { code: 1, data: echo, message: 'success' } };
    }
    const route = routes[`${method} ${name}`] ?? routes[`ANY ${name}`];
    if (!route) return { status: 404, body: { error: `no control route ${method} ${name}` } };
    try {
      const result = await route(body, { method, bodyFields: {}, files: [], ...request });
      if (result instanceof RawReply) return { raw: result.spec };
      return { status: 200, body: result };
    } catch (err) {
      if (err instanceof BadRequest) return { status: 400, body: { error: err.message } };
      throw err;
    }
  }

  // The form fields and the query as sent of a request the API is about to handle.
  function noteFields(apiPath, fields, query = '') {
    lastFields.set(apiPath, { ...fields });
    lastQuery.set(apiPath, query);
  }

  return { handle, takeFailNext, awaitRelease, noteFields };
}

module.exports = { createControl, sendRaw, CONTEXT };
