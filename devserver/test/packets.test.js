'use strict';

const { describe, it, before, after, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { control, serverHooks, signedInAs } = require('../tools/testkit');

const md5 = (t) => crypto.createHash('md5').update(t).digest('hex');

describe('coin red packets, change balance and pay codes', () => {
  let server;
  serverHooks((started) => { server = started; }, { reset: false });
  beforeEach(async () => {
    await control(server.base, 'POST', 'reset');
    await control(server.base, 'POST', 'state', {
      users: { 10001: { payPassword: md5('123456') }, 10002: { payPassword: md5('654321') } },
      coins: { 10001: { ub: 100, tb: 5 } },
    });
  });

  const signedIn = (mobile) => signedInAs(server.base, mobile);

  const pending = async (userId) => (await control(server.base, 'GET', 'pending', { userId })).messages;
  const coins = async (u) => (await u.c.post('/chat/getBalance', { lyToken: u.lyToken })).data.lyData;

  function single(a, fields = {}) {
    return a.c.post('/chat/sendUTRedPacket', {
      money: '8', num: '1', pay_password: '123456', content: '恭喜', lytoken: a.lyToken, userId: a.userId,
      destType: '1', destId: '10002', redPacketType: '2', sendPacketType: '1', ...fields,
    });
  }

  it('refuses an amount with a space before it on every money path', async () => {
    await control(server.base, 'POST', 'state', { users: { 10001: { payPassword: md5('123456') } } });
    const a = await signedIn('13800000001');
    const receipt = (await a.c.post('/transfer/createReceipt', { amount: '1', userId: a.userId })).data;
    const b = await signedIn('13800000002');
    // [who pays, path, the amount's field, the other fields]
    const paths = [
      [a, '/chat/sendRedPacket', 'redPacketAmount', { destId: '10002', destType: '1', redPacketCount: '1', redPacketType: '1' }],
      [a, '/transfer/createTransfer', 'amount', { destId: '10002', payPwd: md5('123456') }],
      [a, '/chat/sendUTRedPacket', 'money', { num: '1', pay_password: '123456', lytoken: a.lyToken, destType: '1', destId: '10002',
        redPacketType: '2', sendPacketType: '1' }],
      [a, '/transfer/createPayment', 'amount', {}],
      [a, '/transfer/createReceipt', 'amount', {}],
      [b, '/transfer/postPayment', 'amount', { destId: '10001', payPwd: md5('654321'), codeId: receipt.id }],
    ];
    for (const [who, path, field, fields] of paths) {
      const spaced = await who.c.post(path, { userId: who.userId, ...fields, [field]: ' 1' });
      assert.notEqual(String(spaced.code), '1', `${path}: ${JSON.stringify(spaced)}`);
      const plain = await who.c.post(path, { userId: who.userId, ...fields, [field]: '1' });
      assert.equal(String(plain.code), '1', `${path}: ${JSON.stringify(plain)}`);
    }
  });

  it('sends a one-to-one packet that only the friend opens, once', async () => {
    const a = await signedIn('13800000001');
    const b = await signedIn('13800000002');
    const sent = await single(a);
    assert.equal(sent.code, 1, JSON.stringify(sent));
    const id = sent.data.lypacketId;
    assert.equal((await coins(a)).balance, 92);
    const mine = await a.c.post('/chat/getRedPacketStatus', { lyRedPacketId: id, lytoken: a.lyToken, sendPacketType: '1' });
    assert.equal(mine.data.code, -999);
    const status = await b.c.post('/chat/getRedPacketStatus', { lyRedPacketId: id, lytoken: b.lyToken, sendPacketType: '1' });
    assert.equal(status.data.code, 1);
    const before = (await coins(b)).balance;
    const opened = await b.c.post('/chat/openUTRedPacket', { userId: b.userId, lyredPacketId: id, sendPacketType: '1', lytoken: b.lyToken, sendUserId: '10001', destType: '1' });
    assert.equal(opened.code, 1, JSON.stringify(opened));
    assert.equal(opened.data.data.ubnum, '8');
    assert.equal((await coins(b)).balance, before + 8);
    const after = await b.c.post('/chat/getRedPacketStatus', { lyRedPacketId: id, lytoken: b.lyToken, sendPacketType: '1' });
    assert.equal(after.data.code, -999);
    assert.equal(after.data.data.packetInfo[0].ubnum, '8');
    assert.equal((await b.c.post('/chat/openUTRedPacket', { lyredPacketId: id, lytoken: b.lyToken })).code, 0);
    const notices = (await pending(10001)).filter((m) => m.messageType === '19');
    assert.equal(notices.length, 1);
    assert.equal(notices[0].fromId, '10002');
    assert.equal(notices[0].fromType, '1');
    assert.equal(JSON.parse(notices[0].content).lyRedPacketId, id);
    const stranger = await signedIn('13800000004');
    assert.equal((await stranger.c.post('/chat/openUTRedPacket', { lyredPacketId: id, lytoken: stranger.lyToken })).code, 0);
  });

  it('refuses a wrong pay password, a short balance and bad fields, taking nothing', async () => {
    const a = await signedIn('13800000001');
    const cases = [
      [{ pay_password: '111111' }, '支付密码错误'],
      [{ pay_password: md5('123456') }, '支付密码错误'],
      [{ money: '100.01' }, '余额不足'],
      [{ money: '6', sendPacketType: '2' }, '余额不足'],
      [{ money: 'abc' }, '红包金额不正确'],
      [{ money: '0' }, '红包金额不正确'],
      [{ num: '2' }, '红包个数不正确'],
      [{ destId: '10005' }, '不能给对方发红包'],
      [{ sendPacketType: '3' }, '参数错误'],
      [{ lytoken: 'nope' }, '请重新登录'],
    ];
    for (const [fields, message] of cases) {
      const reply = await single(a, fields);
      assert.notEqual(reply.code, 1, JSON.stringify(fields));
      assert.equal(reply.message, message, JSON.stringify(fields));
    }
    assert.deepEqual(await coins(a), { balance: 100, balance_tb: 5 });
  });

  it('posts a group packet into the group as type 17 with the group content', async () => {
    const a = await signedIn('13800000001');
    const sent = await a.c.post('/chat/sendUTRedPacket', {
      money: '2', num: '3', pay_password: '123456', content: '大家好', lytoken: a.lyToken, userId: a.userId,
      destType: '2', destId: '20001', redPacketType: '2', sendPacketType: '1',
    });
    assert.equal(sent.code, 1, JSON.stringify(sent));
    assert.equal((await coins(a)).balance, 94);
    const message = (await pending(10002)).find((m) => m.messageType === '17');
    assert.ok(message);
    assert.deepEqual([message.fromType, message.fromId, message.destId], ['2', '10001', '20001']);
    const content = JSON.parse(message.content);
    assert.deepEqual(content, {
      lyRedPacketId: sent.data.lypacketId, sendPacketType: 1, msg: '大家好', redPacketId: sent.data.lypacketId,
      destId: '20001', userId: '10001', destType: '2', redPacketCount: '3', redPacketType: '2', redPacketAmount: '2',
    });
  });

  it('returns an expired packet to its sender', async () => {
    const a = await signedIn('13800000001');
    const b = await signedIn('13800000002');
    const id = (await single(a)).data.lypacketId;
    await control(server.base, 'POST', 'state', { coinPackets: { [id]: { ageMs: 25 * 3600 * 1000 } } });
    const status = await b.c.post('/chat/getRedPacketStatus', { lyRedPacketId: id, lytoken: b.lyToken });
    assert.equal(status.data.code, -998);
    assert.equal((await coins(a)).balance, 100);
  });

  it('reports the change balance and settles a receipt code by a payment', async () => {
    await control(server.base, 'POST', 'state', { change: { 10001: '50', 10002: '10' } });
    const a = await signedIn('13800000001');
    const b = await signedIn('13800000002');
    assert.deepEqual([(await a.c.post('/wallet/getBalance', { userId: a.userId })).data], ['50.00']);
    const receipt = await a.c.post('/transfer/createReceipt', { amount: '8.8', userId: a.userId });
    assert.equal(receipt.code, 1);
    assert.deepEqual([receipt.data.qrcodeType, receipt.data.receiptId, receipt.data.amount], [1, '10001', '8.80']);
    const payment = await b.c.post('/transfer/createPayment', { amount: '3', userId: b.userId });
    assert.deepEqual([payment.data.qrcodeType, payment.data.paymentId], [2, '10002']);
    for (const amount of ['abc', '', '0', '-1']) {
      assert.equal((await a.c.post('/transfer/createReceipt', { amount, userId: a.userId })).code, 0, amount);
    }
    const wrong = await b.c.post('/transfer/postPayment', { amount: '8.80', destId: '10001', payPwd: md5('111111'), userId: b.userId });
    assert.deepEqual([wrong.code, wrong.data.info], ['-1', '支付密码错误']);
    const paid = await b.c.post('/transfer/postPayment', { amount: '8.80', destId: '10001', payPwd: md5('654321'), userId: b.userId });
    assert.equal(paid.code, '1', JSON.stringify(paid));
    assert.equal((await a.c.post('/wallet/getBalance', {})).data, '58.80');
    assert.equal((await b.c.post('/wallet/getBalance', {})).data, '1.20');
    const notice = (await pending(10001)).find((m) => m.messageType === '39');
    assert.deepEqual([notice.fromId, notice.content], ['10002', '8.80']);
    // A payment that names the receipt code must match it, and the notice names the code.
    for (const [amount, destId] of [['8.81', '10001'], ['8.80', '10003']]) {
      const refused = await b.c.post('/transfer/postPayment', { amount, destId, payPwd: md5('654321'), userId: b.userId, codeId: receipt.data.id });
      assert.deepEqual([refused.code, refused.data.info], ['-1', '收款码无效'], `${amount} to ${destId}`);
    }
    await control(server.base, 'POST', 'state', { change: { 10002: '20' } });
    const byCode = await b.c.post('/transfer/postPayment', { amount: '8.8', destId: '10001', payPwd: md5('654321'), userId: b.userId, codeId: receipt.data.id });
    assert.equal(byCode.code, '1', JSON.stringify(byCode));
    const named = (await pending(10001)).filter((m) => m.messageType === '39').map((m) => m.codeId);
    assert.deepEqual(named, [undefined, receipt.data.id]);
    await control(server.base, 'POST', 'state', { change: { 10002: '1.20' } });
    const short = await b.c.post('/transfer/postPayment', { amount: '5', destId: '10001', payPwd: md5('654321'), userId: b.userId });
    assert.deepEqual([short.code, short.data.info], ['-1', '余额不足']);
  });

  function group(a, fields = {}) {
    return a.c.post('/chat/sendUTRedPacket', {
      money: '1', num: '3', pay_password: '123456', content: '群红包', lytoken: a.lyToken, userId: a.userId,
      destType: '2', destId: '20001', redPacketType: '1', sendPacketType: '1', ...fields,
    });
  }

  it('splits group packets into shares that add up, each taken once by a member only', async () => {
    const a = await signedIn('13800000001');
    const takers = [await signedIn('13800000002'), await signedIn('13800000003')];
    const stranger = await signedIn('13800000004');
    // [coin, kind, money, num, total in hundredths]
    const cases = [['1', '1', '1', '2', 100], ['1', '2', '0.5', '2', 100], ['2', '1', '0.02', '2', 2], ['2', '2', '1', '2', 200], ['1', '1', '9.99', '1', 999]];
    for (const [coin, kind, money, num, total] of cases) {
      const label = `${coin}/${kind}/${money}x${num}`;
      const before = await coins(a);
      const sent = await group(a, { sendPacketType: coin, redPacketType: kind, money, num });
      assert.equal(sent.code, 1, `${label} ${JSON.stringify(sent)}`);
      const after = await coins(a);
      const field = coin === '1' ? 'balance' : 'balance_tb';
      assert.equal(Math.round((before[field] - after[field]) * 100), total, label);
      const id = sent.data.lypacketId;
      assert.equal((await stranger.c.post('/chat/openUTRedPacket', { lyredPacketId: id, lytoken: stranger.lyToken })).code, 0, label);
      let taken = 0;
      for (const t of takers.slice(0, Number(num))) {
        const opened = await t.c.post('/chat/openUTRedPacket', { lyredPacketId: id, lytoken: t.lyToken });
        assert.equal(opened.code, 1, `${label} ${JSON.stringify(opened)}`);
        const share = Math.round(Number(opened.data.data.amount) * 100);
        assert.ok(share >= 1, label);
        if (kind === '2') assert.equal(share, total / Number(num), label);
        taken += share;
        assert.equal((await t.c.post('/chat/openUTRedPacket', { lyredPacketId: id, lytoken: t.lyToken })).code, 0, label);
      }
      assert.equal(taken, total, label);
    }
    // A share below 0.01 is refused before anything moves.
    const tooSmall = await group(a, { money: '0.02', num: '3' });
    assert.equal(tooSmall.message, '单个红包金额不能少于0.01');
  });

  it('does a keyed packet or payment once: a repeat, also a concurrent one, gets the first reply', async () => {
    await control(server.base, 'POST', 'state', { change: { 10001: '0', 10002: '10' } });
    const a = await signedIn('13800000001');
    const b = await signedIn('13800000002');
    const [first, second] = await Promise.all([group(a, { idempotencyKey: 'k-1' }), group(a, { idempotencyKey: 'k-1' })]);
    assert.equal(first.code, 1);
    assert.deepEqual(second, first);
    assert.deepEqual(await group(a, { idempotencyKey: 'k-1' }), first);
    assert.equal((await coins(a)).balance, 99);
    const other = await group(a, { idempotencyKey: 'k-2' });
    assert.notEqual(other.data.lypacketId, first.data.lypacketId);
    assert.equal((await coins(a)).balance, 98);
    // Another user's key of the same text is his own.
    await control(server.base, 'POST', 'state', { coins: { 10002: { ub: 5 } } });
    const theirs = await b.c.post('/chat/sendUTRedPacket', {
      money: '1', num: '1', pay_password: '654321', content: '', lytoken: b.lyToken, userId: b.userId,
      destType: '2', destId: '20001', redPacketType: '1', sendPacketType: '1', idempotencyKey: 'k-1',
    });
    assert.equal(theirs.code, 1, JSON.stringify(theirs));
    assert.notEqual(theirs.data.lypacketId, first.data.lypacketId);

    const pay = () => b.c.post('/transfer/postPayment', { amount: '3', destId: '10001', payPwd: md5('654321'), userId: b.userId, idempotencyKey: 'p-1' });
    const paid = await Promise.all([pay(), pay()]);
    assert.equal(paid[0].code, '1');
    assert.deepEqual(paid[1], paid[0]);
    assert.deepEqual(await pay(), paid[0]);
    assert.equal((await b.c.post('/wallet/getBalance', {})).data, '7.00');
    assert.equal((await a.c.post('/wallet/getBalance', {})).data, '3.00');
    assert.equal((await pending(10001)).filter((m) => m.messageType === '39').length, 1);
    const long = await b.c.post('/transfer/postPayment', { amount: '1', destId: '10001', payPwd: md5('654321'), userId: b.userId, idempotencyKey: 'x'.repeat(65) });
    assert.notEqual(String(long.code), '1');
    assert.equal((await b.c.post('/wallet/getBalance', {})).data, '7.00');
  });

  it('expires a waiting transfer, refunds the sender and tells him with a type-21 notice', async () => {
    const a = await signedIn('13800000001');
    const b = await signedIn('13800000002');
    const made = await a.c.post('/transfer/createTransfer', { destId: '10002', amount: '8.80', msg: '饭钱', payPwd: md5('123456') });
    const id = made.data.id;
    await control(server.base, 'POST', 'state', { transfers: { [id]: { ageMs: 25 * 3600 * 1000 } } });
    const view = await b.c.post('/transfer/viewTransfer', { transId: id });
    assert.equal(view.data.status, 3);
    assert.equal((await b.c.post('/transfer/confimTransfer', { transId: id })).code, 0);
    assert.equal((await a.c.post('/wallet/getBalance', {})).data, '1000.00');
    const notice = (await pending(10001)).find((m) => m.messageType === '21');
    assert.equal(JSON.parse(notice.content).transId, id);
  });
});
