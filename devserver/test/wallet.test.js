'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { Client, control, serverHooks, signedInAs } = require('../tools/testkit');
const { payPasswordDigest, parseReceipt, DEV_PARTNER_PAY_KEY, ADD_COIN_PATH } = require('../lib/api-wallet');

const md5 = (t) => crypto.createHash('md5').update(t).digest('hex');

function receiptOf(entries) {
  return Buffer.from(JSON.stringify({ in_app: entries.map(([p, t]) => ({ product_id: p, transaction_id: t })) })).toString('base64');
}

function creditForm({ account = 'demo01', coin = '5', tag = '1', orderNo, receipt, key = DEV_PARTNER_PAY_KEY, timestamp = String(Math.floor(Date.now() / 1000)) }) {
  const order = orderNo ?? crypto.randomUUID().replace(/-/g, '').toUpperCase();
  const signed = `ccount=${account}&coin=${coin}&money=${coin}&order_no=${order}&tag=${tag}&timestamp=${timestamp}&key=${key}`;
  return { receipt, account, money: coin, coin, order_no: order, tag, timestamp, sign: md5(signed).toUpperCase() };
}

async function postPartner(base, form) {
  const res = await fetch(base + ADD_COIN_PATH, {
    method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, body: new URLSearchParams(form).toString(),
  });
  return { status: res.status, body: await res.json() };
}

describe('coin wallet and pay password', () => {
  let server;
  serverHooks((started) => { server = started; });

  const signedIn = (mobile = '13800000001') => signedInAs(server.base, mobile);

  it('reads a pay password in either form and nothing else', () => {
    const cases = [['123456', md5('123456')], [md5('654321'), md5('654321')], ['12345', null], ['1234567', null],
      ['12345a', null], [md5('1').toUpperCase(), null], ['', null], [undefined, null], [123456, md5('123456')]];
    for (const [input, expected] of cases) assert.equal(payPasswordDigest(input), expected, String(input));
  });

  it('reads receipts and drops malformed ones', () => {
    assert.deepEqual(parseReceipt(receiptOf([['100005', 't1']])).entries, [{ productId: '100005', transactionId: 't1' }]);
    for (const bad of ['', 'not base64!', Buffer.from('[1,2]').toString('base64'), Buffer.from('{"x":1}').toString('base64')]) {
      assert.equal(parseReceipt(bad), null, bad);
    }
  });

  it('shows the seeded balances and records of both coins to their owner only', async () => {
    const a = await signedIn();
    const balance = await a.c.post('/chat/getBalance', { lyToken: a.lyToken, userId: a.userId });
    assert.deepEqual(balance.data.lyData, { balance: 120, balance_tb: 35 });
    const ub = await a.c.post('/payWA/index', { sendRedPacketType: '1', lyToken: a.lyToken });
    assert.equal(ub.data.records.data.length, 6);
    assert.deepEqual(ub.data.records.data.slice(0, 3).map((r) => [r.source, r.amount]), [[4, 30], [10, -5], [2, 12]]);
    assert.match(ub.data.records.data[0].date, /^\d{4}-\d\d-\d\d \d\d:\d\d$/);
    const tb = await a.c.post('/payWA/index', { sendRedPacketType: '2', lyToken: a.lyToken });
    assert.deepEqual(tb.data.records.data.map((r) => r.source), [3, 8, 10]);
    // Another user's lyToken or userId does not open this wallet.
    const b = await signedIn('13800000002');
    assert.equal((await b.c.post('/chat/getBalance', { lyToken: b.lyToken, userId: a.userId })).code, 0);
    assert.equal((await new Client(server.base).post('/chat/getBalance', { lyToken: 'nope' })).code, '5');
    assert.equal((await a.c.post('/payWA/index', { sendRedPacketType: '3', lyToken: a.lyToken })).code, 0);
  });

  it('lists one month of one coin under its month key', async () => {
    const a = await signedIn();
    const now = new Date();
    const months = [0, 1, 2, 3].map((back) => new Date(now.getFullYear(), now.getMonth() - back, 1));
    const key = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}`;
    const counts = [];
    for (const d of months) {
      const r = await a.c.post('/payWA/recordList', {
        sendPacketType: '1', lyToken: a.lyToken, year: String(d.getFullYear()), month: key(d).slice(5), page: '1', page_num: '2', type: 'all',
      });
      assert.equal(r.code, 1);
      assert.deepEqual(Object.keys(r.data.records[0]), [key(d)]);
      counts.push(r.data.records[0][key(d)].length);
    }
    assert.deepEqual(counts, [3, 2, 1, 0]);
    for (const [year, month] of [['2018', '3'], ['18', '03'], ['2018', '13'], ['x', '01']]) {
      const r = await a.c.post('/payWA/recordList', { sendPacketType: '1', lyToken: a.lyToken, year, month });
      assert.equal(r.code, 0, `${year}-${month}`);
    }
  });

  it('credits a signed purchase once, also when the same order comes again', async () => {
    const a = await signedIn();
    const receipt = receiptOf([['100005', 'tx-1'], ['200030', 'tx-2']]);
    const form = creditForm({ receipt, coin: '5', tag: '1' });
    const first = await postPartner(server.base, form);
    assert.deepEqual([first.status, first.body.code], [200, 200]);
    const again = await postPartner(server.base, form);
    assert.equal(again.body.code, 200);
    // The same transaction under a new order number is not credited a second time.
    const reused = await postPartner(server.base, creditForm({ receipt, coin: '5', tag: '1' }));
    assert.equal(reused.body.code, 409);
    const tb = await postPartner(server.base, creditForm({ receipt, coin: '30', tag: '2' }));
    assert.equal(tb.body.code, 200);
    const balance = await a.c.post('/chat/getBalance', { lyToken: a.lyToken });
    assert.deepEqual(balance.data.lyData, { balance: 125, balance_tb: 65 });
    const records = await a.c.post('/payWA/index', { sendRedPacketType: '1', lyToken: a.lyToken });
    assert.deepEqual([records.data.records.data[0].source, records.data.records.data[0].amount], [4, 5]);
  });

  it('refuses a wrong sign, a bad receipt and bad fields without crediting', async () => {
    const receipt = receiptOf([['100005', 'tx-9']]);
    const cases = [
      [{ ...creditForm({ receipt }), sign: 'A'.repeat(32) }, 401],
      [creditForm({ receipt, key: 'f'.repeat(32) }), 401],
      [creditForm({ receipt: receiptOf([['100008', 'tx-9']]) }), 402],
      [creditForm({ receipt: 'garbage' }), 402],
      [creditForm({ receipt, account: 'nobody' }), 404],
      [creditForm({ receipt, tag: '3' }), 400],
      [{ ...creditForm({ receipt }), money: '6' }, 400],
      [creditForm({ receipt, orderNo: 'short' }), 400],
    ];
    for (const [form, code] of cases) {
      const r = await postPartner(server.base, form);
      assert.equal(r.body.code, code, JSON.stringify(form));
    }
    const a = await signedIn();
    assert.equal((await a.c.post('/chat/getBalance', { lyToken: a.lyToken })).data.lyData.balance, 120);
  });

  it('credits a purchase whose reply was lost, once, when it is sent again', async () => {
    const a = await signedIn();
    await control(server.base, 'POST', 'failNext', { path: ADD_COIN_PATH, drop: true, afterHandling: true });
    const form = creditForm({ receipt: receiptOf([['100002', 'tx-lost']]), coin: '2' });
    await assert.rejects(postPartner(server.base, form));
    assert.equal((await postPartner(server.base, form)).body.code, 200);
    assert.equal((await a.c.post('/chat/getBalance', { lyToken: a.lyToken })).data.lyData.balance, 122);
  });

  it('sets, checks and changes the pay password of the caller, keeping only a hash', async () => {
    const a = await signedIn();
    assert.equal(a.ready.data.payInfo, '');
    assert.equal((await a.c.post('/pay/validatePayPwd', { pwd: '123456', userId: a.userId })).code, 0);
    // Set on the SMS road as MD5, for the signed-in user only.
    const b = await signedIn('13800000002');
    assert.equal((await b.c.post('/pay/setPayPwd', { pwd: md5('111111'), userId: a.userId })).code, 0);
    assert.equal((await a.c.post('/pay/setPayPwd', { pwd: 'abcdef', userId: a.userId })).code, 0);
    assert.equal((await a.c.post('/pay/setPayPwd', { pwd: md5('123456'), userId: a.userId })).code, 1);
    for (const [pwd, code] of [['123456', 1], [md5('123456'), 1], ['654321', 0], ['', 0]]) {
      assert.equal((await a.c.post('/pay/validatePayPwd', { pwd, userId: a.userId })).code, code, pwd);
    }
    // The same password again is refused.
    assert.equal((await a.c.post('/pay/setPayPwd', { pwd: '123456', lyToken: a.lyToken })).message, '不能设置原密码');
    // Change with the old one as typed; a wrong old one is refused.
    assert.equal((await a.c.post('/pay/updatePayPwd', { lyToken: a.lyToken, pwd: '000000', newPwd: '222222' })).message, '原支付密码错误');
    assert.equal((await a.c.post('/pay/updatePayPwd', { lyToken: a.lyToken, pwd: '123456', newPwd: '22222x' })).code, 0);
    assert.equal((await a.c.post('/pay/updatePayPwd', { lyToken: a.lyToken, pwd: '123456', newPwd: '222222' })).code, 1);
    assert.equal((await a.c.post('/pay/validatePayPwd', { pwd: '222222', userId: a.userId })).code, 1);
    const state = await control(server.base, 'GET', 'state');
    const user = state.users.find((u) => u.id === String(a.userId) || u.id === a.userId);
    assert.equal(user.hasPayPassword, true);
    assert.ok(!JSON.stringify(state).includes(md5('222222')));
    const again = await signedIn();
    assert.equal(again.ready.data.payInfo, '1');
  });

  it('records a change top-up notice without crediting anything', async () => {
    const a = await signedIn();
    assert.equal((await a.c.post('/wallet/recharge', { userId: a.userId, amount: '10.50' })).code, 1);
    assert.equal((await a.c.post('/wallet/recharge', { userId: a.userId, amount: '-1' })).code, 0);
    assert.equal((await new Client(server.base).post('/wallet/recharge', { userId: a.userId, amount: '1' })).code, '5');
    assert.equal((await a.c.post('/index.php', { receipt: receiptOf([['100001', 't']]) })).data.in_app[0].product_id, '100001');
    assert.equal((await a.c.post('/index.php', { receipt: 'x' })).code, 0);
  });
});
