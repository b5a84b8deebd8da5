'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { control, serverHooks, signedInAs } = require('../tools/testkit');

// Seed: group 20001 "周末爬山群" owned by 10001 with 10002, 10003, 10006; group 20002 owned by 10002
// with 10001 and 10004.
describe('group search and joining', () => {
  let server;
  serverHooks((started) => { server = started; });

  const signedIn = (login) => signedInAs(server.base, login);

  const memberIds = async (id) =>
    ((await control(server.base, 'GET', 'state')).groups.find((g) => String(g.id) === String(id))?.members ?? []).map((m) => m.userId);
  const joinedNotices = async (userId, groupId) =>
    (await control(server.base, 'GET', 'pending', { userId })).messages.filter((m) => m.messageType === '8' && m.destId === String(groupId));

  it('finds groups whose name holds the text literally', async () => {
    const d = await signedIn('demo04');
    const cases = [
      { groupName: '爬山', ids: ['20001'] },
      { groupName: '周末爬山群', ids: ['20001'] },
      { groupName: '爬.山', ids: [] },
      { groupName: '.*', ids: [] },
      { groupName: ' ', ids: [] },
      { groupName: '不存在的群', ids: [] },
    ];
    for (const { groupName, ids } of cases) {
      const reply = await d.c.post('/chat/queryGroup', { groupName, userId: String(d.userId) });
      assert.equal(reply.code, 1, JSON.stringify({ groupName, reply }));
      assert.deepEqual(reply.data.info.map((g) => String(g.id)), ids, groupName);
    }
    const hit = (await d.c.post('/chat/queryGroup', { groupName: '爬山', userId: String(d.userId) })).data.info[0];
    assert.equal(hit.name, '周末爬山群');
    assert.equal(hit.memberNum, 4);
    assert.notEqual((await d.c.post('/chat/queryGroup', { groupName: '', userId: String(d.userId) })).code, 1);
    assert.notEqual((await d.c.post('/chat/queryGroup', { groupName: '爬山', userId: '10001' })).code, 1);
  });

  it('joins at once with destType 2, tells the members with notice 8, and a second join is a success', async () => {
    const d = await signedIn('demo04');
    const reply = await d.c.post('/chat/requestFriend', { destId: '20001', destType: '2', userId: String(d.userId) });
    assert.equal(reply.code, 1, JSON.stringify(reply));
    assert.equal(reply.data.id, '20001');
    assert.deepEqual(await memberIds(20001), [10001, 10002, 10003, 10006, 10004]);
    for (const u of [10001, 10002, 10003, 10006]) {
      const joined = await joinedNotices(u, 20001);
      assert.equal(joined.length, 1, `user ${u}`);
      assert.equal(joined[0].fromId, 10004);
    }
    const again = await d.c.post('/chat/requestFriend', { destId: '20001', destType: '2', userId: String(d.userId) });
    assert.equal(again.code, 1);
    assert.equal(again.data.id, '20001');
    assert.deepEqual(await memberIds(20001), [10001, 10002, 10003, 10006, 10004]);
    assert.equal((await joinedNotices(10001, 20001)).length, 1);
  });

  it('refuses joining an unknown group or on behalf of somebody else', async () => {
    const d = await signedIn('demo04');
    for (const destId of ['99999', 'abc', '', '20001 OR 1=1']) {
      const reply = await d.c.post('/chat/requestFriend', { destId, destType: '2', userId: String(d.userId) });
      assert.notEqual(reply.code, 1, destId);
    }
    const forged = await d.c.post('/chat/requestFriend', { destId: '20001', destType: '2', userId: '10005' });
    assert.notEqual(forged.code, 1);
    assert.deepEqual(await memberIds(20001), [10001, 10002, 10003, 10006]);
  });

  it('still sends friend requests for destType 1', async () => {
    const d = await signedIn('demo04');
    const reply = await d.c.post('/chat/requestFriend', { destId: '10003', destType: '1', userId: String(d.userId) });
    assert.ok(reply.code === 1 || reply.code === 2, JSON.stringify(reply));
  });

  it('lists a group\'s members to an outsider whose search found it', async () => {
    const d = await signedIn('demo04');
    assert.notEqual((await d.c.post('/chat/getGroupMember', { groupId: '20001', userId: String(d.userId) })).code, 1);
    await d.c.post('/chat/queryGroup', { groupName: '爬山', userId: String(d.userId) });
    const reply = await d.c.post('/chat/getGroupMember', { groupId: '20001', userId: String(d.userId) });
    assert.equal(reply.code, 1, JSON.stringify(reply));
    assert.deepEqual(reply.data.info.map((m) => m.id), [10001, 10002, 10003, 10006]);
    assert.notEqual((await d.c.post('/chat/getGroupMember', { groupId: '99999', userId: String(d.userId) })).code, 1);
  });
});
