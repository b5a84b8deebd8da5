'use strict';

const crypto = require('node:crypto');
const { nowMs, text, randomHex, newUuid } = require('./util');
const { parseMobile } = require('./phone');
const { encodePng } = require('./avatars');

// The change wallet (零钱, yuan): balance, movements, the top-up order, the withdrawal, the
// real-name submission and the partner payment calls of the top-up.
//
// Balances live in state.data.changeWallets[userId] = {cents, records: [{moneyType, moneyDirect,
// cents, content, time}]}, oldest first. Every module that moves change money (withdrawals here,
// red packets and transfers elsewhere) goes through moveChange(), so the balance stays one record.
// Movement kinds: 1 top-up, 2 withdrawal, 3 red packet sent, 4 red packet received, 5 transfer
// sent, 6 transfer received, 7 red packet refunded, 8 transfer refunded.

// Development defaults, shared with the app's [wallet] settings; never logged.
// The partner key is the app's [exchange] partnerKey.
const DEV_PARTNER_UID_KEY = require('./api-people').DEV_USER_PARTNER_KEY;
const DEV_PARTNER_ACCOUNT = '7260931847516 ';
const DEV_PARTNER_PASSWORD = '604817';
const CHECKOUT_PATH = '/Checkout/api.php';

const GRANT_MS = 60 * 1000;
const MAX_RECORDS = 2000;
const MAX_CENTS = 100000000 * 100;
const DEMO_CENTS = 100000;
const KEPT_KEYS = 500;

// A plain positive amount of yuan with at most two decimals, in cents; null otherwise (" 1"
// included: nothing around the digits is taken away).
function parseAmount(value) {
  const t = text(value);
  if (!/^\d{1,9}(\.\d{1,2})?$/.test(t)) return null;
  const [whole, frac = ''] = t.split('.');
  const cents = Number(whole) * 100 + Number(frac.padEnd(2, '0'));
  return cents > 0 ? cents : null;
}

function yuan(cents) {
  return (cents / 100).toFixed(2);
}

// Demo movements: [moneyType, moneyDirect, cents, content, hours back].
const DEMO_MOVES = [
  [1, 1, 50000, '', 72], [3, 0, 2000, '', 50], [4, 1, 888, '林晓', 30], [5, 0, 10000, '王浩', 20],
  [6, 1, 5000, '王浩', 10], [7, 1, 500, '', 5],
];

function changeWallet(state, userId) {
  const wallets = (state.data.changeWallets ??= {});
  const key = String(userId);
  if (!wallets[key]) {
    const demo = state.seedName === 'demo' && state.user(userId);
    const now = nowMs();
    wallets[key] = demo
      ? {
        cents: DEMO_CENTS,
        records: DEMO_MOVES.map(([moneyType, moneyDirect, cents, content, back]) => ({
          moneyType, moneyDirect, cents, content, time: now - back * 3600 * 1000,
        })),
      }
      : { cents: 0, records: [] };
    state.changed();
  }
  return wallets[key];
}

// Moves deltaCents (negative to take) with a record of the kind; false when the balance would go
// below zero or above the ceiling, or the amount is not a whole number of cents.
function moveChange(state, userId, deltaCents, moneyType, content = '') {
  if (!Number.isSafeInteger(deltaCents) || deltaCents === 0) return false;
  const wallet = changeWallet(state, userId);
  const next = wallet.cents + deltaCents;
  if (next < 0 || next > MAX_CENTS) return false;
  wallet.cents = next;
  wallet.records.push({ moneyType, moneyDirect: deltaCents > 0 ? 1 : 0, cents: Math.abs(deltaCents), content: text(content), time: nowMs() });
  if (wallet.records.length > MAX_RECORDS) wallet.records.splice(0, wallet.records.length - MAX_RECORDS);
  state.changed();
  return true;
}

function escapeHtml(t) {
  return String(t).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));
}

// The partner's web checkout: a page naming the order; it takes no payment and credits nothing.
function checkoutPage(query) {
  const uid = text(query.get('uid')).slice(0, 64);
  const name = text(query.get('name')).slice(0, 64);
  const price = Number(query.get('price'));
  const num = Number(query.get('num'));
  const total = Number(query.get('total'));
  const valid = /^\d{1,20}$/.test(uid) && name && Number.isFinite(price) && price > 0 && Number.isInteger(num) && num > 0
    && Number.isFinite(total) && total > 0;
  const body = valid
    ? `<h1>PayPal Checkout</h1><p>Order: ${escapeHtml(name)} × ${num}</p><p>Account: ${escapeHtml(uid)}</p>`
      + `<p>Total: $${total.toFixed(2)}</p><p>This development checkout takes no payment.</p>`
    : '<h1>PayPal Checkout</h1><p>Invalid order.</p>';
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>Checkout</title></head><body>${body}</body></html>`;
}

// The partner's pay-code picture of an order: a code-like grid of 25 × 25 modules with three finder
// squares, drawn from the order number (a stand-in picture; it encodes nothing).
const PAY_CODE_PATH = '/tvdMobile/static/paycode/';
function payCodePng(name) {
  const m = /^([0-9A-Za-z]{1,64})\.png$/.exec(name);
  if (!m) return null;
  const bits = crypto.createHash('sha512').update(m[1]).digest();
  const modules = 25;
  const scale = 8;
  const quiet = 2;
  const size = (modules + 2 * quiet) * scale;
  const finder = (x, y) => {
    for (const [fx, fy] of [[0, 0], [modules - 7, 0], [0, modules - 7]]) {
      const dx = x - fx;
      const dy = y - fy;
      if (dx >= 0 && dx < 7 && dy >= 0 && dy < 7) {
        const ring = Math.max(Math.abs(dx - 3), Math.abs(dy - 3));
        return ring !== 2;
      }
    }
    return null;
  };
  return encodePng(size, size, (px, py) => {
    const x = Math.floor(px / scale) - quiet;
    const y = Math.floor(py / scale) - quiet;
    if (x < 0 || y < 0 || x >= modules || y >= modules) return [255, 255, 255];
    let dark = finder(x, y);
    if (dark === null) {
      const i = y * modules + x;
      dark = ((bits[i % bits.length] >> (i % 8)) & 1) === 1;
    }
    return dark ? [0, 0, 0] : [255, 255, 255];
  });
}

function createChangeApi({ state, log, ok, fail, requireUser, handlers, options = {} }) {
  const uidKey = options.partnerUidKey ?? DEV_PARTNER_UID_KEY;
  const account = options.partnerAccount ?? DEV_PARTNER_ACCOUNT;
  const password = options.partnerPassword ?? DEV_PARTNER_PASSWORD;
  const uidPrefix = Buffer.from(uidKey, 'utf8').toString('base64');
  const partnerTokens = new Map();
  const partner = (code, data) => ({ code, data, message: code === 0 ? 'success' : text(data) });

  // The user a partner "uid" names: the Base64 text of the key and the user id together (or the
  // Base64 key directly followed by the id); it must be the signed-in caller.
  function uidUser(req, fields) {
    const user = requireUser(req, {});
    const uid = text(fields.uid);
    const expected = [Buffer.from(uidKey + user.id, 'utf8').toString('base64'), uidPrefix + user.id];
    const matches = expected.some((e) => {
      const a = Buffer.from(uid);
      const b = Buffer.from(e);
      return a.length === b.length && crypto.timingSafeEqual(a, b);
    });
    if (!matches) return { refusal: fail(0, '用户不匹配') };
    return { user };
  }

  function grants() {
    return (state.data.payGrants ??= {});
  }

  function usedKeys(userId) {
    const all = (state.data.withdrawKeys ??= {});
    return (all[String(userId)] ??= []);
  }

  function partnerToken(fields) {
    const entry = partnerTokens.get(text(fields.token));
    return entry && entry.expires > nowMs() ? entry : null;
  }

  // A verified pay password grants one change withdrawal within a minute.
  const validate = handlers['/pay/validatePayPwd'];
  const wrapped = {};
  if (validate) {
    wrapped['/pay/validatePayPwd'] = async (request) => {
      const reply = await validate(request);
      if (reply && reply.code === 1) {
        const session = state.sessionByCookie(request.req.cookies?.JSESSIONID);
        const byToken = text(request.fields.lyToken) ? state.sessionByLyToken(request.fields.lyToken) : null;
        const userId = (byToken ?? session)?.userId;
        if (userId !== undefined) {
          grants()[String(userId)] = nowMs() + GRANT_MS;
          state.changed();
        }
      }
      return reply;
    };
  }

  return {
    ...wrapped,

    async '/wallet/getBalance'({ req, fields }) {
      const user = requireUser(req, fields);
      return ok(yuan(changeWallet(state, user.id).cents));
    },

    // Every movement, oldest first; "occurTime" in milliseconds.
    async '/wallet/getWalletHistory'({ req, fields }) {
      const user = requireUser(req, fields);
      return ok(changeWallet(state, user.id).records.map((r) => ({
        amount: yuan(r.cents), occurTime: r.time, moneyType: r.moneyType, moneyDirect: r.moneyDirect, content: r.content,
      })));
    },

    // A signed order for the payment service; an order is not a payment and credits nothing.
    async '/wallet/unionOrder'({ req, fields }) {
      const user = requireUser(req, {});
      if (text(fields.userId) !== String(user.id)) return fail(0, '用户不匹配');
      const cents = parseAmount(fields.amount);
      if (!cents) return fail(0, '金额有误');
      const tradeNo = randomHex(12).toUpperCase();
      const content = JSON.stringify({ out_trade_no: tradeNo, total_amount: yuan(cents), subject: '零钱充值' });
      const unsigned = `app_id=devserver&biz_content=${content}&charset=utf-8&method=trade.app.pay`;
      const sign = crypto.createHmac('sha256', uidKey).update(unsigned).digest('base64');
      return ok(`${unsigned}&sign=${encodeURIComponent(sign)}`);
    },

    // A withdrawal ("desc") of the signed-in caller, after his pay password was verified within the
    // last minute (used once); an idempotency key is honoured once; never below zero.
    async '/user/walletupdate'({ req, fields }) {
      const { user, refusal } = uidUser(req, fields);
      if (refusal) return refusal;
      if (text(fields.type) !== 'desc') return fail(0, '参数错误');
      const cents = parseAmount(fields.money);
      if (!cents) return fail(0, '金额有误');
      const key = text(fields.idempotencyKey);
      if (key && (key.length > 64 || usedKeys(user.id).includes(key))) return fail(0, '重复的请求');
      const granted = grants()[String(user.id)];
      delete grants()[String(user.id)];
      if (!granted || granted < nowMs()) return fail(0, '请先验证支付密码');
      if (key) {
        const keys = usedKeys(user.id);
        keys.push(key);
        if (keys.length > KEPT_KEYS) keys.splice(0, keys.length - KEPT_KEYS);
      }
      if (!moveChange(state, user.id, -cents, 2)) {
        state.changed();
        return fail(0, '余额不足');
      }
      log(`change withdrawal for user ${user.id}: ${yuan(cents)}`);
      return ok({ balance: yuan(changeWallet(state, user.id).cents) });
    },

    // Real-name submission: the SMS code of the mobile must be right; the name and number are kept
    // for review (the number only masked) and the user is marked as submitted.
    async '/chat/updateAuth'({ req, fields }) {
      const user = requireUser(req, fields);
      const parsed = parseMobile(fields.mobile);
      const name = text(fields.name).trim();
      const idNo = text(fields.idNo).trim();
      if (!parsed || !name || name.length > 64 || !idNo || idNo.length > 32) return fail(0, '参数错误');
      if (!state.useSmsCode(parsed.full, fields.validateNum)) return fail(0, '验证码错误或已过期');
      user.isAuth = '1';
      user.realName = name;
      user.idNo = `${'*'.repeat(Math.max(0, idNo.length - 4))}${idNo.slice(-4)}`;
      state.changed();
      log(`user ${user.id} submitted a real-name check`);
      return ok('提交成功');
    },

    // Partner payment calls: success code 0.
    async '/app/login'({ fields }) {
      if (text(fields.username) !== account || text(fields.password) !== password) return partner(1, '账号或密码错误');
      const token = randomHex(16);
      partnerTokens.set(token, { expires: nowMs() + 2 * 3600 * 1000 });
      return partner(0, { token });
    },

    async '/app/getAppList'({ fields }) {
      if (!partnerToken(fields)) return partner(401, '请重新登录');
      return partner(0, [{ app_id: 'devpay_app_1', name: 'VUV' }]);
    },

    async '/app/getPayCodeUrl'({ fields, req }) {
      if (!partnerToken(fields)) return partner(401, '请重新登录');
      if (text(fields.app_id) !== 'devpay_app_1' || !/^[1-9]\d{0,9}$/.test(text(fields.total_fee))) return partner(2, '参数错误');
      const outTradeNo = newUuid().replace(/-/g, '');
      const host = req.headers.host ?? '127.0.0.1';
      return partner(0, { native_code_url: `http://${host}${PAY_CODE_PATH}${outTradeNo}.png`, out_trade_no: outTradeNo });
    },

    // Records a partner order for the caller; an order credits nothing.
    async '/user/wxorders'({ req, fields }) {
      const { user, refusal } = uidUser(req, fields);
      if (refusal) return refusal;
      const cents = parseAmount(fields.money);
      const tradeNo = text(fields.outTradeNo);
      if (!cents || !/^[0-9A-Za-z]{1,64}$/.test(tradeNo)) return fail(0, '参数错误');
      const orders = (state.data.partnerOrders ??= []);
      orders.push({ userId: user.id, cents, outTradeNo: tradeNo, time: nowMs() });
      if (orders.length > MAX_RECORDS) orders.splice(0, orders.length - MAX_RECORDS);
      state.changed();
      return ok('已记录');
    },
  };
}

module.exports = {
  createChangeApi, changeWallet, moveChange, parseAmount, checkoutPage, payCodePng, PAY_CODE_PATH,
  DEV_PARTNER_UID_KEY, DEV_PARTNER_ACCOUNT, DEV_PARTNER_PASSWORD, CHECKOUT_PATH,
};
