'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { Client, control, connectSocket, waitForConnect, emitWithAck, waitUntil, chatMessage, serverHooks, signedInAs } = require('../tools/testkit');
const { createFriendsApi } = require('../lib/api-friends');

describe('friends', () => {
  let server;
  const sockets = [];
  serverHooks((started) => { server = started; }, { sockets });

  const signedIn = (login) => signedInAs(server.base, login);

  async function online(login) {
    const s = await signedIn(login);
    const socket = connectSocket(server.socketUrl, s.token);
    sockets.push(socket);
    await waitForConnect(socket);
    socket.emit('chat', { fromId: String(s.userId), messageType: '1', devType: '2', versionType: '1.0.0' });
    return { ...s, socket };
  }

  async function freshUser(fields = {}) {
    const { id } = await control(server.base, 'POST', 'users', { account: `u${Date.now()}${Math.floor(Math.random() * 1000)}`, ...fields });
    return id;
  }

  const accountOf = async (id) => (await control(server.base, 'GET', 'state')).users.find((u) => u.id === id).account;
  const friendsOf = async (id) => (await control(server.base, 'GET', 'state')).friends[id] ?? {};

  it('sends a request, notices the target with type 11 and makes friends both ways on acceptance', async () => {
    const bId = await freshUser({ name: '新朋友' });
    const a = await signedIn('demo01');
    const bClient = await signedIn(await accountOf(bId));
    const sent = await a.c.post('/chat/requestFriend', { destId: String(bId), destType: '1', userId: String(a.userId) });
    assert.equal(sent.code, 1, JSON.stringify(sent));
    const queued = (await control(server.base, 'GET', 'pending', { userId: bId })).messages;
    const request = queued.find((m) => m.messageType === '11');
    assert.ok(request, JSON.stringify(queued));
    assert.equal(request.fromId, 10001);
    assert.equal(JSON.parse(request.content).name, '陈安娜');
    assert.equal((await friendsOf(10001))[bId], undefined);

    const accepted = await bClient.c.post('/chat/acceptRequest', { destId: '10001', destType: '1', userId: String(bId), friendGroupId: '', groupId: '' });
    assert.equal(accepted.code, 1, JSON.stringify(accepted));
    assert.ok((await friendsOf(10001))[bId]);
    assert.ok((await friendsOf(bId))[10001]);
    const toA = (await control(server.base, 'GET', 'pending', { userId: 10001 })).messages;
    assert.ok(toA.some((m) => m.messageType === '12' && m.fromId === bId));
    // The request is used up.
    const again = await bClient.c.post('/chat/acceptRequest', { destId: '10001', destType: '1', userId: String(bId) });
    assert.equal(again.code, 0);
  });

  it('makes friends at once, with code 2 and notice 12, when the target needs no consent', async () => {
    const bId = await freshUser({ needAuth: '0' });
    const a = await signedIn('demo01');
    const sent = await a.c.post('/chat/requestFriend', { destId: String(bId), destType: '1', userId: '10001' });
    assert.equal(sent.code, 2, JSON.stringify(sent));
    assert.ok((await friendsOf(10001))[bId]);
    assert.ok((await friendsOf(bId))[10001]);
    const queued = (await control(server.base, 'GET', 'pending', { userId: bId })).messages;
    assert.deepEqual(queued.map((m) => m.messageType), ['12']);
  });

  it('accepts only a pending request made to the caller', async () => {
    const bId = await freshUser();
    const a = await signedIn('demo01');
    await a.c.post('/chat/requestFriend', { destId: String(bId), destType: '1' });
    // demo02 was not asked: he cannot make himself demo01's friend with demo01's request to B.
    const c = await signedIn('demo02');
    assert.equal((await c.c.post('/chat/acceptRequest', { destId: '10001', destType: '1' })).code, 0);
    // Nor can the requester accept his own request.
    assert.equal((await a.c.post('/chat/acceptRequest', { destId: String(bId), destType: '1' })).code, 0);
    assert.equal((await friendsOf(10002))[10001]?.remark, '');
    assert.equal((await friendsOf(10001))[bId], undefined);
  });

  it('refuses every call whose userId is not the session user, and calls without a session', async () => {
    const a = await signedIn('demo01');
    for (const [path, fields] of [
      ['/chat/requestFriend', { destId: '10004', destType: '1' }],
      ['/chat/acceptRequest', { destId: '10004', destType: '1' }],
      ['/chat/delFriend', { destId: '10002' }],
      ['/chat/setBlock', { blockId: '10002' }],
      ['/chat/removeBlack', { destId: '10004' }],
      ['/chat/updateRemark', { destId: '10002', remark: 'xx' }],
      ['/feed/getFeedAlbum', { destId: '10002' }],
    ]) {
      const reply = await a.c.post(path, { ...fields, userId: '10002' });
      assert.equal(reply.code, 0, `${path} ${JSON.stringify(reply)}`);
      const anonymous = await new Client(server.base).post(path, { ...fields, userId: '10001' });
      assert.equal(String(anonymous.code), '5', path);
    }
    assert.ok((await friendsOf(10001))[10002]);
  });

  it('refuses requests to oneself, to nobody, to a friend and of other kinds', async () => {
    const a = await signedIn('demo01');
    for (const [destId, destType] of [['10001', '1'], ['99999', '1'], ['abc', '1'], ['10002', '1'], ['20001', '3']]) {
      const reply = await a.c.post('/chat/requestFriend', { destId, destType, userId: '10001' });
      assert.equal(reply.code, 0, `${destId}/${destType}: ${JSON.stringify(reply)}`);
    }
  });

  it('removes a friend on both sides and tells him with type 7', async () => {
    const a = await signedIn('demo01');
    const reply = await a.c.post('/chat/delFriend', { destId: '10002', userId: '10001' });
    assert.equal(reply.code, 1);
    assert.equal((await friendsOf(10001))[10002], undefined);
    assert.equal((await friendsOf(10002))[10001], undefined);
    const queued = (await control(server.base, 'GET', 'pending', { userId: 10002 })).messages;
    assert.ok(queued.some((m) => m.messageType === '7' && m.fromId === 10001));
    assert.equal((await a.c.post('/chat/delFriend', { destId: '10002', userId: '10001' })).code, 0);
  });

  it('blacklists, restores and renames a friend, only a friend', async () => {
    const a = await signedIn('demo01');
    assert.equal((await a.c.post('/chat/setBlock', { blockId: '10002', userId: '10001' })).code, 1);
    assert.equal((await friendsOf(10001))[10002].isBlack, '1');
    assert.equal((await a.c.post('/chat/removeBlack', { destId: '10002', userId: '10001' })).code, 1);
    assert.equal((await friendsOf(10001))[10002].isBlack, '0');
    assert.equal((await a.c.post('/chat/updateRemark', { destId: '10002', remark: '博文哥', userId: '10001' })).code, 1);
    assert.equal((await friendsOf(10001))[10002].remark, '博文哥');
    assert.equal((await a.c.post('/chat/updateRemark', { destId: '10002', remark: 'x'.repeat(65) })).code, 0);
    // 10005 is nobody's friend.
    for (const [path, fields] of [['/chat/setBlock', { blockId: '10005' }], ['/chat/removeBlack', { destId: '10005' }], ['/chat/updateRemark', { destId: '10005', remark: 'ab' }]]) {
      assert.equal((await a.c.post(path, fields)).code, 0, path);
    }
    const ready = await new Client(server.base).login('demo01');
    const b = ready.ready.data.friendsInfo.find((f) => f.id === 10002);
    assert.equal(b.remark, '博文哥');
  });

  it('answers an anonymous lookup as nobody, never as the user the id names', async () => {
    const reply = await new Client(server.base).post('/chat/getUserById', { destId: '10002', userId: '88888888' });
    assert.equal(reply.code, 1);
    assert.equal(reply.data.remark, undefined);
    assert.equal(reply.data.account, undefined);
    assert.equal(reply.data.mobile, '138****0002');
  });

  it('never relays a notice type that a client sends itself', async () => {
    const a = await online('demo01');
    const b = await online('demo02');
    await waitUntil(async () => (await control(server.base, 'GET', 'online', { userId: 10002 })).online);
    for (const type of ['7', '11', '12', '23']) {
      const msg = chatMessage('10001', 10002, { messageType: type });
      assert.equal(await emitWithAck(a.socket, 'chat', msg, 300), null, type);
    }
    const text = chatMessage('10001', 10002);
    await emitWithAck(a.socket, 'chat', text);
    await waitUntil(() => b.socket.received.find((m) => m.msgId === text.msgId));
    assert.ok(!b.socket.received.some((m) => ['7', '11', '12', '23'].includes(String(m.messageType))));
  });

  it('gives an empty album unless one is stored, and keeps stored addresses whole', async () => {
    const state = { data: { feedAlbums: { 10002: ['http://127.0.0.1/a.jpg', 'bad,one', 'http://127.0.0.1/b.jpg'] } }, user: (id) => ({ id }) };
    const api = createFriendsApi({ state, realtime: {}, ctx: {}, log: () => {}, ok: (data) => ({ code: 1, data }), fail: (code, m) => ({ code, data: m }), requireUser: () => ({ id: 10001 }) });
    assert.deepEqual((await api['/feed/getFeedAlbum']({ fields: { destId: '10002' } })).data, { album: 'http://127.0.0.1/a.jpg,http://127.0.0.1/b.jpg' });
    assert.deepEqual((await api['/feed/getFeedAlbum']({ fields: { destId: '10003' } })).data, { album: '' });
    const a = await signedIn('demo01');
    assert.deepEqual(await a.c.post('/feed/getFeedAlbum', { destId: '10002', userId: '10001' }), { code: 1, data: { album: '' }, message: 'success' });
  });
});
