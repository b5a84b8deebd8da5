'use strict';

const { Server } = require('socket.io');
const { State } = require('./state');
const { text, intValue, idValue, nowMs, isPlainObject } = require('./util');
const { notices } = require('./notices');
const { handedOver, VoipPushes } = require('./calls');

// Message types a client may send; every other type is the server's own (notices, payments, moments).
const CLIENT_TYPES = new Set([2, 3, 16, 17, 18, 19, 20, 28, 29, 30, 32, 33, 34, 41, 42, 43, 44, 45, 46, 47, 48, 49]);
const CALL_TYPES = new Set([42, 43, 44, 45, 47, 48, 49]);
const NO_HISTORY_TYPES = new Set([47, 48, 49]);
const MAX_MESSAGE_BYTES = 512 * 1024;

// The realtime message server: Socket.IO, event "chat" both ways with acknowledgements.
// Every message for a user is queued until one of his devices acknowledges it, so a user who is
// offline gets it when he connects.

// Messages a connection may hold unacknowledged. The rest of a long queue follows as the device
// acknowledges, so that the acknowledgement's time-out counts from when a message was handed
// over, not from when the whole queue was.
const SEND_WINDOW = 100;

class Realtime {
  constructor({ state, log, ctx, kickDelayMs = 2000, ackTimeoutMs = 15000 }) {
    this.state = state;
    this.log = log;
    this.ctx = ctx;
    this.kickDelayMs = kickDelayMs;
    this.ackTimeoutMs = ackTimeoutMs;
    this.byUser = new Map();
    this.online = new Set();
    this.inflight = new Map();
    this.timers = new Set();
    this.io = null;
    this.connections = new Set();
    this.downUntil = null;
    this.voipPushes = new VoipPushes();
  }

  attach(httpServer) {
    this.io = new Server(httpServer, {
      allowEIO3: true,
      transports: ['websocket'],
      serveClient: false,
      maxHttpBufferSize: 1e6,
    });
    // TCP connections are tracked so that an outage can cut them without a goodbye.
    httpServer.on('connection', (tcp) => this.onTcpConnection(tcp));
    this.io.use((socket, next) => this.authenticate(socket, next));
    this.io.on('connection', (socket) => this.onConnection(socket));
    return this.io;
  }

  onTcpConnection(tcp) {
    if (this.isDown()) {
      tcp.destroy();
      return;
    }
    this.connections.add(tcp);
    tcp.once('close', () => this.connections.delete(tcp));
  }

  isDown() {
    if (this.downUntil === null) return false;
    if (Date.now() < this.downUntil) return true;
    this.downUntil = null;
    this.log('realtime outage over');
    return false;
  }

  // The server goes away at the transport level: every connection is cut without a disconnect packet
  // and new ones are closed as soon as they open, for ms milliseconds (null: until endOutage). Sessions
  // and queues are kept. Resolves with the time it comes back (null when open-ended) once every
  // Socket.IO socket has seen its connection go.
  async outage(ms) {
    this.downUntil = ms === null ? Infinity : Date.now() + ms;
    this.log(`realtime outage: ${ms === null ? 'until ended' : `${ms} ms`}, ${this.connections.size} connection(s) cut`);
    for (const tcp of this.connections) tcp.destroy();
    this.connections.clear();
    const end = Date.now() + 2000;
    while ((this.io?.of('/').sockets.size ?? 0) > 0 && Date.now() < end) await new Promise((r) => setTimeout(r, 10));
    return Number.isFinite(this.downUntil) ? this.downUntil : null;
  }

  endOutage() {
    if (this.downUntil !== null) this.log('realtime outage ended');
    this.downUntil = null;
  }

  authenticate(socket, next) {
    const hs = socket.handshake;
    const token = text(hs.query?.token) || text(hs.auth?.token);
    const session = this.state.sessionByToken(token);
    if (!session || !this.state.user(session.userId)) {
      this.log(`socket refused: unknown token (EIO${socket.conn.protocol})`);
      return next(new Error('unauthorized'));
    }
    socket.data.userId = session.userId;
    socket.data.sessionId = session.id;
    socket.data.device = text(hs.query?.device ?? hs.auth?.device);
    next();
  }

  onConnection(socket) {
    const userId = socket.data.userId;
    if (!this.byUser.has(userId)) this.byUser.set(userId, new Set());
    this.byUser.get(userId).add(socket);
    this.log(`user ${userId} connected (socket ${socket.id}, EIO${socket.conn.protocol}, device ${socket.data.device || '-'})`);
    socket.on('chat', (...args) => this.onChat(socket, args));
    socket.onAny((event, ...args) => {
      if (event !== 'chat') this.state.logEvent('received', userId, event, args.filter((a) => typeof a !== 'function')[0] ?? null);
    });
    socket.on('disconnect', (reason) => {
      const set = this.byUser.get(userId);
      set?.delete(socket);
      if (!set || set.size === 0) { this.byUser.delete(userId); this.online.delete(userId); }
      for (const holders of this.inflight.values()) holders.delete(socket.id);
      this.log(`user ${userId} disconnected (socket ${socket.id}: ${reason})`);
    });
    this.flush(socket);
  }

  sessionValid(socket) {
    return this.state.data.sessions.some((s) => s.id === socket.data.sessionId);
  }

  socketsOf(userId) {
    return [...(this.byUser.get(Number(userId)) ?? [])].filter((s) => this.sessionValid(s));
  }

  isOnline(userId) {
    return this.online.has(Number(userId)) && this.socketsOf(userId).length > 0;
  }

  onChat(socket, args) {
    const userId = socket.data.userId;
    const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
    let msg = args[0];
    this.state.logEvent('received', userId, 'chat', msg ?? null);
    if (typeof msg === 'string') {
      try { msg = JSON.parse(msg); } catch { msg = null; }
    }
    if (!isPlainObject(msg)) return this.refuse(userId, 'not a message dictionary');
    if (!this.sessionValid(socket)) return this.refuse(userId, 'session ended');
    const type = intValue(msg.messageType);
    if (type === 1) return this.onPresence(socket, msg, ack);
    const reason = this.relay(userId, msg, type);
    if (reason) return this.refuse(userId, reason);
    if (ack) ack(text(msg.msgId));
  }

  // An unacknowledged message is the only failure a client can see: its send times out.
  refuse(userId, reason) {
    this.log(`chat from ${userId} dropped: ${reason}`);
  }

  onPresence(socket, msg, ack) {
    const userId = socket.data.userId;
    if (text(msg.fromId) !== String(userId)) return this.refuse(userId, `presence for ${text(msg.fromId) || 'nobody'}`);
    this.online.add(userId);
    socket.data.versionType = text(msg.versionType);
    this.log(`user ${userId} online (version ${socket.data.versionType || '-'})`);
    this.flush(socket);
    if (ack) ack(text(msg.msgId));
  }

  // Returns null when relayed, or why the message was refused.
  relay(userId, msg, type) {
    if (!CLIENT_TYPES.has(type)) return `message type ${text(msg.messageType) || 'missing'} is not sent by clients`;
    const msgId = text(msg.msgId);
    if (!msgId || msgId.length > 128) return 'missing or overlong msgId';
    const fromType = text(msg.fromType);
    if (fromType !== '1' && fromType !== '2') return `bad fromType ${fromType}`;
    const destId = idValue(msg.destId);
    if (destId === null) return 'bad destId';
    if (CALL_TYPES.has(type) && fromType !== '1') return 'call signalling goes to one user';
    if (Buffer.byteLength(JSON.stringify(msg)) > MAX_MESSAGE_BYTES) return 'message too large';

    let receivers;
    if (fromType === '1') {
      if (destId === userId) return 'message to oneself';
      if (!this.state.user(destId)) return `no user ${destId}`;
      // A call from someone the receiver blacklisted goes nowhere; the caller is answered as
      // for any relayed message, so he cannot tell.
      if (CALL_TYPES.has(type) && this.state.relation(destId, userId)?.isBlack === '1') {
        this.log(`call signalling from ${userId} to ${destId} dropped: blacklisted`);
        return null;
      }
      receivers = [destId];
    } else {
      const group = this.state.group(destId);
      if (!group) return `no group ${destId}`;
      if (!this.state.membership(destId, userId)) return `not a member of group ${destId}`;
      receivers = group.members.map((m) => Number(m.userId)).filter((id) => id !== userId);
    }
    // The sender is the authenticated user, whatever the message says.
    const out = { ...msg, fromId: userId, receiveTime: String(nowMs()) };
    if (!NO_HISTORY_TYPES.has(type)) this.state.addHistory(State.conversationKey(fromType, userId, destId), out);
    for (const r of receivers) {
      this.deliver(r, out);
      this.voipPushes.consider(this.state.user(r), out, this.socketsOf(r).length > 0);
    }
    return null;
  }

  // Queues the message for the user and sends it to each of his connected devices. Entries a
  // full queue lets go that a connected device was not handed yet go to it at once, past its
  // window: kept nowhere any more, they would be lost to a device that is there.
  deliver(userId, msg) {
    const { entry, dropped } = this.state.enqueue(userId, msg);
    for (const socket of this.socketsOf(userId)) {
      for (const old of dropped) {
        if (old.seq <= (socket.data.handedUpTo ?? 0)) continue;
        this.send(socket, userId, old, { pastWindow: true });
        socket.data.handedUpTo = old.seq;
      }
      this.pump(socket, userId);
    }
    return entry;
  }

  // Hands the entry to the connection unless it holds it already or its window is full; false
  // when full. The acknowledgement's time runs from here.
  send(socket, userId, entry, { pastWindow = false } = {}) {
    let holders = this.inflight.get(entry.seq);
    if (holders?.has(socket.id)) return true;
    if (!pastWindow && (socket.data.unacked ?? 0) >= SEND_WINDOW) return false;
    if (!holders) this.inflight.set(entry.seq, (holders = new Set()));
    holders.add(socket.id);
    socket.data.unacked = (socket.data.unacked ?? 0) + 1;
    const msg = handedOver(entry.msg);
    this.state.logEvent('sent', userId, 'chat', msg);
    socket.timeout(this.ackTimeoutMs).emit('chat', msg, (err) => {
      socket.data.unacked -= 1;
      this.inflight.get(entry.seq)?.delete(socket.id);
      if (!err) {
        this.inflight.delete(entry.seq);
        this.state.dequeue(userId, entry.seq);
      }
      if (socket.connected) this.pump(socket, userId);
    });
    return true;
  }

  // Hands the connection the queued entries after the last it was handed, while its window
  // has room. One that timed out is sent again at the next flush (connection or presence).
  pump(socket, userId) {
    const list = this.state.pending(userId);
    const after = socket.data.handedUpTo ?? 0;
    let lo = 0;
    let hi = list.length;
    while (lo < hi) {  // the queue is in seq order
      const mid = (lo + hi) >> 1;
      if (list[mid].seq <= after) lo = mid + 1; else hi = mid;
    }
    for (let i = lo; i < list.length; i++) {
      const entry = list[i];
      if (!this.send(socket, userId, entry)) return;
      socket.data.handedUpTo = entry.seq;
    }
  }

  flush(socket) {
    socket.data.handedUpTo = 0;
    this.pump(socket, socket.data.userId);
  }

  // Emits an event with these arguments (none when items is empty) to every device of the user as it
  // is, outside the queue. The log keeps the first argument.
  inject(userId, event, items, { ack = false, timeoutMs = 5000 } = {}) {
    const sockets = this.socketsOf(userId);
    for (const socket of sockets) this.state.logEvent('sent', userId, event, items.length ? items[0] : null);
    if (!ack) {
      for (const socket of sockets) socket.emit(event, ...items);
      return Promise.resolve({ delivered: sockets.length, acks: [] });
    }
    return Promise.all(sockets.map((socket) => new Promise((resolve) => {
      socket.timeout(timeoutMs).emit(event, ...items, (err, ...reply) => resolve(err ? null : reply));
    }))).then((acks) => ({ delivered: sockets.length, acks }));
  }

  // A new sign-in ends the user's other sessions. Their devices that are still connected after a grace
  // period get the forced logout (15) and are disconnected; the grace period lets the device that signs
  // in again close its own old connection first.
  replaceSessions(userId, keepSessionId) {
    for (const s of this.state.sessionsOf(userId)) if (s.id !== keepSessionId) this.state.endSession(s.id);
    this.later(this.kickDelayMs, () => {
      for (const socket of this.byUser.get(Number(userId)) ?? []) {
        if (socket.data.sessionId !== keepSessionId && !this.sessionValid(socket)) this.kickSocket(socket);
      }
    });
  }

  kick(userId) {
    for (const s of this.state.sessionsOf(userId)) this.state.endSession(s.id);
    for (const socket of this.byUser.get(Number(userId)) ?? []) this.kickSocket(socket);
  }

  kickSocket(socket) {
    const user = this.state.user(socket.data.userId);
    if (user) {
      const msg = notices.forcedLogout(this.ctx, user);
      this.state.logEvent('sent', user.id, 'chat', msg);
      socket.emit('chat', msg);
      this.log(`user ${user.id} forced out (socket ${socket.id})`);
    }
    this.later(300, () => socket.disconnect(true));
  }

  disconnectAll() {
    this.io?.disconnectSockets(true);
    this.online.clear();
    this.inflight.clear();
  }

  later(ms, fn) {
    const t = setTimeout(() => { this.timers.delete(t); fn(); }, ms);
    this.timers.add(t);
  }

  close() {
    for (const t of this.timers) clearTimeout(t);
    this.timers.clear();
    return new Promise((resolve) => (this.io ? this.io.close(() => resolve()) : resolve()));
  }
}

module.exports = { Realtime, CLIENT_TYPES };
