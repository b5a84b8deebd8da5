'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const crypto = require('node:crypto');
const { Client, control, connectSocket, waitForConnect, emitWithAck, waitUntil, serverHooks, signedInAs } = require('../tools/testkit');
const { cents, split } = require('../lib/api-chat');

const md5 = (t) => crypto.createHash('md5').update(t).digest('hex');

describe('red packets and transfers', () => {
  let server;
  serverHooks((started) => { server = started; });

  const signedIn = (mobile) => signedInAs(server.base, mobile);

  it('reads amounts as yuan with two decimals at most', () => {
    for (const [input, expected] of [['12.5', 1250], ['0.01', 1], ['3', 300], ['0', null], ['1.234', null], ['-1', null], ['abc', null], ['', null], [undefined, null],
      [' 1', null], ['1 ', null], ['\t1', null]]) {
      assert.equal(cents(input), expected, String(input));
    }
  });

  it('splits a lucky packet into shares of at least one cent that add up', () => {
    for (const [total, count] of [[100, 10], [10, 10], [12345, 7], [5, 1]]) {
      const shares = split(total, count, true);
      assert.equal(shares.length, count);
      assert.equal(shares.reduce((a, b) => a + b, 0), total);
      assert.ok(shares.every((s) => s >= 1), JSON.stringify(shares));
    }
  });

  it('sends a group packet that each member opens once until it is empty', async () => {
    const a = await signedIn('13800000001');
    const b = await signedIn('13800000002');
    const c = await signedIn('13800000003');
    const sent = await a.c.post('/chat/sendRedPacket', { userId: a.userId, destId: '20001', destType: '2', redPacketAmount: '1.00', redPacketCount: '2', redPacketType: '1', redPacketContent: '恭喜发财' });
    assert.equal(sent.code, 1, JSON.stringify(sent));
    const id = sent.data.redPacketId;
    const opened = await b.c.post('/chat/openRedPacket', { userId: b.userId, redPacketId: id });
    assert.equal(opened.code, 1);
    const again = await b.c.post('/chat/openRedPacket', { userId: b.userId, redPacketId: id });
    assert.deepEqual([again.code, again.message], [0, '你已经领取过该红包']);
    const last = await c.c.post('/chat/openRedPacket', { userId: c.userId, redPacketId: id });
    assert.equal(last.code, 1);
    assert.equal(Number(opened.data.amount) + Number(last.data.amount), 1);
    const history = await a.c.post('/chat/getRedPacketHistory', { userId: a.userId, redPacketId: id });
    assert.equal(history.data.grabs.length, 2);
    assert.equal(history.data.status, '1');
    // A member who was not in time finds it empty.
    const late = await (await signedIn('+12025550106')).c.post('/chat/openRedPacket', { redPacketId: id });
    assert.equal(late.message, '红包已被领完');
    // An outsider does not see it at all.
    const outsider = await (await signedIn('13800000004')).c.post('/chat/getRedPacketHistory', { redPacketId: id });
    assert.equal(outsider.code, 0);
  });

  for (const [what, form, message] of [
    ['to a stranger', { destId: '10005', destType: '1', redPacketCount: '1' }, '不能给对方发红包'],
    ['to a group I am not in', { destId: '99999', destType: '2', redPacketCount: '1' }, '不能给对方发红包'],
    ['with two packets to one friend', { destId: '10002', destType: '1', redPacketCount: '2' }, '红包个数不正确'],
    ['with a bad amount', { destId: '10002', destType: '1', redPacketCount: '1', redPacketAmount: '1e3' }, '红包金额不正确'],
    ['beyond the balance', { destId: '10002', destType: '1', redPacketCount: '1', redPacketAmount: '1000.01' }, '余额不足'],
  ]) {
    it(`refuses a red packet ${what}`, async () => {
      const a = await signedIn('13800000001');
      const r = await a.c.post('/chat/sendRedPacket', { redPacketAmount: '1', redPacketType: '1', ...form });
      assert.deepEqual([r.code, r.message], [0, message]);
    });
  }

  it('transfers money that only the receiver confirms, once', async () => {
    await control(server.base, 'POST', 'state', { users: { 10001: { payPassword: md5('123456') } } });
    const a = await signedIn('13800000001');
    const b = await signedIn('13800000002');
    const wrong = await a.c.post('/transfer/createTransfer', { destId: '10002', amount: '5', payPwd: md5('654321'), userId: a.userId });
    assert.deepEqual([wrong.code, wrong.message], [0, '支付密码错误']);
    const made = await a.c.post('/transfer/createTransfer', { destId: '10002', amount: '5.20', msg: '午饭', payPwd: md5('123456'), userId: a.userId });
    assert.equal(made.code, 1, JSON.stringify(made));
    assert.deepEqual([made.data.amount, made.data.msg, made.data.status, made.data.userId], ['5.20', '午饭', 1, '10001']);
    assert.match(made.data.sendTime, /^\d+$/);
    const id = made.data.id;
    const bySender = await a.c.post('/transfer/confimTransfer', { transId: id, userId: a.userId });
    assert.equal(bySender.code, 0);
    const view = await b.c.post('/transfer/viewTransfer', { transId: id, userId: b.userId });
    assert.equal(view.data.status, 1);
    const confirmed = await b.c.post('/transfer/confimTransfer', { transId: id, userId: b.userId });
    assert.equal(confirmed.data.status, 2);
    const twice = await b.c.post('/transfer/confimTransfer', { transId: id, userId: b.userId });
    assert.deepEqual([twice.code, twice.message], [0, '已经收款']);
    const other = await (await signedIn('13800000003')).c.post('/transfer/viewTransfer', { transId: id });
    assert.equal(other.code, 0);
  });

  it('runs a red packet or a transfer once per idempotency key', async () => {
    await control(server.base, 'POST', 'state', { users: { 10001: { payPassword: md5('123456') } }, change: { 10001: '100' } });
    const a = await signedIn('13800000001');
    const balance = async () => (await a.c.post('/wallet/getBalance', {})).data;
    const packet = () => a.c.post('/chat/sendRedPacket', {
      userId: a.userId, destId: '10002', destType: '1', redPacketAmount: '10', redPacketCount: '1', redPacketType: '1', idempotencyKey: 'rp-1',
    });
    const sent = await Promise.all([packet(), packet()]);
    assert.equal(sent[0].code, 1, JSON.stringify(sent[0]));
    assert.deepEqual(sent[1], sent[0]);
    assert.deepEqual(await packet(), sent[0]);
    assert.equal(await balance(), '90.00');
    const transfer = (key) => a.c.post('/transfer/createTransfer', { destId: '10002', amount: '5', payPwd: md5('123456'), userId: a.userId, idempotencyKey: key });
    const made = await Promise.all([transfer('t-1'), transfer('t-1')]);
    assert.equal(made[0].code, 1, JSON.stringify(made[0]));
    assert.equal(made[1].data.id, made[0].data.id);
    assert.equal(await balance(), '85.00');
    assert.notEqual((await transfer('t-2')).data.id, made[0].data.id);
    assert.equal(await balance(), '80.00');
    // An overlong key is refused and moves nothing.
    assert.notEqual(String((await transfer('x'.repeat(65))).code), '1');
    assert.equal(await balance(), '80.00');
  });

  it('refuses a transfer without a pay password, to a non-friend, or for another user', async () => {
    const a = await signedIn('13800000001');
    assert.equal((await a.c.post('/transfer/createTransfer', { destId: '10002', amount: '1', payPwd: md5('x') })).message, '请先设置支付密码');
    assert.equal((await a.c.post('/transfer/createTransfer', { destId: '10005', amount: '1', payPwd: md5('x') })).message, '只能向好友转账');
    assert.equal((await a.c.post('/transfer/createTransfer', { destId: '10002', amount: '1', userId: '10002' })).message, '用户不匹配');
    assert.equal((await new Client(server.base).post('/transfer/viewTransfer', { transId: 'x' })).code, '5');
  });

  it('relays call signalling to the one peer and keeps offers out of the history', async () => {
    const a = new Client(server.base);
    const la = await a.login('13800000001');
    const lb = await new Client(server.base).login('13800000002');
    const sa = connectSocket(`http://127.0.0.1:${server.ports.socket}`, la.token);
    const sb = connectSocket(`http://127.0.0.1:${server.ports.socket}`, lb.token);
    await Promise.all([waitForConnect(sa), waitForConnect(sb)]);
    const base = { fromId: 10001, destId: '10002', fromType: '1', devType: '2', sendTime: String(Date.now()) };
    for (const [type, content] of [['42', '1'], ['47', JSON.stringify({ type: 'offer', sdp: 'v=0' })], ['43', '2']]) {
      const ack = await emitWithAck(sa, 'chat', { ...base, messageType: type, content, msgId: `CALL-${type}` });
      assert.ok(ack, `ack of ${type}`);
    }
    assert.ok(await waitUntil(() => sb.received.length >= 3));
    assert.deepEqual(sb.received.map((m) => m.messageType), ['42', '47', '43']);
    const group = await emitWithAck(sa, 'chat', { ...base, fromType: '2', destId: '20001', messageType: '42', content: '1', msgId: 'CALL-G' }, 500);
    assert.equal(group, null);
    const history = await a.post('/chat/getMsgHistory', { destId: '10002', destType: '1' });
    assert.deepEqual(history.data.map((m) => m.messageType), ['42', '43']);
    sa.close();
    sb.close();
  });
});
