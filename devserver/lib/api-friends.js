'use strict';

const { text, idValue, nowMs } = require('./util');
const { notices } = require('./notices');

// Friend requests, acceptance, removal, the blacklist, remarks and the person page's album strip.
// Every call acts for the signed-in user of its session; a "userId" field that names anybody else is
// refused (requireUser). Pending requests live in state.data.friendRequests[target][requester].

const MAX_REMARK_LENGTH = 64;
const MAX_ALBUM_PHOTOS = 50;

function createFriendsApi({ state, realtime, ctx, log, ok, fail, requireUser }) {
  const requests = () => (state.data.friendRequests ??= {});

  function pendingRequest(targetId, requesterId) {
    return requests()[text(targetId)]?.[text(requesterId)] ?? null;
  }

  function dropRequest(targetId, requesterId) {
    const map = requests()[text(targetId)];
    if (map) delete map[text(requesterId)];
  }

  // Friends both ways; each side keeps the settings it already had for the other.
  function befriend(a, b) {
    state.setRelation(a.id, b.id, {});
    state.setRelation(b.id, a.id, {});
    dropRequest(a.id, b.id);
    dropRequest(b.id, a.id);
  }

  function otherUser(value) {
    const id = idValue(value);
    return id === null ? null : state.user(id);
  }

  return {
    async '/chat/requestFriend'({ req, fields }) {
      const user = requireUser(req, fields);
      if (text(fields.destType) !== '1') return fail(0, '参数错误');
      const target = otherUser(fields.destId);
      if (!target) return fail(0, '用户不存在');
      if (target.id === user.id) return fail(0, '不能添加自己为好友');
      if (state.relation(user.id, target.id) && state.relation(target.id, user.id)) return fail(0, '对方已经是你的好友');
      if (text(target.needAuth) === '0') {
        befriend(user, target);
        realtime.deliver(target.id, notices.friendAdded(ctx, user, target));
        log(`${user.id} and ${target.id} are friends (no consent needed)`);
        return { code: 2, data: { destId: String(target.id) }, message: 'success' };
      }
      (requests()[text(target.id)] ??= {})[text(user.id)] = { time: nowMs() };
      state.changed();
      realtime.deliver(target.id, notices.friendRequest(ctx, user, target));
      log(`friend request ${user.id} -> ${target.id}`);
      return ok({ destId: String(target.id) });
    },

    // Only a pending request of the requester to the caller makes friends.
    async '/chat/acceptRequest'({ req, fields }) {
      const user = requireUser(req, fields);
      if (text(fields.destType) !== '1') return fail(0, '参数错误');
      const requester = otherUser(fields.destId);
      if (!requester || !pendingRequest(user.id, requester.id)) return fail(0, '没有该好友申请');
      befriend(user, requester);
      realtime.deliver(requester.id, notices.friendAdded(ctx, user, requester));
      log(`${user.id} accepted ${requester.id}`);
      return ok({ destId: String(requester.id) });
    },

    async '/chat/delFriend'({ req, fields }) {
      const user = requireUser(req, fields);
      const other = otherUser(fields.destId);
      if (!other || !state.relation(user.id, other.id)) return fail(0, '对方不是你的好友');
      state.removeRelation(user.id, other.id);
      if (state.relation(other.id, user.id)) {
        state.removeRelation(other.id, user.id);
        realtime.deliver(other.id, notices.friendRemoved(ctx, user, other));
      }
      log(`${user.id} removed ${other.id}`);
      return ok({ destId: String(other.id) });
    },

    async '/chat/setBlock'({ req, fields }) {
      const user = requireUser(req, fields);
      const other = otherUser(fields.blockId);
      if (!other || !state.relation(user.id, other.id)) return fail(0, '对方不是你的好友');
      state.setRelation(user.id, other.id, { isBlack: '1' });
      return ok({ destId: String(other.id), isBlack: '1' });
    },

    async '/chat/removeBlack'({ req, fields }) {
      const user = requireUser(req, fields);
      const other = otherUser(fields.destId);
      if (!other || !state.relation(user.id, other.id)) return fail(0, '对方不是你的好友');
      state.setRelation(user.id, other.id, { isBlack: '0' });
      return ok({ destId: String(other.id), isBlack: '0' });
    },

    async '/chat/updateRemark'({ req, fields }) {
      const user = requireUser(req, fields);
      const other = otherUser(fields.destId);
      if (!other || !state.relation(user.id, other.id)) return fail(0, '对方不是你的好友');
      const remark = text(fields.remark);
      if (Array.from(remark).length > MAX_REMARK_LENGTH) return fail(0, '备注过长');
      state.setRelation(user.id, other.id, { remark });
      return ok({ destId: String(other.id), remark });
    },

    // The person page's strip: the photo addresses of the user's album, comma-separated; empty unless
    // state.data.feedAlbums holds a list for him.
    async '/feed/getFeedAlbum'({ req, fields }) {
      requireUser(req, fields);
      const other = otherUser(fields.destId);
      if (!other) return fail(0, '用户不存在');
      const photos = state.data.feedAlbums?.[text(other.id)];
      const list = Array.isArray(photos) ? photos.map(text).filter((p) => p && !p.includes(',')).slice(0, MAX_ALBUM_PHOTOS) : [];
      return ok({ album: list.join(',') });
    },
  };
}

module.exports = { createFriendsApi, MAX_REMARK_LENGTH };
