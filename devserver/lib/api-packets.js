'use strict';

const crypto = require('node:crypto');
const { verifyPassword } = require('./passwords');
const { newUuid, nowMs, text, idValue } = require('./util');
const { coinWallet, changeCoins } = require('./api-wallet');
const { cents, split, changeBalance, creditChange, EXPIRY_MS } = require('./api-chat');
const { changeWallet } = require('./api-change');
const { once } = require('./idempotent');

// Coin red packets (U币 "1", 通币 "2") sent with the pay password, their status and opening; the
// change balance; payment and receipt codes and the payment that settles them.
//
// Packets live in state.data.coinPackets[lypacketId] with amounts in hundredths of a coin; a group
// packet is posted into the group as a type-17 message carrying the group content. A packet nobody
// emptied within a day returns what is left to its sender when it is next looked at.
const MAX_AMOUNT = 20000 * 100;
const MAX_SHARES = 100;
const MAX_TEXT = 200;
// Coin record source codes of the wallet: 5 a packet sent, 6 a packet received, 11 a refund.
const SOURCE_SENT = 5;
const SOURCE_RECEIVED = 6;
const SOURCE_REFUND = 11;

const md5 = (t) => crypto.createHash('md5').update(t, 'utf8').digest('hex');
const hundredths = (coins) => Math.round(Number(coins) * 100);
const coinText = (h) => String(Number((h / 100).toFixed(2)));

function pad2(n) {
  return String(n).padStart(2, '0');
}

function dateline(ms) {
  const d = new Date(ms);
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())} ${pad2(d.getHours())}:${pad2(d.getMinutes())}:${pad2(d.getSeconds())}`;
}

function createPacketsApi({ state, realtime, ctx, log, ok, fail, requireUser }) {
  const packets = () => (state.data.coinPackets ??= {});
  const codes = () => (state.data.payCodes ??= {});

  // The caller: the session of the lytoken when one is sent, else the session cookie.
  function caller(req, fields) {
    const token = text(fields.lytoken) || text(fields.lyToken);
    if (token) {
      const session = state.sessionByLyToken(token);
      const user = session ? state.user(session.userId) : null;
      if (!user) return { refusal: fail('5', '请重新登录') };
      if (fields.userId !== undefined && text(fields.userId) !== String(user.id)) return { refusal: fail(0, '用户不匹配') };
      return { user };
    }
    return { user: requireUser(req, fields) };
  }

  // The pay password arrives as the six digits (red packets) or their MD5 (payments).
  async function payPasswordRefusal(user, value, plain) {
    if (!user.payPwdHash) return fail(0, '请先设置支付密码');
    const t = text(value);
    const digest = plain ? (/^\d{6}$/.test(t) ? md5(t) : null) : (/^[0-9a-f]{32}$/.test(t) ? t : null);
    if (!digest || !(await verifyPassword(digest, user.payPwdHash))) return fail(0, '支付密码错误');
    return null;
  }

  function mayOpen(p, userId) {
    if (p.destType === '1') return p.destId === String(userId);
    return !!state.membership(p.destId, userId);
  }

  function expire(p) {
    if (p.status !== 'open' || nowMs() - p.createTime < EXPIRY_MS) return;
    const left = p.shares.slice(p.grabs.length).reduce((a, b) => a + b, 0);
    p.status = 'expired';
    if (left > 0) changeCoins(state, p.fromId, p.coin, left / 100, SOURCE_REFUND);
    state.changed();
  }

  function grabView(p, g) {
    const u = state.user(g.userId);
    const amount = coinText(g.amount);
    return {
      userId: String(g.userId), account: text(u?.name), name: text(u?.name), headUrl: text(u?.headUrl),
      dateline: dateline(g.time), createTime: String(g.time), amount,
      ubnum: p.coin === '1' ? amount : '0', tbnum: p.coin === '2' ? amount : '0',
    };
  }

  function groupContent(p) {
    return {
      lyRedPacketId: p.id, sendPacketType: Number(p.coin), msg: p.content, redPacketId: p.id,
      destId: p.destId, userId: String(p.fromId), destType: '2', redPacketCount: String(p.shares.length),
      redPacketType: p.type, redPacketAmount: p.amountText,
    };
  }

  function postIntoGroup(p) {
    const group = state.group(p.destId);
    const now = String(nowMs());
    const message = {
      msgId: newUuid(), messageType: '17', fromType: '2', fromId: String(p.fromId), destId: String(p.destId),
      devType: '0', content: JSON.stringify(groupContent(p)), sendTime: now, receiveTime: now, version: '-1',
      fromName: text(state.user(p.fromId)?.name),
    };
    for (const m of group?.members ?? []) realtime.deliver(Number(m.userId), message);
  }

  // The sender hears of each grab as a type-19 notice from the grabber: one-to-one in the
  // friends' conversation, in a group in the group's (a sender's own grab included).
  function grabNotice(p, grabberId) {
    const now = String(nowMs());
    const group = p.destType === '2';
    realtime.deliver(Number(p.fromId), {
      msgId: newUuid(), messageType: '19', fromType: group ? '2' : '1', fromId: String(grabberId),
      destId: group ? String(p.destId) : String(p.fromId), devType: '0',
      content: JSON.stringify({ lyRedPacketId: p.id, sendPacketType: Number(p.coin) }),
      sendTime: now, receiveTime: now, version: '-1',
    });
  }

  function paymentNotice(type, fromId, toId, content, codeId) {
    const now = String(nowMs());
    realtime.deliver(toId, {
      msgId: newUuid(), messageType: String(type), fromType: '1', fromId: String(fromId), destId: String(toId),
      devType: '0', content, sendTime: now, receiveTime: now, version: '-1', ...(codeId ? { codeId } : {}),
    });
  }

  function createCode(kind) {
    return async ({ req, fields }) => {
      const { user, refusal } = caller(req, fields);
      if (refusal) return refusal;
      const amount = cents(fields.amount);
      if (amount === null || amount > MAX_AMOUNT) return fail(0, '金额不正确');
      const id = newUuid();
      const party = kind === 'payment'
        ? { qrcodeType: 2, paymentId: String(user.id), paymentName: text(user.name), paymentHeadUrl: text(user.headUrl) }
        : { qrcodeType: 1, receiptId: String(user.id), receiptName: text(user.name), receiptHeadUrl: text(user.headUrl) };
      codes()[id] = { id, kind, userId: user.id, amount, createTime: nowMs() };
      state.changed();
      return ok({ id, amount: (amount / 100).toFixed(2), ...party });
    };
  }

  const api = {
    async '/chat/sendUTRedPacket'({ req, fields }) {
      const { user, refusal } = caller(req, fields);
      if (refusal) return refusal;
      const destType = text(fields.destType);
      const destId = idValue(fields.destId);
      const coin = text(fields.sendPacketType);
      const type = text(fields.redPacketType) || '2';
      const amount = cents(fields.money);
      const count = Number(text(fields.num));
      if (destId === null || (destType !== '1' && destType !== '2') || (coin !== '1' && coin !== '2')) return fail(0, '参数错误');
      if (destType === '1' ? !state.isFriend(user.id, destId) : !state.membership(destId, user.id)) return fail(0, '不能给对方发红包');
      if (!Number.isInteger(count) || count < 1 || count > MAX_SHARES || (destType === '1' && count !== 1)) return fail(0, '红包个数不正确');
      if (type !== '1' && type !== '2') return fail(0, '红包类型不正确');
      if (amount === null || amount > MAX_AMOUNT) return fail(0, '红包金额不正确');
      const pwd = await payPasswordRefusal(user, fields.pay_password, true);
      if (pwd) return pwd;
      // A normal group packet gives each member the amount typed; a lucky one splits the total.
      const sum = type === '2' ? amount * count : amount;
      if (sum < count) return fail(0, '单个红包金额不能少于0.01');
      const wallet = coinWallet(state, user.id);
      if (sum > hundredths(coin === '1' ? wallet.ub : wallet.tb)) return fail(0, '余额不足');
      changeCoins(state, user.id, coin, -sum / 100, SOURCE_SENT);
      const id = String((state.data.nextCoinPacket = (state.data.nextCoinPacket ?? 1000) + 1));
      const p = {
        id, fromId: user.id, destType, destId: String(destId), type, coin, amountText: text(fields.money),
        content: text(fields.content).slice(0, MAX_TEXT), createTime: nowMs(), status: 'open', grabs: [],
        shares: type === '2' ? Array(count).fill(sum / count) : split(sum, count, true),
      };
      packets()[id] = p;
      state.changed();
      log(`coin packet ${id} from ${user.id} to ${destType}/${destId}: ${coinText(sum)} of ${coin} in ${count}`);
      if (destType === '2') postIntoGroup(p);
      return ok({ lypacketId: id });
    },

    // data.code: 1 the caller can open it; -999 the caller took a share (or sent this one-to-one
    // packet); -997 every share is gone; -998 it expired. data.data.packetInfo: the grabs.
    async '/chat/getRedPacketStatus'({ req, fields }) {
      const { user, refusal } = caller(req, fields);
      if (refusal) return refusal;
      const p = packets()[text(fields.lyRedPacketId)];
      if (!p || (p.fromId !== user.id && !mayOpen(p, user.id))) return fail(0, '红包不存在');
      expire(p);
      let code = 1;
      if (p.grabs.some((g) => g.userId === user.id) || (p.destType === '1' && p.fromId === user.id)) code = -999;
      else if (p.grabs.length >= p.shares.length) code = -997;
      else if (p.status === 'expired') code = -998;
      return ok({ code, data: { packetInfo: p.grabs.map((g) => grabView(p, g)) } });
    },

    async '/chat/openUTRedPacket'({ req, fields }) {
      const { user, refusal } = caller(req, fields);
      if (refusal) return refusal;
      const p = packets()[text(fields.lyredPacketId)];
      if (!p || !mayOpen(p, user.id)) return fail(0, '红包不存在');
      expire(p);
      if (p.grabs.some((g) => g.userId === user.id)) return fail(0, '你已经领取过该红包');
      if (p.status === 'expired') return fail(0, '红包已过期');
      if (p.grabs.length >= p.shares.length) return fail(0, '红包已被领完');
      const amount = p.shares[p.grabs.length];
      const grab = { userId: user.id, amount, time: nowMs() };
      p.grabs.push(grab);
      if (p.grabs.length === p.shares.length) p.status = 'empty';
      changeCoins(state, user.id, p.coin, amount / 100, SOURCE_RECEIVED);
      state.changed();
      grabNotice(p, user.id);
      return ok({ data: grabView(p, grab) });
    },

    // "/wallet/getBalance" is the change wallet's (api-change.js): the same one balance.

    '/transfer/createPayment': createCode('payment'),
    '/transfer/createReceipt': createCode('receipt'),

    // The payer pays the receiver from his change; the receiver gets a type-39 notice (with "codeId"
    // when the payment named a receipt code). Replies carry
    // "code" as text, "-1" with data.info for a refusal.
    async '/transfer/postPayment'({ req, fields }) {
      const refused = (info) => ({ code: '-1', data: { info }, message: info });
      const { user, refusal } = caller(req, fields);
      if (refusal) return refusal;
      const destId = idValue(fields.destId);
      const amount = cents(fields.amount);
      if (destId === null || destId === user.id || !state.user(destId)) return refused('收款人不存在');
      if (amount === null || amount > MAX_AMOUNT) return refused('金额不正确');
      // A payment of a scanned receipt code names it ("codeId"): the code must be the receiver's and
      // for this amount, and his notice names it too.
      const codeId = text(fields.codeId);
      if (codeId) {
        const code = codes()[codeId];
        if (!code || code.kind !== 'receipt' || code.userId !== destId || code.amount !== amount) return refused('收款码无效');
      }
      const pwd = await payPasswordRefusal(user, fields.payPwd, false);
      if (pwd) return refused(pwd.message);
      if (amount > changeBalance(state, user.id)) return refused('余额不足');
      if (!creditChange(state, user.id, -amount, 5)) return refused('余额不足');
      creditChange(state, destId, amount, 6);
      log(`payment from ${user.id} to ${destId}: ${(amount / 100).toFixed(2)}`);
      paymentNotice(39, user.id, destId, (amount / 100).toFixed(2), codeId);
      return { code: '1', data: { info: '付款成功', amount: (amount / 100).toFixed(2) }, message: 'success' };
    },
  };

  for (const path of ['/chat/sendUTRedPacket', '/transfer/postPayment']) {
    const run = api[path];
    api[path] = async (args) => {
      const { user, refusal } = caller(args.req, args.fields);
      if (refusal) return refusal;
      return once(state, fail, path, user, args.fields, () => run(args));
    };
  }
  return api;
}

// Control of the money state for tests: {coins: {userId: {ub, tb}}, change: {userId: yuan},
// transfers: {id: {ageMs}}, coinPackets: {id: {ageMs}}}.
function applyMoneyState(state, body) {
  for (const [id, c] of Object.entries(body.coins ?? {})) {
    const wallet = coinWallet(state, id);
    if (c.ub !== undefined) wallet.ub = Number(c.ub);
    if (c.tb !== undefined) wallet.tb = Number(c.tb);
  }
  for (const [id, yuan] of Object.entries(body.change ?? {})) {
    require('./api-change').changeWallet(state, id).cents = Math.round(Number(yuan) * 100);
  }
  for (const [id, t] of Object.entries(body.transfers ?? {})) {
    const transfer = state.data.transfers?.[id];
    if (transfer && t.ageMs !== undefined) transfer.createTime = nowMs() - Number(t.ageMs);
  }
  for (const [id, t] of Object.entries(body.coinPackets ?? {})) {
    const p = state.data.coinPackets?.[id];
    if (p && t.ageMs !== undefined) p.createTime = nowMs() - Number(t.ageMs);
  }
}

module.exports = { createPacketsApi, applyMoneyState };
