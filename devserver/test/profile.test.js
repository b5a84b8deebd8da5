'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { Client, control, serverHooks, signedInAs } = require('../tools/testkit');
const { COUNTRIES, DEFAULT_APP_VERSION } = require('../lib/api-profile');

// A tiny PNG, enough for an upload.
const PNG = Buffer.from('89504e470d0a1a0a0000000d4948445200000001000000010806000000'
  + '1f15c4890000000d49444154789c6360000002000001e221bc330000000049454e44ae426082', 'hex');

describe('own profile, avatar, privacy switches, version and countries', () => {
  let server;
  serverHooks((started) => { server = started; });

  const signedIn = (mobile = '13800000001') => signedInAs(server.base, mobile);

  it('seeds sexes as the screens send them', async () => {
    const a = await signedIn();
    assert.equal(a.ready.data.myInfo.sex, '女');
    const b = await signedIn('13800000002');
    assert.equal(b.ready.data.myInfo.sex, '男');
  });

  it('stores both profile forms as sent and shows them in the ready data and to others', async () => {
    const a = await signedIn();
    const older = await a.c.post('/chat/updateProfile', { userId: a.userId, city: '', province: '', sex: '男', sign: '', nickName: '小陈' });
    assert.equal(older.code, 1);
    assert.equal(older.data.name, '小陈');
    assert.equal(older.data.sex, '男');
    const newer = await a.c.post('/chat/updateProfile', {
      userId: a.userId, country: '中国', city: '杭州市', province: '浙江省', sex: '女', sign: '晴天', nickName: '阿娜',
    });
    assert.equal(newer.code, 1);
    for (const [k, v] of Object.entries({ country: '中国', city: '杭州市', province: '浙江省', sex: '女', sign: '晴天', nickName: '阿娜', name: '阿娜' })) {
      assert.equal(newer.data[k], v, k);
    }
    const again = await new Client(server.base).login('13800000001');
    assert.equal(again.ready.data.myInfo.sign, '晴天');
    const b = await signedIn('13800000002');
    const seen = await b.c.post('/chat/getUserById', { userId: b.userId, destId: a.userId });
    assert.equal(seen.data.name, '阿娜');
    assert.equal(seen.data.province, '浙江省');
    assert.equal(seen.data.sex, '女');
  });

  it('takes profile changes only from the signed-in user, within the limits', async () => {
    const a = await signedIn();
    const b = await signedIn('13800000002');
    const cases = [
      [new Client(server.base), { userId: String(a.userId), nickName: 'x' }, '5'],
      [b.c, { userId: String(a.userId), nickName: 'x' }, 0],
      [a.c, { nickName: 'x' }, 0],
      [a.c, { userId: String(a.userId), nickName: '' }, 0],
      [a.c, { userId: String(a.userId), nickName: '   ' }, 0],
      [a.c, { userId: String(a.userId), nickName: 'x'.repeat(33) }, 0],
      [a.c, { userId: String(a.userId), nickName: 'x', sign: '签'.repeat(65) }, 0],
      [a.c, { userId: String(a.userId), nickName: 'x', sex: '男男男男男男男男男' }, 0],
    ];
    for (const [client, form, code] of cases) assert.equal((await client.post('/chat/updateProfile', form)).code, code, JSON.stringify(form));
    const state = await control(server.base, 'GET', 'state');
    assert.equal(state.users.find((u) => u.id === a.userId).name, '陈安娜');
  });

  it('sets an avatar only from this server\'s uploads', async () => {
    const a = await signedIn();
    const form = new FormData();
    form.append('fileUpload', new Blob([PNG], { type: 'image/png' }), 'a.png');
    const up = await a.c.request('POST', '/tvdMobile/chat/uploadImage', { multipart: form });
    const url = up.body.data.info[0];
    const refused = ['http://example.com/a.png', `${server.base}/tvdMobile/files/0000000000000000.png`, '', `${server.base}/tvdMobile/static/avatars/user-3.png`];
    for (const headUrl of refused) {
      assert.equal((await a.c.post('/chat/updateHead', { userId: a.userId, headUrl })).code, 0, headUrl);
    }
    const b = await signedIn('13800000002');
    assert.equal((await b.c.post('/chat/updateHead', { userId: a.userId, headUrl: url })).code, 0);
    const taken = await a.c.post('/chat/updateHead', { userId: a.userId, headUrl: url });
    assert.equal(taken.code, 1);
    assert.equal(taken.data.headUrl, url);
    // The current avatar may be sent again.
    assert.equal((await a.c.post('/chat/updateHead', { userId: a.userId, headUrl: url })).code, 1);
  });

  it('saves the privacy switches as "0" or "1" only', async () => {
    const a = await signedIn();
    const r = await a.c.post('/chat/updatePrivateSetting', { userId: a.userId, newNotification: '0', searchMobile: '1', needAuth: '0' });
    assert.equal(r.code, 1);
    const state = await control(server.base, 'GET', 'state');
    const me = state.users.find((u) => u.id === a.userId);
    assert.deepEqual([me.newNotification, me.searchMobile, me.needAuth], ['0', '1', '0']);
    for (const bad of [{ newNotification: '2', searchMobile: '1', needAuth: '0' }, { searchMobile: '1', needAuth: '0' }]) {
      assert.equal((await a.c.post('/chat/updatePrivateSetting', { userId: a.userId, ...bad })).code, 0);
    }
  });

  it('names the newest version set through the control, and lists countries', async () => {
    const c = new Client(server.base);
    assert.deepEqual((await c.post('/getVersion', { device: '2' })).data, DEFAULT_APP_VERSION);
    await control(server.base, 'POST', 'appVersion', { versions: '1.10', url: 'http://127.0.0.1/app' });
    assert.deepEqual((await c.post('/getVersion', { device: '2' })).data, { versions: '1.10', url: 'http://127.0.0.1/app' });
    await control(server.base, 'POST', 'appVersion', {});
    assert.equal((await c.post('/getVersion', { device: '2' })).data.versions, DEFAULT_APP_VERSION.versions);
    const countries = await c.post('/chat/getLocationsInfo');
    assert.equal(countries.code, 1);
    assert.deepEqual(countries.data, COUNTRIES);
    assert.ok(countries.data.some((e) => e.name === '中国'));
  });

  it('echoes a client request as an API reply under echo/', async () => {
    const c = new Client(server.base);
    const r = await c.request('POST', '/_control/echo/tvdMobile/chat/updateHead', { form: { headUrl: 'h', userId: '7' } });
    assert.equal(r.body.code, 1);
    assert.deepEqual(r.body.data.fields, { headUrl: 'h', userId: '7' });
    assert.equal(r.body.data.path, '/_control/echo/tvdMobile/chat/updateHead');
    assert.equal(r.body.data.id, undefined);
    // A lookup's echo names what it asked for, as the real lookup's record does.
    const user = await c.request('POST', '/_control/echo/tvdMobile/chat/getUserById', { form: { destId: '10002', userId: '7' } });
    assert.equal(user.body.data.id, '10002');
    const group = await c.request('POST', '/_control/echo/tvdMobile/chat/getGroupById', { form: { groupId: '20001', userId: '7' } });
    assert.equal(group.body.data.id, '20001');
  });
});
