'use strict';

const { text, idValue } = require('./util');
const { notices } = require('./notices');
const views = require('./views');

// Group creation, membership, rename and the member's own nickname. Every owner or member check uses
// the signed-in user of the session (requireUser refuses a "userId" field naming anybody else).

const MIN_OTHER_MEMBERS = 3;
const MAX_CREATE_NAME_LENGTH = 32;
const MAX_GROUP_NAME_LENGTH = 6;
const MAX_NICKNAME_LENGTH = 10;
const MAX_IDS = 500;

// 1 to max UTF-16 units without white space.
function validName(value, max) {
  const t = text(value);
  return t.length >= 1 && t.length <= max && !/\s/.test(t);
}

function createGroupsApi({ state, realtime, ctx, log, ok, fail, requireUser }) {
  // The users named by a comma-joined id list, each once, in order; null when one is malformed or unknown.
  function usersOf(idsText) {
    const parts = text(idsText).split(',').map((p) => p.trim()).filter((p) => p !== '');
    if (parts.length > MAX_IDS) return null;
    const seen = new Set();
    const users = [];
    for (const part of parts) {
      const id = idValue(part);
      const user = id === null ? null : state.user(id);
      if (!user) return null;
      if (!seen.has(user.id)) {
        seen.add(user.id);
        users.push(user);
      }
    }
    return users;
  }

  function groupOf(fields) {
    const id = idValue(fields.groupId);
    return id === null ? null : state.group(id);
  }

  function memberUsers(group) {
    return group.members.map((m) => state.user(m.userId)).filter(Boolean);
  }

  function deliverAll(users, notice) {
    for (const u of users) realtime.deliver(u.id, notice(u));
  }

  return {
    async '/chat/createGroup'({ req, fields }) {
      const user = requireUser(req, fields);
      const name = text(fields.name);
      if (name.length === 0 || name.length > MAX_CREATE_NAME_LENGTH) return fail(0, '群名称格式不正确');
      const others = usersOf(fields.ids);
      if (!others) return fail(0, '用户不存在');
      const members = others.filter((u) => u.id !== user.id);
      if (members.length < MIN_OTHER_MEMBERS) return fail(0, '群成员数量不能小于三人');
      const group = state.addGroup({ name, createrId: user.id, members: [user.id, ...members.map((u) => u.id)] });
      deliverAll([user, ...members], () => notices.addedToGroup(ctx, user, group));
      log(`${user.id} created group ${group.id} with ${members.map((u) => u.id).join(',')}`);
      return ok(views.groupDict(ctx, group, user.id));
    },

    async '/chat/addGroupMember'({ req, fields }) {
      const user = requireUser(req, fields);
      const group = groupOf(fields);
      if (!group) return fail(0, '群不存在');
      if (!state.membership(group.id, user.id)) return fail(0, '你不是该群成员');
      const invited = usersOf(fields.inviteIds);
      if (!invited) return fail(0, '用户不存在');
      const added = invited.filter((u) => !state.membership(group.id, u.id));
      if (added.length === 0) return fail(0, '已经是群成员');
      const before = memberUsers(group);
      for (const u of added) group.members.push({ userId: u.id, markName: '', receiveTip: '1', hifiVoice: '0' });
      state.changed();
      deliverAll(added, () => notices.addedToGroup(ctx, user, group));
      for (const u of added) deliverAll(before, () => notices.memberJoined(ctx, u, group));
      log(`${user.id} added ${added.map((u) => u.id).join(',')} to group ${group.id}`);
      return ok({ groupId: String(group.id), ids: added.map((u) => String(u.id)).join(',') });
    },

    async '/chat/deleteGroupMember'({ req, fields }) {
      const user = requireUser(req, fields);
      const group = groupOf(fields);
      if (!group) return fail(0, '群不存在');
      if (Number(group.createrId) !== user.id) return fail(-2, '非群主不能删除群成员');
      const targetId = idValue(fields.destId);
      const target = targetId === null ? null : state.user(targetId);
      if (!target || !state.membership(group.id, target.id)) return fail(0, '对方不是群成员');
      if (target.id === user.id) return fail(0, '不能删除自己');
      if (group.members.length <= 3) return fail(-3, '该群数量还剩三人不能再删了');
      group.members = group.members.filter((m) => Number(m.userId) !== target.id);
      state.changed();
      deliverAll([...memberUsers(group), target], () => notices.memberLeft(ctx, target, group));
      log(`${user.id} removed ${target.id} from group ${group.id}`);
      return ok({ groupId: String(group.id), destId: String(target.id) });
    },

    async '/chat/quitGroup'({ req, fields }) {
      const user = requireUser(req, fields);
      const group = groupOf(fields);
      if (!group) return fail(0, '群不存在');
      if (!state.membership(group.id, user.id)) return fail(0, '你不是该群成员');
      group.members = group.members.filter((m) => Number(m.userId) !== user.id);
      if (group.members.length === 0) {
        delete state.data.groups[String(group.id)];
        state.changed();
        log(`${user.id} left group ${group.id}, the last one: removed`);
        return ok({ groupId: String(group.id) });
      }
      // A leaving owner hands the group to the member who has been in it longest.
      if (Number(group.createrId) === user.id) group.createrId = Number(group.members[0].userId);
      state.changed();
      deliverAll(memberUsers(group), () => notices.memberLeft(ctx, user, group));
      log(`${user.id} left group ${group.id}`);
      return ok({ groupId: String(group.id), createrId: String(group.createrId) });
    },

    async '/chat/updateGroup'({ req, fields }) {
      const user = requireUser(req, fields);
      const group = groupOf(fields);
      if (!group) return fail(0, '群不存在');
      if (Number(group.createrId) !== user.id) return fail(-2, '不是群主不能修改群名称');
      const name = text(fields.markName);
      if (!validName(name, MAX_GROUP_NAME_LENGTH)) return fail(0, '群名称格式不正确');
      group.name = name;
      state.changed();
      deliverAll(memberUsers(group), () => notices.groupRenamed(ctx, user, group));
      log(`${user.id} renamed group ${group.id}`);
      return ok({ groupId: String(group.id), name });
    },

    async '/chat/updateGroupMemberMark'({ req, fields }) {
      const user = requireUser(req, fields);
      const group = groupOf(fields);
      if (!group) return fail(0, '群不存在');
      const member = state.membership(group.id, user.id);
      if (!member) return fail(0, '你不是该群成员');
      const nickname = text(fields.markName);
      if (!validName(nickname, MAX_NICKNAME_LENGTH)) return fail(0, '群昵称格式不正确');
      member.markName = nickname;
      state.changed();
      deliverAll(memberUsers(group), () => notices.memberNickname(ctx, user, group, nickname));
      return ok({ groupId: String(group.id), markName: nickname });
    },
  };
}

module.exports = { createGroupsApi, MAX_GROUP_NAME_LENGTH, MAX_NICKNAME_LENGTH };
