'use strict';

const crypto = require('node:crypto');
const { parseMobile } = require('./phone');
const { text, nowMs } = require('./util');
const views = require('./views');

// Finding people: the phone-number search, the address-book check with its SMS referrals, and friend
// categories.
//
// "/user/import" and "/user/setrefer" carry "uid" = Base64 of the partner key (32 lower-case hex, the
// app's [exchange] partnerKey, same development default) immediately followed by the caller's user id; it
// must name the signed-in user. The address book sent to "/user/import" is answered and forgotten:
// nothing of it is kept or logged. Referrals live in state.data.referrals[full number] = referrer id,
// the record "/user/getrefer" reads. Categories live in state.data.friendGroups[userId] = [{id, name}].

const DEV_USER_PARTNER_KEY = '00000000000000000000000000000000';
const MAX_IMPORT_BYTES = 2 * 1024 * 1024;
const MAX_IMPORT_ENTRIES = 20000;
const MAX_GROUP_NAME = 32;
const MAX_GROUPS = 200;

function createPeopleApi({ state, ctx, log, ok, fail, requireUser }) {
  const partnerKey = () => text(ctx.userPartnerKey) || DEV_USER_PARTNER_KEY;

  function uidMatches(uid, user) {
    const expected = Buffer.from(partnerKey() + String(user.id), 'utf8');
    const given = Buffer.from(text(uid), 'base64');
    return given.length === expected.length && crypto.timingSafeEqual(given, expected);
  }

  function partnerUser(req, fields) {
    const user = requireUser(req, {});
    return uidMatches(fields.uid, user) ? user : null;
  }

  // A whole phone number, with or without its country code; nothing else is looked up.
  function userByWholeNumber(value) {
    const t = text(value);
    if (!/^\+?\d{4,20}$/.test(t)) return null;
    return state.userByMobile(t);
  }

  // A friend category of the user (`friendGroups` in the state).
  function createFriendCategory(user, value) {
    const name = text(value).trim();
    if (!name) return fail(0, '分组名称不能为空');
    if (Array.from(name).length > MAX_GROUP_NAME) return fail(0, '分组名称过长');
    const groups = ((state.data.friendGroups ??= {})[user.id] ??= []);
    if (groups.length >= MAX_GROUPS) return fail(0, '分组过多');
    const group = { id: String(nowMs()) + String(groups.length), name };
    groups.push(group);
    state.changed();
    return ok(group);
  }

  return {
    // With a name and no number it makes a friend category of the caller: the app's category
    // screen posts here.
    async '/chat/queryUser'({ req, fields }) {
      const user = requireUser(req, fields);
      if (fields.mobile === undefined && fields.name !== undefined) return createFriendCategory(user, fields.name);
      if (fields.mobile === undefined) return fail(0, '缺少手机号');
      const typed = text(fields.mobile);
      const found = userByWholeNumber(typed);
      if (!found || text(found.searchMobile) === '0') return ok({ info: [] });
      // Shown with the number that was searched for, nothing more of it.
      const hit = { ...views.publicDict(ctx, found), mobile: typed };
      return ok({ info: [hit] });
    },

    async '/user/import'({ req, fields }) {
      const user = partnerUser(req, fields);
      if (!user) return fail(0, 'uid错误');
      const phones = text(fields.phones);
      if (Buffer.byteLength(phones, 'utf8') > MAX_IMPORT_BYTES) return fail(0, '通讯录过大');
      const info = [];
      for (const entry of phones.split(',')) {
        if (!entry) continue;
        if (info.length >= MAX_IMPORT_ENTRIES) break;
        const [phone = '', name = ''] = entry.split('|');
        const number = phone === 'no_phoneNum' ? '' : phone;
        const registered = number !== '' && userByWholeNumber(number.replace(/[\s\-()]/g, '')) !== null;
        info.push({ nickName: name === 'no_nickName' ? '' : name, phone: number, isreg: registered ? 1 : 0 });
      }
      return ok({ info });
    },

    async '/user/setrefer'({ req, fields }) {
      const user = partnerUser(req, fields);
      if (!user) return fail(0, 'uid错误');
      const parsed = parseMobile(fields.mobile);
      if (!parsed) return fail(0, '手机号输入有误');
      const referrals = (state.data.referrals ??= {});
      referrals[parsed.full] = user.id;
      state.changed();
      log(`referral recorded by ${user.id}`);
      return ok({ mobile: text(fields.mobile) });
    },
  };
}

module.exports = { createPeopleApi, DEV_USER_PARTNER_KEY };
