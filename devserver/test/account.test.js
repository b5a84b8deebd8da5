'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { Client, serverHooks } = require('../tools/testkit');

// The account calls behind the password reset, the phone binding, the phone change and the older
// registration screen, in the order those screens make them.
describe('account calls', () => {
  let server;
  serverHooks((started) => { server = started; });

  const smsCode = async (client, mobile) => {
    const r = await client.post('/chat/getValidateNum', { mobile });
    assert.equal(r.code, 1);
    return r.data;
  };

  it('resets a password: account check, SMS code, reset, sign-in with the new password only', async () => {
    const c = new Client(server.base);
    const check = await c.post('/chat/checkAccount', { account: 'demo02' });
    assert.deepEqual([check.code, check.data], [1, '13800000002']);
    const code = await smsCode(c, check.data);
    const reset = await c.post('/chat/findPwd', { mobile: check.data, account: 'demo02', pwd: 'newpass99', validateNum: code });
    assert.equal(reset.code, 1);
    assert.equal((await new Client(server.base).login('demo02', 'newpass99')).ready.code, 1);
    assert.equal((await new Client(server.base).login('demo02', 'demo1234')).login.code, 3);
  });

  for (const [what, fields] of [
    ['a wrong code', { validateNum: '000000' }],
    ['an empty password', { pwd: '' }],
    ['another account', { account: 'demo03' }],
  ]) {
    it(`refuses a reset with ${what} and keeps the old password`, async () => {
      const c = new Client(server.base);
      const code = await smsCode(c, '13800000002');
      const r = await c.post('/chat/findPwd', { mobile: '13800000002', account: 'demo02', pwd: 'newpass99', validateNum: code, ...fields });
      assert.notEqual(r.code, 1);
      assert.equal((await new Client(server.base).login('demo02', 'demo1234')).ready.code, 1);
    });
  }

  it('binds a phone to a signed-in account without one', async () => {
    const c = new Client(server.base);
    const { lyToken, ready } = await c.login('demo05');
    assert.equal(ready.data.myInfo.mobile, '');
    const code = await smsCode(c, '13900000005');
    const r = await c.post('/chat/setMobile', { lyToken, mobile: '13900000005', vfcode: code });
    assert.deepEqual([r.code, r.data], [1, '绑定成功']);
    assert.equal((await new Client(server.base).login('13900000005')).ready.data.myInfo.id, 10005);
  });

  it('changes the phone number of an account: the old number no longer signs in', async () => {
    const c = new Client(server.base);
    const { lyToken } = await c.login('13800000003');
    const code = await smsCode(c, '13900000003');
    assert.equal((await c.post('/chat/setMobile', { lyToken, mobile: '13900000003', vfcode: code })).code, 1);
    assert.equal((await new Client(server.base).login('13900000003')).ready.data.myInfo.mobile, '13900000003');
    assert.equal((await new Client(server.base).login('13800000003')).login.code, 3);
  });

  it('refuses to bind a number that another account holds', async () => {
    const c = new Client(server.base);
    const { lyToken } = await c.login('demo05');
    const code = await smsCode(c, '13800000001');
    const r = await c.post('/chat/setMobile', { lyToken, mobile: '13800000001', vfcode: code });
    assert.equal(r.code, 0);
    assert.equal(r.data, '该手机号已被其他账号绑定');
  });

  describe('/user/getrefer', () => {
    it('answers the referrer named at registration, without his phone number', async () => {
      const c = new Client(server.base);
      const code = await smsCode(c, '13900000077');
      const reg = await c.post('/chat/register', { mobile: '13900000077', pwd: 'secret77', validateNum: code, account: 'newbie77', recommandUserId: '10002' });
      assert.equal(reg.code, 1);
      const r = await c.post('/user/getrefer', { mobile: '13900000077' });
      assert.equal(r.code, 1);
      assert.equal(r.data.info.id, '10002');
      assert.equal(r.data.info.name, '李博文');
      assert.ok(!JSON.stringify(r.data).includes('13800000002'));
    });

    for (const [what, mobile] of [['a number without a referrer', '13800000001'], ['an unknown number', '13911112222'], ['no number', ''], ['a malformed number', 'abc']]) {
      it(`refuses ${what}`, async () => {
        const r = await new Client(server.base).post('/user/getrefer', { mobile });
        assert.equal(r.code, 0);
        assert.equal(typeof r.data, 'string');
      });
    }
  });
});
