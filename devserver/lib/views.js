'use strict';

const { text, maskMobile, maskName } = require('./util');

// The dictionaries the server hands out. Ids are numbers, everything else text, as the client reads them.
// ctx: { baseUrl, isOnline(userId) }

function absolute(ctx, url) {
  const u = text(url);
  return u.startsWith('/') ? ctx.baseUrl + u : u;
}

const PROFILE_KEYS = ['account', 'country', 'birthday', 'city', 'createTime', 'detail', 'district', 'mail', 'mobile',
  'name', 'nickName', 'province', 'sex', 'sign', 'status', 'needAuth', 'newNotification', 'searchMobile', 'idNo',
  'isAuth', 'realName'];

// The signed-in user's own record ("myInfo"); the password never leaves the server.
function selfDict(ctx, user) {
  const d = { id: user.id };
  for (const k of PROFILE_KEYS) d[k] = text(user[k]);
  d.headUrl = absolute(ctx, user.headUrl);
  d.isOnline = ctx.isOnline(user.id) ? '1' : '0';
  d.phoneCode = text(user.countryCode);
  return d;
}

// Another user as anybody may see him: no account name, identity number or e-mail; masked legal name,
// and the phone number masked unless the viewer is his friend.
function publicDict(ctx, user, { fullMobile = false } = {}) {
  return {
    id: user.id,
    name: text(user.name),
    nickName: text(user.nickName),
    headUrl: absolute(ctx, user.headUrl),
    sex: text(user.sex),
    sign: text(user.sign),
    birthday: text(user.birthday),
    city: text(user.city),
    province: text(user.province),
    district: text(user.district),
    detail: text(user.detail),
    status: text(user.status),
    country: text(user.country),
    mobile: fullMobile ? text(user.mobile) : maskMobile(user.mobile),
    realName: maskName(user.realName),
    isAuth: text(user.isAuth),
    isOnline: ctx.isOnline(user.id) ? '1' : '0',
  };
}

// A person on the viewer's friend list (or blacklist), with the viewer's settings for him.
function friendDict(ctx, user, rel) {
  return {
    ...publicDict(ctx, user, { fullMobile: true }),
    mail: text(user.mail),
    remark: text(rel.remark),
    receiveTip: text(rel.receiveTip) || '1',
    isBlack: text(rel.isBlack) || '0',
    hifiVoice: text(rel.hifiVoice) || '0',
  };
}

function userDictFor(ctx, state, user, viewerId) {
  if (viewerId != null && Number(viewerId) === user.id) return selfDict(ctx, user);
  const rel = viewerId != null ? state.relation(viewerId, user.id) : null;
  return rel ? friendDict(ctx, user, rel) : publicDict(ctx, user);
}

// A group as one of its members sees it: his own mute, high-quality voice and nickname settings.
function groupDict(ctx, group, viewerId) {
  const mine = group.members.find((m) => Number(m.userId) === Number(viewerId));
  return {
    id: group.id,
    name: text(group.name),
    headUrl: absolute(ctx, group.headUrl),
    createrId: group.createrId,
    createTime: text(group.createTime),
    descriptions: text(group.descriptions),
    detail: text(group.detail),
    status: text(group.status),
    type: text(group.type),
    receiveTip: text(mine?.receiveTip) || '1',
    hifiVoice: text(mine?.hifiVoice) || '0',
    markName: text(mine?.markName),
    memberNum: group.members.length,
  };
}

function memberDict(ctx, state, user, member, viewerId) {
  const rel = state.relation(viewerId, user.id);
  return {
    id: user.id,
    name: text(user.name),
    headUrl: absolute(ctx, user.headUrl),
    sex: text(user.sex),
    sign: text(user.sign),
    city: text(user.city),
    province: text(user.province),
    district: text(user.district),
    markName: text(member.markName),
    isBlack: text(rel?.isBlack) || '0',
  };
}

module.exports = { absolute, selfDict, publicDict, friendDict, userDictFor, groupDict, memberDict };
