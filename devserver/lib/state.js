'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { deepClone, sha256, randomHex, nowMs, text, isPlainObject } = require('./util');
const { parseMobile } = require('./phone');
const seed = require('./seed');

const MAX_PENDING_PER_USER = 5000;
const MAX_HISTORY_PER_CONVERSATION = 500;
const MAX_LOG_PER_USER = 2000;
const SMS_VALID_MS = 10 * 60 * 1000;
const SMS_MAX_ATTEMPTS = 5;

// The server's whole state: users, friendships, groups, pins, sessions, queued messages, history and
// SMS codes. Kept in memory; with a data file every change is written back (debounced).
class State {
  constructor({ seedName = 'demo', dataFile = null, log = () => {} } = {}) {
    this.seedName = seedName;
    this.dataFile = dataFile;
    this.log = log;
    this.loadedFromFile = false;
    this.seedData = seedName === 'demo' ? seed.demoData() : seed.emptyData();
    this.data = null;
    this.saveTimer = null;
    this.sent = new Map();
    this.received = new Map();
    this.load();
    // Delivery numbers only grow, also across resets, so that a late acknowledgement never
    // matches a newer message.
    this.nextSeq = Object.values(this.data.pending).flat().reduce((m, e) => Math.max(m, e.seq || 0), 0);
  }

  load() {
    if (this.dataFile && fs.existsSync(this.dataFile)) {
      try {
        const loaded = JSON.parse(fs.readFileSync(this.dataFile, 'utf8'));
        if (!isPlainObject(loaded) || loaded.format !== 1) throw new Error('unknown format');
        this.data = { ...seed.emptyData(), ...loaded };
        this.loadedFromFile = true;
        this.log(`state loaded from ${this.dataFile}`);
        return;
      } catch (err) {
        // Keep the unreadable file for inspection and start from the seed.
        const aside = `${this.dataFile}.broken-${Date.now()}`;
        fs.renameSync(this.dataFile, aside);
        this.log(`cannot read ${this.dataFile} (${err.message}); moved to ${aside}, starting from the seed`);
      }
    }
    this.data = deepClone(this.seedData);
    this.changed();
  }

  reset() {
    this.data = deepClone(this.seedData);
    this.sent.clear();
    this.received.clear();
    this.changed();
  }

  changed() {
    if (!this.dataFile || this.saveTimer) return;
    this.saveTimer = setTimeout(() => { this.saveTimer = null; this.saveNow(); }, 100);
  }

  saveNow() {
    if (!this.dataFile) return;
    if (this.saveTimer) { clearTimeout(this.saveTimer); this.saveTimer = null; }
    const tmp = `${this.dataFile}.tmp`;
    fs.mkdirSync(path.dirname(path.resolve(this.dataFile)), { recursive: true });
    fs.writeFileSync(tmp, JSON.stringify(this.data, null, 1));
    fs.renameSync(tmp, this.dataFile);
  }

  // --- users ---

  user(id) {
    return this.data.users[text(id)] ?? null;
  }

  allUsers() {
    return Object.values(this.data.users);
  }

  userByAccount(account) {
    const a = text(account);
    if (!a) return null;
    return this.allUsers().find((u) => u.account === a) ?? null;
  }

  userByMobile(mobile) {
    const parsed = parseMobile(mobile);
    if (!parsed) return null;
    return this.allUsers().find((u) => u.mobile && (u.countryCode + u.mobile === parsed.full
      || (!u.countryCode && u.mobile === parsed.national))) ?? null;
  }

  // The login screen sends its user-name field as "mobile": a phone number or an account name.
  userByLogin(login) {
    return this.userByMobile(login) ?? this.userByAccount(login);
  }

  addUser(fields) {
    const id = fields.id ?? this.data.nextUserId;
    if (this.user(id)) throw new Error(`user ${id} exists`);
    const user = seed.newUser({ ...fields, id, createTime: fields.createTime ?? nowMs() });
    this.data.users[id] = user;
    this.data.nextUserId = Math.max(this.data.nextUserId, id + 1);
    this.changed();
    return user;
  }

  // --- friends ---

  relation(userId, otherId) {
    return this.data.friends[text(userId)]?.[text(otherId)] ?? null;
  }

  isFriend(userId, otherId) {
    const r = this.relation(userId, otherId);
    return !!r && r.isBlack !== '1';
  }

  setRelation(userId, otherId, patch) {
    const map = (this.data.friends[text(userId)] ??= {});
    map[text(otherId)] = { ...(map[text(otherId)] ?? seed.relation('')), ...patch };
    this.changed();
    return map[text(otherId)];
  }

  removeRelation(userId, otherId) {
    const map = this.data.friends[text(userId)];
    if (map) delete map[text(otherId)];
    this.changed();
  }

  relationsOf(userId) {
    return Object.entries(this.data.friends[text(userId)] ?? {});
  }

  // --- groups ---

  group(id) {
    return this.data.groups[text(id)] ?? null;
  }

  membership(groupId, userId) {
    return this.group(groupId)?.members.find((m) => text(m.userId) === text(userId)) ?? null;
  }

  groupsOf(userId) {
    return Object.values(this.data.groups).filter((g) => g.members.some((m) => text(m.userId) === text(userId)));
  }

  addGroup(fields) {
    const id = fields.id ?? this.data.nextGroupId;
    if (this.group(id)) throw new Error(`group ${id} exists`);
    const group = {
      id, name: text(fields.name), headUrl: text(fields.headUrl), createrId: fields.createrId ?? null,
      createTime: text(fields.createTime) || String(nowMs()), descriptions: text(fields.descriptions),
      detail: text(fields.detail), status: text(fields.status) || '1', type: text(fields.type) || '1', members: [],
    };
    for (const m of fields.members ?? []) {
      const member = isPlainObject(m) ? m : { userId: m };
      group.members.push({ userId: Number(member.userId), markName: text(member.markName), receiveTip: '1', hifiVoice: '0' });
    }
    this.data.groups[id] = group;
    this.data.nextGroupId = Math.max(this.data.nextGroupId, id + 1);
    this.changed();
    return group;
  }

  // --- pins ---

  tops(userId) {
    return this.data.tops[text(userId)] ?? [];
  }

  setTop(userId, destId, destType, on) {
    const list = (this.data.tops[text(userId)] ??= []);
    const i = list.findIndex((t) => t.destId === destId && t.destType === destType);
    if (on && i < 0) list.push({ destId, destType });
    if (!on && i >= 0) list.splice(i, 1);
    this.changed();
  }

  // --- sessions ---
  // A session holds hashes of its three secrets: the socket token, the wallet token and the cookie.

  createSession(userId) {
    const secret = randomHex(16);
    const lyToken = randomHex(16);
    const cookie = randomHex(16);
    const session = {
      id: randomHex(8), userId: Number(userId), tokenHash: sha256(secret), lyTokenHash: sha256(lyToken),
      cookieHash: sha256(cookie), createdAt: nowMs(),
    };
    this.data.sessions.push(session);
    this.changed();
    return { session, token: `tvd|${userId}|${secret}`, lyToken, cookie };
  }

  // The socket sends only the part after the last "|" of the token; the HTTP calls send it whole.
  sessionByToken(token) {
    const t = text(token);
    if (!t) return null;
    const secret = t.slice(t.lastIndexOf('|') + 1);
    if (!secret) return null;
    const h = sha256(secret);
    return this.data.sessions.find((s) => s.tokenHash === h) ?? null;
  }

  sessionByLyToken(lyToken) {
    const t = text(lyToken);
    if (!t) return null;
    const h = sha256(t);
    return this.data.sessions.find((s) => s.lyTokenHash === h) ?? null;
  }

  sessionByCookie(cookie) {
    const t = text(cookie);
    if (!t) return null;
    const h = sha256(t);
    return this.data.sessions.find((s) => s.cookieHash === h) ?? null;
  }

  sessionsOf(userId) {
    return this.data.sessions.filter((s) => s.userId === Number(userId));
  }

  endSession(sessionId) {
    this.data.sessions = this.data.sessions.filter((s) => s.id !== sessionId);
    this.changed();
  }

  // --- SMS codes ---

  issueSmsCode(key) {
    const existing = this.data.sms[key];
    if (existing && existing.expires > nowMs()) return existing.code;
    const code = String(Math.floor(100000 + Math.random() * 900000));
    this.data.sms[key] = { code, expires: nowMs() + SMS_VALID_MS, attempts: 0 };
    this.changed();
    return code;
  }

  peekSmsCode(key) {
    const entry = this.data.sms[key];
    return entry && entry.expires > nowMs() ? entry.code : null;
  }

  // Checks and, when right, uses up the code; too many wrong tries void it.
  useSmsCode(key, code) {
    const entry = this.data.sms[key];
    if (!entry || entry.expires <= nowMs()) return false;
    if (text(code).trim() !== entry.code) {
      entry.attempts += 1;
      if (entry.attempts >= SMS_MAX_ATTEMPTS) delete this.data.sms[key];
      this.changed();
      return false;
    }
    delete this.data.sms[key];
    this.changed();
    return true;
  }

  // --- queued deliveries and history ---

  pending(userId) {
    return this.data.pending[text(userId)] ?? [];
  }

  // Queues the message; a queue over its bound lets its oldest entries go. Returns the new
  // entry and those let go (oldest first).
  enqueue(userId, message) {
    const list = (this.data.pending[text(userId)] ??= []);
    const entry = { seq: ++this.nextSeq, msg: message, at: nowMs() };
    list.push(entry);
    const dropped = list.length > MAX_PENDING_PER_USER ? list.splice(0, list.length - MAX_PENDING_PER_USER) : [];
    this.changed();
    return { entry, dropped };
  }

  dequeue(userId, seq) {
    const list = this.data.pending[text(userId)];
    if (!list) return;
    const i = list.findIndex((e) => e.seq === seq);
    if (i >= 0) { list.splice(i, 1); this.changed(); }
  }

  static conversationKey(fromType, a, b) {
    if (fromType === '2') return `2:${b}`;
    const [x, y] = [Number(a), Number(b)].sort((p, q) => p - q);
    return `1:${x}:${y}`;
  }

  addHistory(key, message) {
    const list = (this.data.history[key] ??= []);
    list.push(message);
    if (list.length > MAX_HISTORY_PER_CONVERSATION) list.splice(0, list.length - MAX_HISTORY_PER_CONVERSATION);
    this.changed();
  }

  history(key) {
    return this.data.history[key] ?? [];
  }

  // --- event logs for the test control (not persisted) ---

  logEvent(kind, userId, event, data) {
    const map = kind === 'sent' ? this.sent : this.received;
    const key = text(userId);
    if (!map.has(key)) map.set(key, []);
    const list = map.get(key);
    list.push({ event, data, at: nowMs() });
    if (list.length > MAX_LOG_PER_USER) list.splice(0, list.length - MAX_LOG_PER_USER);
  }

  events(kind, userId) {
    return (kind === 'sent' ? this.sent : this.received).get(text(userId)) ?? [];
  }
}

module.exports = { State };
