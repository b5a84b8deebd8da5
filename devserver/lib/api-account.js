'use strict';

const { parseMobile } = require('./phone');
const { text } = require('./util');

// Account calls of the older registration screen: who referred a phone number.
//
// A referral is known for a number once an account registered with it named a referrer, or when
// the number was invited ahead of its registration (state.data.referrals, keyed by the full
// number with its country code, e.g. "8613900000001").
function createAccountApi({ state, ok, fail }) {
  function referrerOf(mobile) {
    const parsed = parseMobile(mobile);
    if (!parsed) return null;
    const user = state.userByMobile(mobile);
    const id = user?.referrerId ?? state.data.referrals?.[parsed.full] ?? null;
    return id === null ? null : state.user(id);
  }

  return {
    async '/user/getrefer'({ fields }) {
      if (!parseMobile(fields.mobile)) return fail(0, '手机号输入有误');
      const referrer = referrerOf(text(fields.mobile));
      if (!referrer) return fail(0, '没有推荐人');
      // Public fields only: the registering user does not get the referrer's phone number.
      return ok({ info: { id: String(referrer.id), name: text(referrer.name), nickName: text(referrer.nickName) } });
    },
  };
}

module.exports = { createAccountApi };
