'use strict';

const { newUuid, nowMs, text } = require('./util');
const { absolute } = require('./views');

// Messages that the server itself sends on "chat": friend and group notices and the forced logout.
// Friend notices carry the kind "3", group notices "4", so that each notice kind gets its own row in the
// client's conversation list; member joined/left go to the group's conversation ("2").

const FRIEND_NOTICE = '3';
const GROUP_NOTICE = '4';

function base(messageType, fromType, fromId, destId, content) {
  const now = String(nowMs());
  return {
    msgId: newUuid(),
    messageType: String(messageType),
    fromType,
    fromId: fromId == null ? 0 : Number(fromId),
    destId: text(destId),
    devType: '0',
    content: content ?? '',
    sendTime: now,
    receiveTime: now,
    version: '-1',
  };
}

function person(ctx, user) {
  return { headUrl: absolute(ctx, user.headUrl), name: text(user.name), sendTime: String(nowMs()) };
}

function withSender(ctx, msg, user) {
  return { ...msg, fromName: text(user.name), imageIconUrl: absolute(ctx, user.headUrl) };
}

const notices = {
  // 7: `from` removed `to` from his friends.
  friendRemoved: (ctx, from, to) => withSender(ctx, base(7, FRIEND_NOTICE, from.id, to.id, ''), from),
  // 11: friend request from `from` to `to`.
  friendRequest: (ctx, from, to) => withSender(ctx, base(11, FRIEND_NOTICE, from.id, to.id, JSON.stringify(person(ctx, from))), from),
  // 12: `from` and `to` are friends now (sent to `to`).
  friendAdded: (ctx, from, to) => withSender(ctx, base(12, FRIEND_NOTICE, from.id, to.id, ''), from),
  // 23: `from`'s profile changed (sent to each friend `to`).
  friendChanged: (ctx, from, to) => withSender(ctx, base(23, FRIEND_NOTICE, from.id, to.id, ''), from),
  // 13: `from` asks to join, or invites into, `group`.
  groupRequest: (ctx, from, group) => withSender(ctx, base(13, GROUP_NOTICE, from.id, group.id, JSON.stringify(person(ctx, from))), from),
  // 10: the receiver was added to `group` by `by`.
  addedToGroup: (ctx, by, group) => withSender(ctx, base(10, GROUP_NOTICE, by.id, group.id, JSON.stringify({ name: text(group.name) })), by),
  // 8 / 9: `member` joined or left `group`.
  memberJoined: (ctx, member, group) => withSender(ctx, base(8, '2', member.id, group.id, JSON.stringify({ name: text(member.name) })), member),
  memberLeft: (ctx, member, group) => withSender(ctx, base(9, '2', member.id, group.id, JSON.stringify({ name: text(member.name) })), member),
  // 14: `group` changed; 25: its name changed.
  groupChanged: (ctx, by, group) => base(14, GROUP_NOTICE, by?.id, group.id, JSON.stringify({ name: text(group.name) })),
  groupRenamed: (ctx, by, group) => base(25, GROUP_NOTICE, by?.id, group.id, text(group.name)),
  // 27: `member`'s nickname in `group` changed to `nickname`.
  memberNickname: (ctx, member, group, nickname) => base(27, GROUP_NOTICE, member.id, group.id, text(nickname)),
  // 15: the account signed in elsewhere.
  forcedLogout: (ctx, user) => base(15, FRIEND_NOTICE, 0, user.id, '账号已在其他设备登录'),
};

module.exports = { notices, FRIEND_NOTICE, GROUP_NOTICE };
