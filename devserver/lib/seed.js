'use strict';

const { hashPasswordSync } = require('./passwords');

const DEMO_PASSWORD = 'demo1234';

// Demo users: phone numbers are Chinese (+86) unless a country code is given.
const DEMO_USERS = [
  { id: 10001, account: 'demo01', mobile: '13800000001', name: '陈安娜', sex: '女', city: '上海', province: '上海', sign: '你好，世界', realName: '陈安娜', payInfo: '' },
  { id: 10002, account: 'demo02', mobile: '13800000002', name: '李博文', sex: '男', city: '北京', province: '北京', sign: '周末去爬山' },
  { id: 10003, account: 'demo03', mobile: '13800000003', name: '王佳琪', sex: '女', city: '广州', province: '广东', sign: '' },
  { id: 10004, account: 'demo04', mobile: '13800000004', name: '张大伟', sex: '男', city: '成都', province: '四川', sign: '' },
  { id: 10005, account: 'demo05', mobile: '', name: '赵小雨', sex: '女', city: '', province: '', sign: '还没有绑定手机' },
  { id: 10006, account: 'demo06', mobile: '2025550106', countryCode: '1', name: 'Emily Stone', sex: '女', city: 'Seattle', province: 'WA', sign: 'Hello from Seattle' },
];

// Friendships: [a, b, remark a gives b, remark b gives a].
const DEMO_FRIENDS = [
  [10001, 10002, '小李', ''],
  [10001, 10003, '', ''],
  [10001, 10006, '', ''],
  [10002, 10003, '', ''],
  [10002, 10004, '', ''],
];

// 10001 keeps 10004 on the blacklist.
const DEMO_BLACKLIST = [[10001, 10004]];

const DEMO_GROUPS = [
  { id: 20001, name: '周末爬山群', createrId: 10001, members: [[10001, ''], [10002, '博文'], [10003, ''], [10006, 'Emily']], avatar: 1 },
  { id: 20002, name: '工作小组', createrId: 10002, members: [[10002, ''], [10001, ''], [10004, '']], avatar: 4 },
];

const DEMO_TOPS = [[10001, '20001', '2']];

function relation(remark) {
  return { remark, receiveTip: '1', isBlack: '0', hifiVoice: '0' };
}

function newUser(fields) {
  const createTime = String(fields.createTime ?? 1700000000000);
  return {
    id: fields.id,
    account: fields.account ?? '',
    pwdHash: fields.pwdHash,
    mobile: fields.mobile ?? '',
    countryCode: fields.countryCode ?? (fields.mobile ? '86' : ''),
    country: fields.country ?? (fields.countryCode === '1' ? '美国' : '中国'),
    name: fields.name ?? '',
    nickName: fields.nickName ?? fields.name ?? '',
    headUrl: fields.headUrl ?? '',
    sex: fields.sex ?? '',
    sign: fields.sign ?? '',
    birthday: fields.birthday ?? '',
    city: fields.city ?? '',
    province: fields.province ?? '',
    district: fields.district ?? '',
    detail: fields.detail ?? '',
    mail: fields.mail ?? '',
    status: fields.status ?? '1',
    needAuth: fields.needAuth ?? '1',
    newNotification: fields.newNotification ?? '1',
    searchMobile: fields.searchMobile ?? '1',
    idNo: fields.idNo ?? '',
    isAuth: fields.isAuth ?? '0',
    realName: fields.realName ?? '',
    createTime,
    payPwdHash: fields.payPwdHash ?? null,
    deviceToken: '',
    forceLoginCode: null,
  };
}

function emptyData() {
  return {
    format: 1,
    nextUserId: 10001,
    nextGroupId: 20001,
    users: {},
    friends: {},
    groups: {},
    tops: {},
    sessions: [],
    pending: {},
    history: {},
    sms: {},
    version: { isNew: 1, isForce: 0, content: '', downloadAddress: '' },
  };
}

function demoData() {
  const data = emptyData();
  const pwdHash = hashPasswordSync(DEMO_PASSWORD);
  DEMO_USERS.forEach((u, i) => {
    data.users[u.id] = newUser({ ...u, pwdHash, headUrl: `/tvdMobile/static/avatars/user-${i}.png`, createTime: 1700000000000 + i * 86400000 });
  });
  data.nextUserId = Math.max(...DEMO_USERS.map((u) => u.id)) + 1;
  for (const [a, b, ra, rb] of DEMO_FRIENDS) {
    (data.friends[a] ??= {})[b] = relation(ra);
    (data.friends[b] ??= {})[a] = relation(rb);
  }
  for (const [a, b] of DEMO_BLACKLIST) {
    (data.friends[a] ??= {})[b] = { ...(data.friends[a][b] ?? relation('')), isBlack: '1' };
  }
  for (const g of DEMO_GROUPS) {
    data.groups[g.id] = {
      id: g.id, name: g.name, headUrl: `/tvdMobile/static/avatars/group-${g.avatar}.png`, createrId: g.createrId,
      createTime: '1700500000000', descriptions: '', detail: '', status: '1', type: '1',
      members: g.members.map(([userId, markName]) => ({ userId, markName, receiveTip: '1', hifiVoice: '0' })),
    };
  }
  data.nextGroupId = Math.max(...DEMO_GROUPS.map((g) => g.id)) + 1;
  for (const [userId, destId, destType] of DEMO_TOPS) (data.tops[userId] ??= []).push({ destId, destType });
  return data;
}

module.exports = { emptyData, demoData, newUser, relation, DEMO_PASSWORD, DEMO_USERS, DEMO_GROUPS };
