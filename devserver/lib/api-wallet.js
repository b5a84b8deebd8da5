'use strict';

const crypto = require('node:crypto');
const { hashPassword, verifyPassword } = require('./passwords');
const { nowMs, text, intValue } = require('./util');

// The coin wallet (U币 kind "1", 通币 kind "2"), its records, the in-app purchase credit at the
// partner address and the pay password.
//
// Coin balances live in state.data.coinWallets[userId] = {ub, tb, records: [{kind, source, amount,
// time}]}, newest last; other modules (red packets) reach them through coinWallet() and changeCoins().
// Every demo user starts with seeded balances and records in the current and the two months before.
//
// The pay password arrives either as the six digits typed or as their MD5 (32 lower-case hex); only a
// salted hash of the MD5 form is kept (user.payPwdHash, the field the red-packet calls check).

// Development default of the partner signing key; the app's [wallet] iapSignKey holds the same.
const DEV_PARTNER_PAY_KEY = '5d41a7c09e3b4f2d8a6c1e0b9f7d3a25';
const ADD_COIN_PATH = '/Outapi/ApplePay/addCoin.html';
const KINDS = { 1: 'ub', 2: 'tb' };
const MAX_RECORDS = 2000;
const MAX_LIST = 200;

const md5 = (t) => crypto.createHash('md5').update(t, 'utf8').digest('hex');

// The MD5 form of a pay password given in either form; null when it is neither.
function payPasswordDigest(value) {
  const t = text(value);
  if (/^\d{6}$/.test(t)) return md5(t);
  if (/^[0-9a-f]{32}$/.test(t)) return t;
  return null;
}

function pad2(n) {
  return String(n).padStart(2, '0');
}

function monthKey(ms) {
  const d = new Date(ms);
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}`;
}

function displayDate(ms) {
  const d = new Date(ms);
  return `${d.getFullYear()}-${pad2(d.getMonth() + 1)}-${pad2(d.getDate())} ${pad2(d.getHours())}:${pad2(d.getMinutes())}`;
}

// Demo records: [kind, source, amount, months back, day of that month (0: the last hours)].
const DEMO_RECORDS = [
  ['1', 9, 100, 2, 3], ['1', 7, 20, 1, 5], ['1', 1, -8, 1, 18],
  ['1', 2, 12, 0, 0], ['1', 10, -5, 0, 0], ['1', 4, 30, 0, 0],
  ['2', 10, -2, 1, 9], ['2', 8, -3, 1, 21], ['2', 3, 15, 0, 0],
];
const DEMO_BALANCES = { ub: 120, tb: 35 };

function demoRecords(now) {
  const base = new Date(now);
  const records = [];
  let recent = 0;
  for (const [kind, source, amount, back, day] of DEMO_RECORDS) {
    let time;
    if (back === 0) {
      // Within the current month and never in the future.
      recent += 1;
      const monthStart = new Date(base.getFullYear(), base.getMonth(), 1).getTime();
      time = Math.max(monthStart + recent * 1000, now - (4 - recent) * 3600 * 1000);
    } else {
      time = new Date(base.getFullYear(), base.getMonth() - back, day, 10, 30).getTime();
    }
    records.push({ kind, source, amount, time });
  }
  return records.sort((a, b) => a.time - b.time);
}

// The coin wallet of a user, created (seeded for demo users) on first use.
function coinWallet(state, userId) {
  const wallets = (state.data.coinWallets ??= {});
  const key = String(userId);
  if (!wallets[key]) {
    const demo = state.seedName === 'demo' && state.user(userId);
    wallets[key] = demo ? { ...DEMO_BALANCES, records: demoRecords(nowMs()) } : { ub: 0, tb: 0, records: [] };
    state.changed();
  }
  return wallets[key];
}

// Adds delta (negative to spend) coins of kind "1" or "2" with a record of the source code; false
// when the kind is unknown or the balance would go below zero.
function changeCoins(state, userId, kind, delta, source) {
  const field = KINDS[text(kind)];
  if (!field || !Number.isFinite(delta)) return false;
  const wallet = coinWallet(state, userId);
  if (wallet[field] + delta < 0) return false;
  wallet[field] += delta;
  wallet.records.push({ kind: text(kind), source, amount: delta, time: nowMs() });
  if (wallet.records.length > MAX_RECORDS) wallet.records.splice(0, wallet.records.length - MAX_RECORDS);
  state.changed();
  return true;
}

function recordView(r) {
  return { source: r.source, amount: r.amount, date: displayDate(r.time) };
}

// The receipt the partner checks: Base64 of a JSON object {"in_app": [{"product_id", "transaction_id"}]}.
function parseReceipt(value) {
  const t = text(value);
  if (!t || t.length > 1024 * 1024 || !/^[A-Za-z0-9+/]+={0,2}$/.test(t)) return null;
  let receipt;
  try {
    receipt = JSON.parse(Buffer.from(t, 'base64').toString('utf8'));
  } catch {
    return null;
  }
  if (!receipt || typeof receipt !== 'object' || !Array.isArray(receipt.in_app)) return null;
  const entries = receipt.in_app
    .filter((e) => e && typeof e === 'object')
    .map((e) => ({ productId: text(e.product_id), transactionId: text(e.transaction_id) }))
    .filter((e) => e.productId && e.transactionId);
  return { entries };
}

function createWalletApi({ state, log, ok, fail, requireUser }) {
  // The caller: the session of the lyToken when one is sent, else the session cookie; a userId sent
  // must be that user.
  function caller(req, fields) {
    if (text(fields.lyToken)) {
      const session = state.sessionByLyToken(fields.lyToken);
      const user = session ? state.user(session.userId) : null;
      if (!user) return { refusal: fail('5', '请重新登录') };
      if (fields.userId !== undefined && text(fields.userId) !== String(user.id)) return { refusal: fail(0, '用户不匹配') };
      return { user };
    }
    return { user: requireUser(req, fields) };
  }

  function kindOf(value) {
    const kind = text(value);
    return KINDS[kind] ? kind : null;
  }

  return {
    async '/chat/getBalance'({ req, fields }) {
      const { user, refusal } = caller(req, fields);
      if (refusal) return refusal;
      const wallet = coinWallet(state, user.id);
      return ok({ lyData: { balance: wallet.ub, balance_tb: wallet.tb } });
    },

    // Recent records of one coin, newest first.
    async '/payWA/index'({ req, fields }) {
      const { user, refusal } = caller(req, fields);
      if (refusal) return refusal;
      const kind = kindOf(fields.sendRedPacketType);
      if (!kind) return fail(0, '参数错误');
      const list = coinWallet(state, user.id).records.filter((r) => r.kind === kind).slice(-20).reverse();
      return ok({ records: { data: list.map(recordView) } });
    },

    // One month of one coin, newest first: {"records": [{"yyyy-MM": [record, ...]}]}. A month comes
    // whole (at most MAX_LIST records); "page" and "page_num" are accepted and not used.
    async '/payWA/recordList'({ req, fields }) {
      const { user, refusal } = caller(req, fields);
      if (refusal) return refusal;
      const kind = kindOf(fields.sendPacketType);
      const year = text(fields.year);
      const month = text(fields.month);
      const type = text(fields.type) || 'all';
      if (!kind || !/^\d{4}$/.test(year) || !/^(0[1-9]|1[0-2])$/.test(month) || !['all', 'in', 'out'].includes(type)) {
        return fail(0, '参数错误');
      }
      const key = `${year}-${month}`;
      const list = coinWallet(state, user.id).records
        .filter((r) => r.kind === kind && monthKey(r.time) === key)
        .filter((r) => type === 'all' || (type === 'in' ? r.amount > 0 : r.amount <= 0))
        .slice(-MAX_LIST).reverse();
      return ok({ records: [{ [key]: list.map(recordView) }] });
    },

    // A change top-up notice: recorded for the operator; a notice is not a payment and credits nothing.
    async '/wallet/recharge'({ req, fields }) {
      const user = requireUser(req, fields);
      const amount = text(fields.amount);
      if (!/^\d{1,9}(\.\d{1,2})?$/.test(amount) || Number(amount) <= 0) return fail(0, '金额有误');
      const notices = (state.data.rechargeNotices ??= []);
      notices.push({ userId: user.id, amount, time: nowMs() });
      if (notices.length > MAX_RECORDS) notices.splice(0, notices.length - MAX_RECORDS);
      state.changed();
      return ok({ amount });
    },

    // Receipt check: the purchases a receipt holds.
    async '/index.php'({ fields }) {
      const receipt = parseReceipt(fields.receipt);
      if (!receipt) return fail(0, '收据无效');
      return ok({ in_app: receipt.entries.map((e) => ({ product_id: e.productId, transaction_id: e.transactionId })) });
    },

    async '/pay/setPayPwd'({ req, fields }) {
      const { user, refusal } = caller(req, fields);
      if (refusal) return refusal;
      const digest = payPasswordDigest(fields.pwd);
      if (!digest) return fail(0, '支付密码只能是6位数字');
      if (user.payPwdHash && (await verifyPassword(digest, user.payPwdHash))) return fail(0, '不能设置原密码');
      user.payPwdHash = await hashPassword(digest);
      state.changed();
      log(`user ${user.id} set the pay password`);
      return ok('设置成功');
    },

    async '/pay/updatePayPwd'({ req, fields }) {
      const { user, refusal } = caller(req, fields);
      if (refusal) return refusal;
      if (!user.payPwdHash) return fail(0, '请先设置支付密码');
      const old = payPasswordDigest(fields.pwd);
      const digest = payPasswordDigest(fields.newPwd);
      if (!old || !(await verifyPassword(old, user.payPwdHash))) return fail(0, '原支付密码错误');
      if (!digest) return fail(0, '支付密码只能是6位数字');
      user.payPwdHash = await hashPassword(digest);
      state.changed();
      log(`user ${user.id} changed the pay password`);
      return ok('修改成功');
    },

    async '/pay/validatePayPwd'({ req, fields }) {
      const { user, refusal } = caller(req, fields);
      if (refusal) return refusal;
      if (!user.payPwdHash) return fail(0, '请先设置支付密码');
      const digest = payPasswordDigest(fields.pwd);
      if (!digest || !(await verifyPassword(digest, user.payPwdHash))) return fail(0, '支付密码错误');
      return ok('验证成功');
    },
  };
}

// The partner's open API (outside the context path): the in-app purchase credit. Replies {code, msg},
// 200 on success. The sign is the upper-case MD5 of "ccount=…&coin=…&money=…&order_no=…&tag=…
// &timestamp=…&key=<key>". A purchase is credited once: by its order number (a repeat of a credited
// order answers 200 again) and by the receipt's transaction (each transaction backs one order).
function createPartnerApi({ state, log, key = DEV_PARTNER_PAY_KEY }) {
  const reply = (code, msg) => ({ code, msg });

  async function addCoin({ fields }) {
    const f = {};
    for (const name of ['receipt', 'account', 'money', 'coin', 'order_no', 'tag', 'timestamp', 'sign']) f[name] = text(fields[name]);
    if (!f.account || !/^[0-9A-F]{32}$/.test(f.order_no) || !KINDS[f.tag] || !/^\d{1,12}$/.test(f.timestamp)
        || !/^[1-9]\d{0,5}$/.test(f.coin) || f.money !== f.coin) {
      return reply(400, '参数错误');
    }
    const signed = `ccount=${f.account}&coin=${f.coin}&money=${f.money}&order_no=${f.order_no}&tag=${f.tag}&timestamp=${f.timestamp}&key=${key}`;
    const expected = Buffer.from(md5(signed).toUpperCase());
    const given = Buffer.from(f.sign);
    if (given.length !== expected.length || !crypto.timingSafeEqual(given, expected)) return reply(401, '签名错误');
    const user = state.userByAccount(f.account);
    if (!user) return reply(404, '用户不存在');

    const orders = (state.data.coinOrders ??= {});
    const used = (state.data.coinTransactions ??= {});
    const productId = f.tag + f.coin.padStart(5, '0');
    const done = orders[f.order_no];
    if (done) {
      if (done.userId === user.id && done.productId === productId) return reply(200, '充值成功');
      return reply(409, '订单号已使用');
    }
    const receipt = parseReceipt(f.receipt);
    if (!receipt) return reply(402, '收据无效');
    const entry = receipt.entries.find((e) => e.productId === productId && !used[e.transactionId]);
    if (!entry) return reply(receipt.entries.some((e) => e.productId === productId) ? 409 : 402,
      receipt.entries.some((e) => e.productId === productId) ? '收据已使用' : '收据中没有该商品');
    used[entry.transactionId] = f.order_no;
    orders[f.order_no] = { userId: user.id, productId, transactionId: entry.transactionId, time: nowMs() };
    changeCoins(state, user.id, f.tag, Number(f.coin), 4);
    log(`coin top-up for user ${user.id}: ${f.coin} of kind ${f.tag} (order ${f.order_no})`);
    return reply(200, '充值成功');
  }

  const handlers = { [ADD_COIN_PATH]: addCoin };
  return {
    paths: Object.keys(handlers),
    handle: (path, request) => handlers[path](request),
  };
}

module.exports = {
  createWalletApi, createPartnerApi, coinWallet, changeCoins, payPasswordDigest, parseReceipt,
  DEV_PARTNER_PAY_KEY, ADD_COIN_PATH,
};
