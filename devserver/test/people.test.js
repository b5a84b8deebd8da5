'use strict';

const { describe, it, before } = require('node:test');
const assert = require('node:assert/strict');
const { Client, control, serverHooks, signedInAs } = require('../tools/testkit');
const { DEV_USER_PARTNER_KEY } = require('../lib/api-people');

describe('finding people', () => {
  let server;
  serverHooks((started) => { server = started; });

  const signedIn = (login) => signedInAs(server.base, login);
  const uidOf = (id, key = DEV_USER_PARTNER_KEY) => Buffer.from(key + String(id), 'utf8').toString('base64');
  const state = () => control(server.base, 'GET', 'state');

  it('finds a user by his whole number only, with or without country code, unless he hides it', async () => {
    const { id } = await control(server.base, 'POST', 'users', { account: 'findme', name: '找到我', mobile: '13912345678' });
    await control(server.base, 'POST', 'users', { account: 'hidden', name: '隐身', mobile: '13912340000', searchMobile: '0' });
    const a = await signedIn('demo01');
    const cases = [
      ['13912345678', [id]], ['+8613912345678', [id]], ['8613912345678', [id]],
      ['1391234567', []], ['139', []], ['3912345678', []], ['13912340000', []], ['139 1234 5678', []], ['abc', []], ['', []],
    ];
    for (const [mobile, ids] of cases) {
      const reply = await a.c.post('/chat/queryUser', { mobile, userId: String(a.userId) });
      assert.equal(reply.code, 1, mobile);
      assert.deepEqual(reply.data.info.map((u) => u.id), ids, mobile);
      for (const hit of reply.data.info) {
        assert.equal(hit.mobile, mobile, 'shown with the number searched for');
        assert.equal(hit.name, '找到我');
        assert.equal(hit.account, undefined);
      }
    }
    const missing = await a.c.post('/chat/queryUser', { userId: String(a.userId) });
    assert.equal(missing.code, 0);
    const anonymous = await new Client(server.base).post('/chat/queryUser', { mobile: '13912345678' });
    assert.equal(String(anonymous.code), '5');
  });

  it('answers the address book entry by entry and keeps nothing of it', async () => {
    const a = await signedIn('demo01');
    const before = JSON.stringify(await state());
    const phones = '13800000002|李|no_nickName,15500000000|no_nickName|no_nickName,no_phoneNum|无号|no_nickName,';
    const reply = await a.c.post('/user/import', { uid: uidOf(a.userId), phones });
    assert.equal(reply.code, 1, JSON.stringify(reply));
    assert.deepEqual(reply.data.info, [
      { nickName: '李', phone: '13800000002', isreg: 1 },
      { nickName: '', phone: '15500000000', isreg: 0 },
      { nickName: '无号', phone: '', isreg: 0 },
    ]);
    assert.equal(JSON.stringify(await state()), before);
    const empty = await a.c.post('/user/import', { uid: uidOf(a.userId), phones: '' });
    assert.deepEqual(empty.data.info, []);
  });

  it('refuses a uid that is not the partner key and the signed-in user', async () => {
    const a = await signedIn('demo01');
    for (const uid of [uidOf(10002), uidOf(a.userId, 'f'.repeat(32)), '', 'not base64 at all', String(a.userId)]) {
      const imported = await a.c.post('/user/import', { uid, phones: '13800000002|x|no_nickName,' });
      assert.equal(imported.code, 0, uid);
      const referred = await a.c.post('/user/setrefer', { uid, mobile: '15500000000' });
      assert.equal(referred.code, 0, uid);
    }
    assert.deepEqual((await state()).referrals, {});
  });

  it('records a referral that the registration lookup then finds', async () => {
    const a = await signedIn('demo01');
    const reply = await a.c.post('/user/setrefer', { uid: uidOf(a.userId), mobile: '15500000000' });
    assert.equal(reply.code, 1, JSON.stringify(reply));
    assert.deepEqual((await state()).referrals, { '8615500000000': a.userId });
    const refer = await new Client(server.base).post('/user/getrefer', { mobile: '15500000000' });
    assert.equal(refer.code, 1);
    assert.equal(refer.data.info.id, String(a.userId));
    const bad = await a.c.post('/user/setrefer', { uid: uidOf(a.userId), mobile: 'x' });
    assert.equal(bad.code, 0);
  });

  it('creates a friend category from a user query with a name and no number, and refuses an empty or overlong name', async () => {
    const a = await signedIn('demo01');
    const made = await a.c.post('/chat/queryUser', { name: '同事', userId: String(a.userId) });
    assert.equal(made.code, 1, JSON.stringify(made));
    assert.equal(made.data.name, '同事');
    for (const name of ['', '   ', 'x'.repeat(33)]) {
      const refused = await a.c.post('/chat/queryUser', { name, userId: String(a.userId) });
      assert.equal(refused.code, 0, name);
    }
    const other = await a.c.post('/chat/queryUser', { name: '同事', userId: '10002' });
    assert.equal(other.code, 0);
    assert.deepEqual((await state()).friendGroups[a.userId].map((g) => g.name), ['同事']);
  });
});
