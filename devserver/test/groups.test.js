'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { control, serverHooks, signedInAs } = require('../tools/testkit');

// Seed: group 20001 "周末爬山群" owned by 10001 with 10002, 10003, 10006; group 20002 owned by 10002
// with 10001 and 10004.
describe('groups', () => {
  let server;
  serverHooks((started) => { server = started; });

  const signedIn = (login) => signedInAs(server.base, login);

  const stateGroup = async (id) => (await control(server.base, 'GET', 'state')).groups.find((g) => String(g.id) === String(id));
  const memberIds = async (id) => ((await stateGroup(id))?.members ?? []).map((m) => m.userId);
  const pending = async (userId) => (await control(server.base, 'GET', 'pending', { userId })).messages;
  const noticesOf = async (userId, type, groupId) =>
    (await pending(userId)).filter((m) => m.messageType === type && m.destId === String(groupId));

  it('creates a group owned by its creator and tells every member with notice 10', async () => {
    const a = await signedIn('demo01');
    const reply = await a.c.post('/chat/createGroup', { name: '新群', ids: '10002,10003,10006', userId: String(a.userId) });
    assert.equal(reply.code, 1, JSON.stringify(reply));
    const id = reply.data.id;
    assert.equal(String(reply.data.createrId), '10001');
    assert.deepEqual(await memberIds(id), [10001, 10002, 10003, 10006]);
    for (const u of [10001, 10002, 10003, 10006]) assert.equal((await noticesOf(u, '10', id)).length, 1, `user ${u}`);
    // The ready reply of a member lists it.
    const ready = await a.c.post('/chat/ready', { token: a.token, lyToken: a.lyToken });
    assert.equal(ready.code, 1, JSON.stringify(ready));
    assert.ok(ready.data.groupsInfo.some((g) => String(g.id) === String(id)));
  });

  it('refuses a creation with too few, unknown or malformed members, or a bad name', async () => {
    const a = await signedIn('demo01');
    const cases = [
      { name: '群', ids: '10002,10003' },
      { name: '群', ids: '10002,10003,10001' },
      { name: '群', ids: '10002,10003,10003' },
      { name: '群', ids: '10002,10003,99999' },
      { name: '群', ids: '10002,10003,abc' },
      { name: '', ids: '10002,10003,10006' },
      { name: '群', ids: "10002,10003,10006'; DROP" },
    ];
    for (const fields of cases) {
      const reply = await a.c.post('/chat/createGroup', { ...fields, userId: String(a.userId) });
      assert.notEqual(reply.code, 1, JSON.stringify(fields));
    }
    const other = await a.c.post('/chat/createGroup', { name: '群', ids: '10002,10003,10006', userId: '10002' });
    assert.notEqual(other.code, 1);
  });

  it('lets members add people: notice 10 to the new, 8 to the others; non-members are refused', async () => {
    const b = await signedIn('demo02');
    const reply = await b.c.post('/chat/addGroupMember', { groupId: '20001', inviteIds: '10004', userId: String(b.userId) });
    assert.equal(reply.code, 1, JSON.stringify(reply));
    assert.deepEqual(await memberIds(20001), [10001, 10002, 10003, 10006, 10004]);
    assert.equal((await noticesOf(10004, '10', 20001)).length, 1);
    for (const u of [10001, 10002, 10003, 10006]) {
      const joined = await noticesOf(u, '8', 20001);
      assert.equal(joined.length, 1, `user ${u}`);
      assert.equal(joined[0].fromId, 10004);
    }
    const outsider = await signedIn('demo03');
    const refused = await outsider.c.post('/chat/addGroupMember', { groupId: '20002', inviteIds: '10005', userId: String(outsider.userId) });
    assert.notEqual(refused.code, 1);
    assert.deepEqual(await memberIds(20002), [10002, 10001, 10004]);
  });

  it('removes members for the owner only and keeps three', async () => {
    const b = await signedIn('demo02');
    const notOwner = await b.c.post('/chat/deleteGroupMember', { groupId: '20001', destId: '10003', userId: String(b.userId) });
    assert.equal(Number(notOwner.code), -2);
    // The posted userId cannot stand in for the session's user.
    const forged = await b.c.post('/chat/deleteGroupMember', { groupId: '20001', destId: '10003', userId: '10001' });
    assert.notEqual(forged.code, 1);
    const a = await signedIn('demo01');
    const removed = await a.c.post('/chat/deleteGroupMember', { groupId: '20001', destId: '10003', userId: String(a.userId) });
    assert.equal(removed.code, 1, JSON.stringify(removed));
    assert.deepEqual(await memberIds(20001), [10001, 10002, 10006]);
    for (const u of [10001, 10002, 10006, 10003]) {
      const left = await noticesOf(u, '9', 20001);
      assert.equal(left.length, 1, `user ${u}`);
      assert.equal(left[0].fromId, 10003);
    }
    const three = await a.c.post('/chat/deleteGroupMember', { groupId: '20001', destId: '10002', userId: String(a.userId) });
    assert.equal(Number(three.code), -3);
  });

  it('lets members quit: the owner hands over, the last one out removes the group', async () => {
    const a = await signedIn('demo01');
    const quit = await a.c.post('/chat/quitGroup', { groupId: '20001', userId: String(a.userId) });
    assert.equal(quit.code, 1, JSON.stringify(quit));
    const group = await stateGroup(20001);
    assert.equal(String(group.createrId), '10002');
    assert.deepEqual(group.members.map((m) => m.userId), [10002, 10003, 10006]);
    for (const u of [10002, 10003, 10006]) assert.equal((await noticesOf(u, '9', 20001)).length, 1);
    assert.equal((await noticesOf(10001, '9', 20001)).length, 0);
    const again = await a.c.post('/chat/quitGroup', { groupId: '20001', userId: String(a.userId) });
    assert.notEqual(again.code, 1);
    for (const login of ['demo02', 'demo03', 'demo06']) {
      const s = await signedIn(login);
      assert.equal((await s.c.post('/chat/quitGroup', { groupId: '20001', userId: String(s.userId) })).code, 1);
    }
    assert.equal(await stateGroup(20001), undefined);
  });

  it('renames for the owner only, 1 to 6 units without spaces, with notice 25', async () => {
    const a = await signedIn('demo01');
    const cases = [
      ['六个字的名字', 1], ['七个字的群名字', 0], ['', 0], ['a b', 0], [' ab', 0], ['😀😀😀', 1], ['😀😀😀😀', 0],
    ];
    for (const [name, code] of cases) {
      const reply = await a.c.post('/chat/updateGroup', { groupId: '20001', markName: name, userId: String(a.userId) });
      assert.equal(reply.code === 1 ? 1 : 0, code, `${name}: ${JSON.stringify(reply)}`);
    }
    assert.equal((await stateGroup(20001)).name, '😀😀😀');
    const renamed = await noticesOf(10002, '25', 20001);
    assert.equal(renamed.length, 2);
    assert.equal(renamed[1].content, '😀😀😀');
    const b = await signedIn('demo02');
    const refused = await b.c.post('/chat/updateGroup', { groupId: '20001', markName: '抢名字', userId: String(b.userId) });
    assert.notEqual(refused.code, 1);
    assert.equal(refused.data, '不是群主不能修改群名称');
  });

  it('sets the caller\'s own nickname, 1 to 10 units without spaces, with notice 27', async () => {
    const b = await signedIn('demo02');
    const cases = [['十个字的群昵称真长啊', 1], ['十一个字的群昵称太长了', 0], ['a b', 0], ['', 0], ['博文2', 1]];
    for (const [name, code] of cases) {
      const reply = await b.c.post('/chat/updateGroupMemberMark', { groupId: '20001', markName: name, userId: String(b.userId) });
      assert.equal(reply.code === 1 ? 1 : 0, code, `${name}: ${JSON.stringify(reply)}`);
    }
    const mine = (await stateGroup(20001)).members.find((m) => m.userId === 10002);
    assert.equal(mine.markName, '博文2');
    const notice = (await noticesOf(10001, '27', 20001)).at(-1);
    assert.equal(notice.fromId, 10002);
    assert.equal(notice.content, '博文2');
    const outsider = await signedIn('demo04');
    assert.notEqual((await outsider.c.post('/chat/updateGroupMemberMark', { groupId: '20001', markName: 'x', userId: '10004' })).code, 1);
  });
});
