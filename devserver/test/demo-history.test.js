'use strict';

const { describe, it, after } = require('node:test');
const assert = require('node:assert/strict');
const { startServer, Client, control, connectSocket, waitForConnect, waitUntil } = require('../tools/testkit');

describe('demo history', () => {
  const servers = [];
  after(async () => { for (const s of servers) await s.stop(); });

  async function start(args) {
    const server = await startServer(args);
    servers.push(server);
    return server;
  }

  async function waiting(server, login) {
    const session = await new Client(server.base).login(login);
    const socket = connectSocket(server.socketUrl, session.token);
    await waitForConnect(socket);
    socket.emit('chat', { fromId: String(session.userId), messageType: '1', devType: '2', versionType: '1.0.0' });
    return { session, socket };
  }

  it('queues conversations of every kind for the demo users, spread over days, with real files', async () => {
    const server = await start(['--seed', 'demo', '--history', 'demo']);
    const { session, socket } = await waiting(server, 'demo01');
    await waitUntil(() => socket.received.length >= 20);
    await new Promise((r) => setTimeout(r, 200));
    socket.close();
    const got = socket.received;
    const kinds = new Set(got.map((m) => m.messageType));
    for (const k of ['2', '3', '16', '17', '18', '28', '29', '32']) assert.ok(kinds.has(k), `kind ${k} delivered`);
    assert.ok(got.some((m) => m.fromType === '2' && m.destId === '20001'), 'a group conversation');
    assert.ok(got.every((m) => m.fromId !== session.userId && m.fromId !== String(session.userId)), 'only others\' messages');
    const times = got.map((m) => Number(m.sendTime));
    assert.ok(Math.max(...times) - Math.min(...times) > 3 * 24 * 3600 * 1000, 'over more than three days');
    // The picture and the voice are files the server serves.
    const picture = got.find((m) => m.messageType === '3').content;
    const png = await fetch(picture);
    assert.equal(png.status, 200);
    assert.equal((await png.arrayBuffer()).byteLength > 1000, true);
    const voice = JSON.parse(got.find((m) => m.messageType === '16').content);
    const wav = Buffer.from(await (await fetch(voice.url)).arrayBuffer());
    assert.equal(wav.subarray(0, 4).toString('ascii'), 'RIFF');
    assert.equal(voice.time, '2');
    // The recall names a message delivered before it.
    const recall = JSON.parse(got.find((m) => m.messageType === '32').content);
    assert.ok(got.some((m) => m.msgId === recall.id && m.messageType === '2'));
  });

  it('moves the money of the red packet and the transfer, and the receiver can take both', async () => {
    const server = await start(['--seed', 'demo', '--history', 'demo']);
    const plain = await start(['--seed', 'demo']);
    const balances = async (srv, login) => {
      const c = new Client(srv.base);
      const s = await c.login(login);
      const change = await c.post('/wallet/getBalance', { lyToken: s.lyToken, userId: String(s.userId) });
      const coins = await c.post('/chat/getBalance', { lyToken: s.lyToken, userId: String(s.userId) });
      return { change: Number(change.data), ub: Number(coins.data.lyData.balance), c, s };
    };
    const before03 = await balances(plain, 'demo03');
    const before02 = await balances(plain, 'demo02');
    const after03 = await balances(server, 'demo03');
    const after02 = await balances(server, 'demo02');
    assert.equal(Math.round((before03.change - after03.change) * 100), 2000);
    assert.equal(Math.round((before02.ub - after02.ub) * 100), 666);

    const { socket } = await waiting(server, 'demo01');
    await waitUntil(() => socket.received.some((m) => m.messageType === '18'));
    socket.close();
    const c = new Client(server.base);
    const session = await c.login('demo01');
    const transfer = JSON.parse(socket.received.find((m) => m.messageType === '18').content);
    const confirmed = await c.post('/transfer/confimTransfer', { transId: transfer.transId });
    assert.equal(String(confirmed.code), '1');
    const packet = JSON.parse(socket.received.find((m) => m.messageType === '17').content);
    const status = await c.post('/chat/getRedPacketStatus', { lyRedPacketId: packet.lypacketId, lytoken: session.lyToken, userId: String(session.userId) });
    assert.equal(status.data.code, 1);
  });

  it('leaves the demo data without history unless asked, and "--seed none" empty', async () => {
    const demo = await start(['--seed', 'demo']);
    assert.deepEqual((await control(demo.base, 'GET', 'pending', { userId: 10001 })).messages, []);
    const none = await start(['--seed', 'none', '--history', 'demo']);
    assert.doesNotMatch(none.stderr(), /demo history/);
  });
});
