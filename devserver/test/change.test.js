'use strict';

const { describe, it, after } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { Client, control, serverHooks } = require('../tools/testkit');
const { parseAmount, checkoutPage, DEV_PARTNER_UID_KEY, DEV_PARTNER_ACCOUNT, DEV_PARTNER_PASSWORD } = require('../lib/api-change');

const md5 = (t) => crypto.createHash('md5').update(t).digest('hex');
const uidOf = (userId) => Buffer.from(DEV_PARTNER_UID_KEY + userId).toString('base64');

describe('change wallet', () => {
  let server;
  serverHooks((started) => { server = started; });

  async function signedIn(mobile = '13800000001', payPwd = '123456') {
    const c = new Client(server.base);
    const session = await c.login(mobile);
    if (payPwd) assert.equal((await c.post('/pay/setPayPwd', { pwd: md5(payPwd), userId: session.userId })).code, 1);
    return { c, ...session };
  }

  const balanceOf = async (a) => (await a.c.post('/wallet/getBalance', { userId: a.userId })).data;
  const withdraw = async (a, money, extra = {}) => a.c.post('/user/walletupdate', { uid: uidOf(a.userId), type: 'desc', money, ...extra });
  const validate = async (a, pwd = '123456') => (await a.c.post('/pay/validatePayPwd', { pwd: md5(pwd), userId: a.userId })).code;

  it('reads amounts as plain positive yuan with at most two decimals', () => {
    const cases = [['12', 1200], ['12.3', 1230], ['0.01', 1], ['12abc', null], ['0', null], ['0.00', null], ['-5', null],
      ['1.005', null], ['1e3', null], ['', null], [' 5 ', null], [' 1', null], [undefined, null], ['1234567890', null]];
    for (const [input, cents] of cases) assert.equal(parseAmount(input), cents, String(input));
  });

  it('shows the seeded balance and history, oldest first, to its owner only', async () => {
    const a = await signedIn();
    assert.equal(await balanceOf(a), '1000.00');
    const history = await a.c.post('/wallet/getWalletHistory', { userId: a.userId });
    assert.equal(history.code, 1);
    assert.deepEqual(history.data.map((e) => e.moneyType), [1, 3, 4, 5, 6, 7]);
    assert.deepEqual(Object.keys(history.data[2]).sort(), ['amount', 'content', 'moneyDirect', 'moneyType', 'occurTime']);
    assert.deepEqual([history.data[2].amount, history.data[2].moneyDirect, history.data[2].content], ['8.88', 1, '林晓']);
    assert.ok(history.data[0].occurTime < history.data[5].occurTime);
    const b = await signedIn('13800000002', null);
    assert.equal((await b.c.post('/wallet/getBalance', { userId: a.userId })).code, 0);
    assert.equal((await new Client(server.base).post('/wallet/getBalance', {})).code, '5');
  });

  it('withdraws only after a fresh pay-password check, once per check and key, never below zero', async () => {
    const a = await signedIn();
    // No check first.
    assert.equal((await withdraw(a, '10')).code, 0);
    assert.equal(await validate(a, '654321'), 0);
    assert.equal((await withdraw(a, '10')).code, 0);
    assert.equal(await validate(a), 1);
    const done = await withdraw(a, '12.50', { idempotencyKey: 'K-1' });
    assert.equal(done.code, 1);
    assert.equal(done.data.balance, '987.50');
    // The other form of the key, Base64 key then the id, names the same user.
    assert.equal(await validate(a), 1);
    assert.equal((await withdraw(a, '0.50', { uid: Buffer.from(DEV_PARTNER_UID_KEY).toString('base64') + a.userId })).code, 1);
    // The check was used up; a new check with the same key is refused too.
    assert.equal((await withdraw(a, '1')).code, 0);
    assert.equal(await validate(a), 1);
    assert.equal((await withdraw(a, '12.50', { idempotencyKey: 'K-1' })).code, 0);
    assert.equal(await balanceOf(a), '987.00');
    // Too large, malformed, another type or another user's uid.
    for (const [money, extra] of [['5000', {}], ['12abc', {}], ['-1', {}], ['0', {}], ['1', { type: 'add' }], ['1', { uid: uidOf(10002) }],
      ['1', { uid: Buffer.from(`${'1'.repeat(32)}${a.userId}`).toString('base64') }]]) {
      assert.equal(await validate(a), 1);
      assert.equal((await withdraw(a, money, extra)).code, 0, `${money} ${JSON.stringify(extra)}`);
    }
    assert.equal(await balanceOf(a), '987.00');
    const history = await a.c.post('/wallet/getWalletHistory', { userId: a.userId });
    assert.deepEqual(history.data.at(-1), { ...history.data.at(-1), amount: '0.50', moneyType: 2, moneyDirect: 0 });
  });

  it('makes a top-up order that credits nothing', async () => {
    const a = await signedIn();
    const order = await a.c.post('/wallet/unionOrder', { userId: a.userId, amount: '12.30' });
    assert.equal(order.code, 1);
    assert.match(order.data, /total_amount":"12.30".*&sign=/);
    assert.equal((await a.c.post('/wallet/unionOrder', { userId: a.userId, amount: 'abc' })).code, 0);
    assert.equal((await a.c.post('/wallet/unionOrder', { userId: '10002', amount: '1.00' })).code, 0);
    assert.equal(await balanceOf(a), '1000.00');
  });

  it('takes a real-name submission with the right SMS code and marks the user', async () => {
    const a = await signedIn('13800000001', null);
    const form = { userId: a.userId, mobile: '+8613800000001', name: '陈安娜', idNo: '11010519491231002X' };
    assert.equal((await a.c.post('/chat/updateAuth', { ...form, validateNum: '000000' })).code, 0);
    const code = (await a.c.post('/chat/getValidateNum', { mobile: '+8613800000001' })).data;
    assert.equal((await a.c.post('/chat/updateAuth', { ...form, validateNum: code })).code, 1);
    const user = (await control(server.base, 'GET', 'state')).users.find((u) => String(u.id) === String(a.userId));
    assert.equal(user.isAuth, '1');
    assert.equal(JSON.stringify(user).includes('11010519491231002X'), false);
  });

  it('answers the partner payment calls with code 0 and records orders without credit', async () => {
    const a = await signedIn();
    assert.equal((await a.c.post('/app/login', { username: DEV_PARTNER_ACCOUNT.trim(), password: DEV_PARTNER_PASSWORD })).code, 1);
    const login = await a.c.post('/app/login', { username: DEV_PARTNER_ACCOUNT, password: DEV_PARTNER_PASSWORD });
    assert.equal(login.code, 0);
    const { token } = login.data;
    const apps = await a.c.post('/app/getAppList', { token });
    assert.equal(apps.code, 0);
    const code = await a.c.post('/app/getPayCodeUrl', { token, total_fee: '1230', title: 'VUV', app_id: apps.data[0].app_id });
    assert.equal(code.code, 0);
    assert.match(code.data.native_code_url, /^http:\/\/127\.0\.0\.1:\d+\/tvdMobile\/static\/paycode\/\w+\.png$/);
    const png = await fetch(code.data.native_code_url);
    assert.equal(png.headers.get('content-type'), 'image/png');
    assert.deepEqual([...Buffer.from(await png.arrayBuffer()).subarray(1, 4)], [0x50, 0x4e, 0x47]);
    assert.equal((await a.c.post('/app/getPayCodeUrl', { token: 'x', total_fee: '1', title: 'VUV', app_id: 'devpay_app_1' })).code, 401);
    const saved = await a.c.post('/user/wxorders', { uid: uidOf(a.userId), money: '12.30', outTradeNo: code.data.out_trade_no });
    assert.equal(saved.code, 1);
    assert.equal(await balanceOf(a), '1000.00');
  });

  it('serves a checkout page naming the order on its own port and escapes what it echoes', async () => {
    const query = '/Checkout/api.php?uid=10001&name=VUV&price=12.30&num=1&total=12.30';
    assert.notEqual(server.ports.checkout, server.ports.http);
    assert.equal((await fetch(`${server.base}${query}`)).status, 404);
    assert.equal((await fetch(`${server.checkoutBase}/tvdMobile/user/login`)).status, 404);
    const res = await fetch(`${server.checkoutBase}${query}`);
    assert.equal(res.status, 200);
    const html = await res.text();
    assert.match(html, /VUV × 1/);
    assert.match(html, /\$12\.30/);
    assert.doesNotMatch(checkoutPage(new URLSearchParams('uid=1&name=<script>&price=1&num=1&total=1')), /<script>/);
  });
});
