'use strict';

const { text, idValue } = require('./util');
const { notices } = require('./notices');
const views = require('./views');

// Finding groups by name and joining them. Every check uses the signed-in user of the session
// (requireUser refuses a "userId" field naming anybody else); the name search is a literal substring
// test, never a pattern.

const MAX_QUERY_LENGTH = 64;
const MAX_RESULTS = 50;

function createGroupSearchApi({ state, realtime, ctx, log, ok, fail, requireUser, handlers }) {
  const friendRequest = handlers['/chat/requestFriend'];
  const groupMembers = handlers['/chat/getGroupMember'];
  // The groups each user's searches have shown him (user id -> group ids): their join cards may list
  // the members before he joins. Part of the state, so a reset forgets them.
  const foundBy = (userId) => ((state.data.groupsFoundBySearch ??= {})[String(userId)] ??= []);

  function memberList(group, viewerId) {
    const info = [];
    for (const m of group.members) {
      const member = state.user(m.userId);
      if (member) info.push(views.memberDict(ctx, state, member, m, viewerId));
    }
    return info;
  }

  return {
    // Groups whose name contains the text as typed (blanks included); a text of nothing finds nothing.
    async '/chat/queryGroup'({ req, fields }) {
      const user = requireUser(req, fields);
      const name = text(fields.groupName ?? fields.name);
      if (name.length === 0 || name.length > MAX_QUERY_LENGTH) return fail(0, '参数错误');
      const info = Object.values(state.data.groups)
        .filter((g) => text(g.name).includes(name))
        .slice(0, MAX_RESULTS)
        .map((g) => views.groupDict(ctx, g, user.id));
      const found = foundBy(user.id);
      for (const g of info) if (!found.includes(String(g.id))) found.push(String(g.id));
      return ok({ info });
    },

    // destType "2" joins the group at once; the others go on to the friend request.
    async '/chat/requestFriend'(request) {
      const { req, fields } = request;
      if (text(fields.destType) !== '2') return friendRequest(request);
      const user = requireUser(req, fields);
      const id = idValue(fields.destId);
      const group = id === null ? null : state.group(id);
      if (!group) return fail(0, '群不存在');
      // A member joining again gets success, so that a stale group store catches up.
      if (state.membership(group.id, user.id)) return ok({ id: String(group.id) });
      const before = group.members.map((m) => state.user(m.userId)).filter(Boolean);
      group.members.push({ userId: user.id, markName: '', receiveTip: '1', hifiVoice: '0' });
      state.changed();
      for (const u of before) realtime.deliver(u.id, notices.memberJoined(ctx, user, group));
      log(`${user.id} joined group ${group.id}`);
      return ok({ id: String(group.id) });
    },

    // The join card shows a group's members before joining: an outsider gets the list of a group
    // that his own search found; any other stays for members only.
    async '/chat/getGroupMember'(request) {
      const { req, fields } = request;
      const user = requireUser(req, fields);
      const group = state.group(idValue(fields.groupId));
      if (!group || state.membership(group.id, user.id) || !foundBy(user.id).includes(String(group.id))) {
        return groupMembers(request);
      }
      return ok({ info: memberList(group, user.id) });
    },
  };
}

module.exports = { createGroupSearchApi };
