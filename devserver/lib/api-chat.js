'use strict';

const { verifyPassword } = require('./passwords');
const { changeWallet, moveChange } = require('./api-change');
const { newUuid, nowMs, text, intValue, idValue } = require('./util');
const { once } = require('./idempotent');

// Red packets and money transfers between users, over a change balance per user.
//
// Amounts are yuan with at most two decimals ("12.5", "0.01"); the server keeps cents. Every demo
// user starts with 1000.00 in change. The pay password is kept as the client sends it (the MD5 text
// of what the user typed); a user without one cannot pay. Red packets and transfers that nobody
// took within a day go back to the sender when they are next looked at.
const EXPIRY_MS = 24 * 60 * 60 * 1000;
const MAX_AMOUNT_CENTS = 20000 * 100;
const MAX_PACKETS = 100;
const MAX_TEXT = 200;

// A plain positive amount of yuan with at most two decimals, in cents; null otherwise. Nothing
// around the digits is taken away: " 1" is no amount.
function cents(value) {
  const t = text(value);
  if (!/^\d{1,9}(\.\d{1,2})?$/.test(t)) return null;
  const [whole, fraction = ''] = t.split('.');
  const c = Number(whole) * 100 + Number(fraction.padEnd(2, '0'));
  return c > 0 ? c : null;
}

function yuan(c) {
  return (c / 100).toFixed(2);
}

// Splits a total into count shares of at least one cent: equal shares (the last one takes the
// rest), or random ones for a lucky packet.
function split(total, count, lucky, random = Math.random) {
  const shares = [];
  let left = total;
  for (let i = count; i > 0; i--) {
    if (i === 1) { shares.push(left); break; }
    let share;
    if (lucky) {
      const max = Math.floor((left / i) * 2);
      share = Math.max(1, Math.min(left - (i - 1), Math.floor(random() * max) + 1));
    } else {
      share = Math.floor(total / count);
    }
    shares.push(share);
    left -= share;
  }
  return shares;
}

// The change balance is the change wallet's (one record for every module); required lazily.
function changeBalance(state, userId) {
  return require('./api-change').changeWallet(state, userId).cents;
}

// Moves amount cents (negative to take) as a movement of the kind; false when it would go below zero.
function creditChange(state, userId, amount, moneyType = amount > 0 ? 6 : 5) {
  return require('./api-change').moveChange(state, userId, amount, moneyType);
}

function createChatApi({ state, realtime, ctx, log, ok, fail, requireUser }) {
  const data = () => state.data;
  const packets = () => (data().redPackets ??= {});
  const transfers = () => (data().transfers ??= {});
  const balance = (userId) => changeBalance(state, userId);
  const credit = (userId, amount, moneyType) => creditChange(state, userId, amount, moneyType);

  async function checkPayPassword(user, payPwd) {
    if (!user.payPwdHash) return fail(0, '请先设置支付密码');
    if (!(await verifyPassword(text(payPwd), user.payPwdHash))) return fail(0, '支付密码错误');
    return null;
  }

  function packetView(p) {
    return {
      redPacketId: p.id, fromId: String(p.fromId), destId: String(p.destId), destType: p.destType,
      redPacketType: p.type, redPacketAmount: yuan(p.total), redPacketCount: String(p.shares.length),
      redPacketContent: p.content, createTime: String(p.createTime), status: p.status,
      takenCount: String(p.grabs.length),
      grabs: p.grabs.map((g) => ({ userId: String(g.userId), name: text(state.user(g.userId)?.name), amount: yuan(g.amount), time: String(g.time) })),
    };
  }

  function mayOpen(p, userId) {
    if (p.destType === '1') return p.destId === userId;
    return !!state.membership(p.destId, userId);
  }

  // A packet whose day is over returns what is left to its sender.
  function expire(p) {
    if (p.status !== '0' || nowMs() - p.createTime < EXPIRY_MS) return;
    const left = p.shares.slice(p.grabs.length).reduce((a, b) => a + b, 0);
    p.status = '2';
    if (left > 0) credit(p.fromId, left, 7);
    state.changed();
  }

  // Status 1 waiting, 2 accepted, 3 expired and refunded; times in milliseconds.
  function transferView(t) {
    return {
      id: t.id, userId: String(t.fromId), destId: String(t.destId), amount: yuan(t.amount), msg: t.msg,
      status: Number(t.status), sendTime: String(t.createTime), confirmTime: t.confirmTime ? String(t.confirmTime) : '',
    };
  }

  // A transfer nobody accepted within a day goes back to its sender, who gets a type-21 notice.
  function expireTransfer(t) {
    if (t.status !== '1' || nowMs() - t.createTime < EXPIRY_MS) return;
    t.status = '3';
    credit(t.fromId, t.amount, 8);
    const now = String(nowMs());
    realtime.deliver(t.fromId, {
      msgId: newUuid(), messageType: '21', fromType: '1', fromId: String(t.destId), destId: String(t.fromId), devType: '0',
      content: JSON.stringify({ transId: t.id, msg: t.msg, amount: yuan(t.amount) }),
      sendTime: now, receiveTime: now, version: '-1',
    });
  }

  const api = {
    async '/chat/sendRedPacket'({ req, fields }) {
      const user = requireUser(req, fields);
      const destType = text(fields.destType);
      const destId = idValue(fields.destId);
      const total = cents(fields.redPacketAmount);
      const count = intValue(fields.redPacketCount);
      const type = text(fields.redPacketType) || '1';
      const content = text(fields.redPacketContent).slice(0, MAX_TEXT);
      if (destId === null || (destType !== '1' && destType !== '2')) return fail(0, '参数错误');
      if (destType === '1' ? !state.isFriend(user.id, destId) : !state.membership(destId, user.id)) return fail(0, '不能给对方发红包');
      if (!Number.isInteger(count) || count < 1 || count > MAX_PACKETS || (destType === '1' && count !== 1)) return fail(0, '红包个数不正确');
      if (total === null || total > MAX_AMOUNT_CENTS) return fail(0, '红包金额不正确');
      if (type !== '1' && type !== '2') return fail(0, '红包类型不正确');
      // A normal group packet gives every member the amount typed; a lucky one splits the total.
      const sum = destType === '2' && type === '2' ? total * count : total;
      if (sum < count) return fail(0, '单个红包金额不能少于0.01元');
      if (sum > balance(user.id)) return fail(0, '余额不足');
      credit(user.id, -sum, 3);
      const packet = {
        id: newUuid(), fromId: user.id, destId, destType, type, content, total: sum, createTime: nowMs(), status: '0',
        shares: type === '2' ? Array(count).fill(sum / count) : split(sum, count, true), grabs: [],
      };
      packets()[packet.id] = packet;
      state.changed();
      log(`red packet ${packet.id} from ${user.id} to ${destType}/${destId}: ${yuan(sum)} in ${count}`);
      return ok(packetView(packet));
    },

    async '/chat/openRedPacket'({ req, fields }) {
      const user = requireUser(req, fields);
      const p = packets()[text(fields.redPacketId)];
      if (!p || !mayOpen(p, user.id)) return fail(0, '红包不存在');
      expire(p);
      if (p.grabs.some((g) => g.userId === user.id)) return fail(0, '你已经领取过该红包', packetView(p));
      if (p.status === '2') return fail(0, '红包已过期', packetView(p));
      if (p.grabs.length >= p.shares.length) return fail(0, '红包已被领完', packetView(p));
      const amount = p.shares[p.grabs.length];
      p.grabs.push({ userId: user.id, amount, time: nowMs() });
      credit(user.id, amount, 4);
      if (p.grabs.length === p.shares.length) {
        p.status = '1';
        // The sender learns that the last share went (24), with the time it took.
        const notice = {
          msgId: newUuid(), messageType: '24', fromType: p.destType, fromId: user.id, destId: String(p.destId), devType: '0',
          content: JSON.stringify({ redPacketId: p.id, msg: String(nowMs() - p.createTime) }),
          sendTime: String(nowMs()), receiveTime: String(nowMs()), version: '-1',
        };
        if (p.fromId !== user.id) realtime.deliver(p.fromId, notice);
      }
      state.changed();
      return ok({ ...packetView(p), amount: yuan(amount) });
    },

    async '/chat/getRedPacketHistory'({ req, fields }) {
      const user = requireUser(req, fields);
      const p = packets()[text(fields.redPacketId)];
      if (!p || (p.fromId !== user.id && !mayOpen(p, user.id))) return fail(0, '红包不存在');
      expire(p);
      return ok(packetView(p));
    },

    async '/transfer/createTransfer'({ req, fields }) {
      const user = requireUser(req, fields);
      const destId = idValue(fields.destId);
      const amount = cents(fields.amount);
      if (destId === null || destId === user.id || !state.isFriend(user.id, destId)) return fail(0, '只能向好友转账');
      if (amount === null || amount > MAX_AMOUNT_CENTS) return fail(0, '转账金额不正确');
      const refused = await checkPayPassword(user, fields.payPwd);
      if (refused) return refused;
      if (amount > balance(user.id)) return fail(0, '余额不足');
      credit(user.id, -amount, 5);
      const t = { id: newUuid(), fromId: user.id, destId, amount, msg: text(fields.msg).slice(0, MAX_TEXT), status: '1', createTime: nowMs(), confirmTime: 0 };
      transfers()[t.id] = t;
      state.changed();
      log(`transfer ${t.id} from ${user.id} to ${destId}: ${yuan(amount)}`);
      return ok(transferView(t));
    },

    async '/transfer/viewTransfer'({ req, fields }) {
      const user = requireUser(req, fields);
      const t = transfers()[text(fields.transId)];
      if (!t || (t.fromId !== user.id && t.destId !== user.id)) return fail(0, '转账不存在');
      expireTransfer(t);
      return ok(transferView(t));
    },

    async '/transfer/confimTransfer'({ req, fields }) {
      const user = requireUser(req, fields);
      const t = transfers()[text(fields.transId)];
      if (!t || (t.fromId !== user.id && t.destId !== user.id)) return fail(0, '转账不存在');
      if (t.destId !== user.id) return fail(0, '只有收款人可以确认收款');
      expireTransfer(t);
      if (t.status === '2') return fail(0, '已经收款', transferView(t));
      if (t.status === '3') return fail(0, '转账已过期，款项已退回', transferView(t));
      t.status = '2';
      t.confirmTime = nowMs();
      credit(user.id, t.amount, 6);
      return ok(transferView(t));
    },
  };

  // Both move money: a repeated key gets the first reply (see idempotent.js).
  for (const path of ['/chat/sendRedPacket', '/transfer/createTransfer']) {
    const run = api[path];
    api[path] = async (args) => once(state, fail, path, requireUser(args.req, args.fields), args.fields, () => run(args));
  }
  return api;
}

module.exports = { createChatApi, cents, split, changeBalance, creditChange, EXPIRY_MS };
