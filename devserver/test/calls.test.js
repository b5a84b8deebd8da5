'use strict';

const { describe, it, before } = require('node:test');
const assert = require('node:assert/strict');
const { Client, control, connectSocket, waitForConnect, emitWithAck, waitUntil, chatMessage, serverHooks } = require('../tools/testkit');

describe('call signalling', () => {
  let server;
  const sockets = [];
  serverHooks((started) => { server = started; }, { sockets });

  async function signIn(login) {
    const session = await new Client(server.base).login(login);
    const socket = connectSocket(server.socketUrl, session.token, { eio: 4 });
    sockets.push(socket);
    await waitForConnect(socket);
    socket.emit('chat', { fromId: String(session.userId), messageType: '1', devType: '2', versionType: '1.0.0' });
    return { ...session, socket };
  }
  const pushes = async (userId) => (await control(server.base, 'GET', 'voipPushes', userId ? { userId } : {})).pushes;

  it('stamps receiveTime when a queued invitation is handed to the device', async () => {
    const a = await signIn('demo01');
    const invite = chatMessage(10001, 10002, { messageType: '42', content: '1', fromName: '陈安娜' });
    await emitWithAck(a.socket, 'chat', invite);
    await new Promise((r) => setTimeout(r, 600));
    const before = Date.now();
    const b = await signIn('demo02');
    const got = await waitUntil(() => b.socket.received.find((m) => m.msgId === invite.msgId));
    assert.ok(got, 'delivered on connecting');
    assert.ok(Number(got.receiveTime) >= before, 'stamped at hand-over, not when queued');
    assert.ok(Number(got.receiveTime) - Number(got.sendTime) >= 600, 'its age shows');
  });

  it('drops call signalling from a user the receiver blacklisted, acknowledged all the same', async () => {
    const a = await signIn('demo01');
    const d = await signIn('demo04');   // on demo01's blacklist
    const invite = chatMessage(10004, 10001, { messageType: '42', content: '1', fromName: '张大伟' });
    const text = chatMessage(10004, 10001);
    assert.deepEqual(await emitWithAck(d.socket, 'chat', invite), [invite.msgId]);
    await emitWithAck(d.socket, 'chat', text);
    await waitUntil(() => a.socket.received.find((m) => m.msgId === text.msgId));
    assert.equal(a.socket.received.find((m) => m.msgId === invite.msgId), undefined);
    // The other way round the call goes through: demo04 has not blacklisted demo01.
    const back = chatMessage(10001, 10004, { messageType: '44', content: '1', fromName: '陈安娜' });
    await emitWithAck(a.socket, 'chat', back);
    assert.ok(await waitUntil(() => d.socket.received.find((m) => m.msgId === back.msgId)));
  });

  it('keeps the relay time for ordinary messages', async () => {
    const a = await signIn('demo01');
    const text = chatMessage(10001, 10002);
    await emitWithAck(a.socket, 'chat', text);
    await new Promise((r) => setTimeout(r, 300));
    const b = await signIn('demo02');
    const got = await waitUntil(() => b.socket.received.find((m) => m.msgId === text.msgId));
    assert.ok(Number(got.receiveTime) < Date.now() - 250);
  });

  it('records a VoIP push for an invitation or withdrawal to a user without a connected device', async () => {
    const a = await signIn('demo01');
    for (const [type, content] of [['42', '1'], ['44', '1'], ['42', '0'], ['43', '1'], ['42', '12'], ['47', '{}']]) {
      await emitWithAck(a.socket, 'chat', chatMessage(10001, 10002, { messageType: type, content, fromName: '陈安娜' }));
    }
    const list = await pushes(10002);
    assert.deepEqual(list.map((p) => p.payload), [
      { cmd: 'call', fromName: '陈安娜', messageType: '42' },
      { cmd: 'call', fromName: '陈安娜', messageType: '44' },
      { cmd: 'cancel', fromName: '陈安娜', messageType: '42' },
    ]);
    assert.equal(list[0].userId, 10002);
    assert.deepEqual(await pushes(10001), []);
  });

  it('records no push while the callee is connected, and forgets pushes on reset', async () => {
    const a = await signIn('demo01');
    await signIn('demo02');
    await emitWithAck(a.socket, 'chat', chatMessage(10001, 10002, { messageType: '44', content: '1' }));
    assert.deepEqual(await pushes(10002), []);
    await emitWithAck(a.socket, 'chat', chatMessage(10001, 10003, { messageType: '44', content: '1' }));
    assert.equal((await pushes()).length, 1);
    await control(server.base, 'POST', 'reset');
    assert.deepEqual(await pushes(), []);
  });
});
