'use strict';

const { describe, it, before, after, beforeEach, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, Client, control, connectSocket, waitForConnect, emitWithAck, waitUntil, chatMessage } = require('../tools/testkit');

describe('realtime server', () => {
  let server;
  let sockets = [];
  before(async () => { server = await startServer(); });
  after(async () => { await server.stop(); });
  beforeEach(async () => {
    await control(server.base, 'POST', 'reset');
    await control(server.base, 'POST', 'config', { kickDelayMs: 100, ackTimeoutMs: 15000 });
  });
  afterEach(() => { for (const s of sockets) s.close(); sockets = []; });

  async function signIn(login, eio = 4, { presence = true } = {}) {
    const session = await new Client(server.base).login(login);
    const socket = connectSocket(server.socketUrl, session.token, { eio });
    sockets.push(socket);
    await waitForConnect(socket);
    if (presence) socket.emit('chat', { fromId: String(session.userId), messageType: '1', devType: '2', versionType: '1.0.0' });
    return { ...session, socket };
  }

  const online = async (userId) => (await control(server.base, 'GET', 'online', { userId })).online;
  const pending = async (userId) => (await control(server.base, 'GET', 'pending', { userId })).messages;

  for (const [senderEio, receiverEio] of [[4, 4], [3, 3], [4, 3], [3, 4]]) {
    it(`relays a message from an EIO${senderEio} to an EIO${receiverEio} client with acknowledgements`, async () => {
      const a = await signIn('demo01', senderEio);
      const b = await signIn('demo02', receiverEio);
      await waitUntil(() => online(10002));
      // The sender names somebody else as sender: the server stamps the authenticated id.
      const msg = chatMessage('10003', 10002);
      const before = Date.now();
      const ack = await emitWithAck(a.socket, 'chat', msg);
      assert.deepEqual(ack, [msg.msgId]);
      const got = await waitUntil(() => b.socket.received.find((m) => m.msgId === msg.msgId));
      assert.ok(got, 'delivered');
      assert.equal(got.fromId, 10001);
      assert.equal(got.content, msg.content);
      assert.equal(got.fromName, msg.fromName);
      assert.match(got.receiveTime, /^\d{13}$/);
      assert.ok(Number(got.receiveTime) >= before);
      assert.ok(await waitUntil(async () => (await pending(10002)).length === 0), 'the receiver acknowledged it');
      const received = await control(server.base, 'GET', 'received', { userId: 10001, event: 'chat' });
      assert.ok(received.events.some((e) => e.data.msgId === msg.msgId));
      const sent = await control(server.base, 'GET', 'sent', { userId: 10002, event: 'chat' });
      assert.ok(sent.events.some((e) => e.data.msgId === msg.msgId));
      for (const eio of [senderEio, receiverEio]) assert.ok(server.stderr().includes(`EIO${eio}`));
    });
  }

  it('keeps a message for an offline user until he connects', async () => {
    const a = await signIn('demo01');
    const msg = chatMessage(10001, 10003, { messageType: '3', content: 'http://127.0.0.1/x.jpg' });
    assert.deepEqual(await emitWithAck(a.socket, 'chat', msg), [msg.msgId]);
    assert.equal((await pending(10003)).length, 1);
    const c = await signIn('demo03', 3);
    const got = await waitUntil(() => c.socket.received.find((m) => m.msgId === msg.msgId));
    assert.equal(got.fromId, 10001);
    assert.ok(await waitUntil(async () => (await pending(10003)).length === 0));
  });

  it('sends an unacknowledged message again at the next connection', async () => {
    await control(server.base, 'POST', 'config', { ackTimeoutMs: 300 });
    const a = await signIn('demo01');
    const b = await signIn('demo02');
    b.socket.autoAck = false;
    const msg = chatMessage(10001, 10002);
    await emitWithAck(a.socket, 'chat', msg);
    assert.ok(await waitUntil(() => b.socket.received.length === 1));
    b.socket.close();
    assert.equal((await pending(10002)).length, 1);
    const again = connectSocket(server.socketUrl, b.token);
    sockets.push(again);
    const got = await waitUntil(() => again.received.find((m) => m.msgId === msg.msgId));
    assert.ok(got);
    assert.ok(await waitUntil(async () => (await pending(10002)).length === 0));
  });

  it('hands a long queue over as the device acknowledges, so a slow device misses none', async () => {
    // A device that works through its queue one message at a time takes longer for the whole
    // queue than the acknowledgement's time-out; each message still gets its full time.
    await control(server.base, 'POST', 'config', { ackTimeoutMs: 1500 });
    const count = 1000;
    for (let i = 0; i < count; i++) {
      await control(server.base, 'POST', 'push', { userId: 10002, message: chatMessage(10001, 10002, { msgId: `Q-${i}` }) });
    }
    const session = await new Client(server.base).login('demo02');
    const socket = connectSocket(server.socketUrl, session.token);
    sockets.push(socket);
    socket.autoAck = false;
    const acks = [];
    let acked = 0;
    let mostHeld = 0;
    socket.on('chat', (msg, ack) => {
      acks.push(() => ack(msg.msgId));
      mostHeld = Math.max(mostHeld, socket.received.length - acked);
    });
    const worker = setInterval(() => {
      const next = acks.shift();
      if (next) { next(); acked += 1; }
    }, 3);
    try {
      const done = await waitUntil(async () => (await pending(10002)).length === 0, 30000);
      assert.ok(done, `every message acknowledged: received ${socket.received.length}, acked ${acked}, pending ${(await pending(10002)).length}`);
    } finally {
      clearInterval(worker);
    }
    assert.equal(socket.received.length, count, 'each handed over once');
    assert.deepEqual(new Set(socket.received.map((m) => m.msgId)).size, count);
    assert.ok(mostHeld <= 100, `at most 100 held unacknowledged, saw ${mostHeld}`);
  });

  it('hands a connected device every message of a burst longer than the queue, its window full', async () => {
    // The device holds its acknowledgements until the sender is done: the queue overflows while
    // the device still has all but its window to be handed.
    const a = await signIn('demo01');
    const b = await signIn('demo02');
    b.socket.autoAck = false;
    const held = [];
    let acking = false;
    b.socket.on('chat', (msg, ack) => {
      if (acking) ack(msg.msgId); else held.push(() => ack(msg.msgId));
    });
    const count = 5300;  // past the 5 000 the server queues for one user
    const sent = await Promise.all(Array.from({ length: count }, (_, i) => emitWithAck(a.socket, 'chat', chatMessage(10001, 10002, { msgId: `B-${i}` }), 30000)));
    assert.ok(sent.every((items) => items !== null), 'the server took every message');
    acking = true;
    for (const ack of held.splice(0)) ack();
    const all = await waitUntil(() => b.socket.received.length >= count, 30000);
    assert.ok(all, `received ${b.socket.received.length} of ${count}`);
    const ids = b.socket.received.map((m) => m.msgId);
    assert.equal(new Set(ids).size, count, 'each once');
    assert.deepEqual(ids, Array.from({ length: count }, (_, i) => `B-${i}`), 'in the order sent');
    assert.ok(await waitUntil(async () => (await pending(10002)).length === 0, 10000));
  });

  it('sends a group message to every other member on each of their devices', async () => {
    const a = await signIn('demo01');
    const b1 = await signIn('demo02');
    const b2 = connectSocket(server.socketUrl, b1.token, { eio: 3 });
    sockets.push(b2);
    await waitForConnect(b2);
    const c = await signIn('demo03');
    const msg = chatMessage(10001, 20001, { fromType: '2' });
    assert.deepEqual(await emitWithAck(a.socket, 'chat', msg), [msg.msgId]);
    for (const s of [b1.socket, b2, c.socket]) assert.ok(await waitUntil(() => s.received.some((m) => m.msgId === msg.msgId && m.destId === '20001')));
    assert.equal(a.socket.received.length, 0);
    assert.equal((await pending(10006)).length, 1, 'kept for the offline member');
  });

  describe('refuses without an acknowledgement', () => {
    const cases = [
      ['a server-only type', { messageType: '15' }],
      ['a missing type', { messageType: undefined }],
      ['an unknown receiver', { destId: '99999' }],
      ['a group he is not in', { fromType: '2', destId: '20002', login: 'demo03' }],
      ['an unknown group', { fromType: '2', destId: '29999' }],
      ['call signalling to a group', { fromType: '2', destId: '20001', messageType: '42', content: '1' }],
      ['a bad fromType', { fromType: '7' }],
      ['a missing msgId', { msgId: '' }],
      ['a message to himself', { destId: '10001' }],
    ];
    for (const [what, fields] of cases) {
      it(what, async () => {
        const { login = 'demo01', ...rest } = fields;
        const a = await signIn(login);
        const ack = await emitWithAck(a.socket, 'chat', chatMessage(a.userId, 10002, rest), 400);
        assert.equal(ack, null);
      });
    }

    it('items that are not a message dictionary', async () => {
      const a = await signIn('demo01');
      for (const item of [42, 'not json', [1, 2], null]) assert.equal(await emitWithAck(a.socket, 'chat', item, 300), null);
      // The connection survives bad input.
      const msg = chatMessage(10001, 10002);
      assert.deepEqual(await emitWithAck(a.socket, 'chat', msg), [msg.msgId]);
    });
  });

  it('refuses a connection without a valid token', async () => {
    for (const eio of [4, 3]) {
      const s = connectSocket(server.socketUrl, 'tvd|10001|not-a-token', { eio });
      sockets.push(s);
      await assert.rejects(waitForConnect(s));
    }
  });

  it('marks a user online at his presence announcement and offline when he leaves', async () => {
    const a = await signIn('demo01', 4, { presence: false });
    assert.equal(await online(10001), false);
    a.socket.emit('chat', { fromId: '10002', messageType: '1' });
    await new Promise((r) => setTimeout(r, 100));
    assert.equal(await online(10001), false, 'a presence for somebody else counts for nothing');
    a.socket.emit('chat', { fromId: '10001', messageType: 1, devType: '2', versionType: '1.0' });
    assert.ok(await waitUntil(() => online(10001)));
    a.socket.close();
    assert.ok(await waitUntil(async () => !(await online(10001))));
  });

  it('forces the earlier device out at a second sign-in', async () => {
    const first = await signIn('demo02');
    const disconnected = new Promise((r) => first.socket.once('disconnect', r));
    const second = await signIn('demo02', 3);
    assert.ok(await waitUntil(() => first.socket.received.find((m) => m.messageType === '15')));
    await disconnected;
    // The old token no longer opens a connection; the new device still gets messages.
    const stale = connectSocket(server.socketUrl, first.token);
    sockets.push(stale);
    await assert.rejects(waitForConnect(stale));
    const a = await signIn('demo01');
    const msg = chatMessage(10001, 10002);
    await emitWithAck(a.socket, 'chat', msg);
    assert.ok(await waitUntil(() => second.socket.received.some((m) => m.msgId === msg.msgId)));
    assert.ok(!first.socket.received.some((m) => m.msgId === msg.msgId));
  });

  it('leaves alone a device that closes its old connection before signing in again', async () => {
    const first = await signIn('demo02');
    first.socket.close();
    const second = await signIn('demo02');
    await new Promise((r) => setTimeout(r, 400));
    assert.ok(second.socket.connected);
    assert.ok(!second.socket.received.some((m) => m.messageType === '15'));
  });

  it('injects events and pushes notices for the tests', async () => {
    const b = await signIn('demo02', 3);
    const injected = await control(server.base, 'POST', 'inject', { userId: 10002, data: { msgId: 'X1', messageType: '2' }, ack: true });
    assert.deepEqual(injected, { delivered: 1, acks: [['X1']] });
    const notice = await control(server.base, 'POST', 'notice', { kind: 'friendRequest', from: 10004, to: 10002 });
    assert.equal(notice.queued, 1);
    const got = await waitUntil(() => b.socket.received.find((m) => m.messageType === '11'));
    assert.equal(got.fromId, 10004);
    assert.equal(got.destId, '10002');
    assert.equal(JSON.parse(got.content).name, '张大伟');
    const group = await control(server.base, 'POST', 'notice', { kind: 'memberJoined', from: 10004, group: 20001 });
    assert.equal(group.queued, 4);
    assert.ok(await waitUntil(() => b.socket.received.find((m) => m.messageType === '8' && m.fromType === '2')));
  });

  it('keeps the history of a conversation for its members', async () => {
    const a = await signIn('demo01');
    const msgs = [1, 2, 3].map((i) => chatMessage(10001, 10002, { content: `m${i}` }));
    for (const m of msgs) await emitWithAck(a.socket, 'chat', m);
    const c = new Client(server.base);
    await c.login('demo02');
    const all = await c.post('/chat/getMsgHistory', { userId: '10002', destId: '10001', destType: '1' });
    assert.deepEqual(all.data.map((m) => m.content), ['m1', 'm2', 'm3']);
    const page = await c.post('/chat/getMsgHistory', { userId: '10002', destId: '10001', destType: '1', size: '1', startMsgId: msgs[2].msgId });
    assert.deepEqual(page.data.map((m) => m.content), ['m2']);
  });
});
