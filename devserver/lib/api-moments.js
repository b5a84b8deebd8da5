'use strict';

const { text, idValue, nowMs, newUuid } = require('./util');
const { absolute } = require('./views');

// Moments: posts with photos, comments, replies and praises, background pictures and albums.
// Every call acts for the signed-in user of its session (requireUser refuses a "userId" naming anybody
// else). A user sees his own posts and his friends' posts, newest first, in pages of 20. Praises and
// comments notify the post's author and the user answered (types 37 and 38), never the actor himself.
// State: state.data.moments = { nextId, posts: [...], backgrounds: {userId: url} }, seeded on first use.

const PAGE_SIZE = 20;
const MAX_TEXT = 500;
const MAX_IMAGES = 9;
const MAX_ALBUM_PHOTOS = 50;
const PRAISE_NOTICE = 37;
const COMMENT_NOTICE = 38;

// Demo posts among the demo friends: [author, text, photo count, minutes ago, comments, praisers]. demo02's
// post has no photos: his album strip stays empty unless a test stores one.
const SEED_POSTS = [
  [10002, '周末去爬山，山顶的风景太好了！', 0, 90, [[10001, 0, '真羡慕，下次叫上我'], [10002, 10001, '好啊，一起去']], [10001, 10003]],
  [10003, '今天做了一道新菜，味道还不错。', 3, 300, [], [10002]],
  [10001, '新的一周，加油！', 0, 1500, [[10003, 0, '加油加油']], []],
  [10006, 'Coffee and code on a rainy morning.', 4, 2900, [], [10001]],
];

function characters(value) {
  return Array.from(text(value)).length;
}

function nextId(m) {
  const id = m.nextId;
  m.nextId += 1;
  return String(id);
}

function newPost(m, userId, body, images, createTime) {
  const id = nextId(m);
  return { id, feedId: id, userId, text: text(body), images, createTime, comments: [], praises: [] };
}

// The moments store of the state, seeded with the demo posts on first use after a reset.
function momentsOf(state) {
  if (!state.data.moments) {
    const m = { nextId: 1, posts: [], backgrounds: {} };
    const now = nowMs();
    for (const [author, body, photos, minutes, comments, praisers] of SEED_POSTS) {
      if (!state.user(author)) continue;
      const images = Array.from({ length: photos }, (_, i) => `/tvdMobile/static/avatars/group-${(author + i) % 8}.png`);
      const post = newPost(m, author, body, images, now - minutes * 60000);
      for (const [userId, replyUserId, t] of comments) post.comments.push({ id: nextId(m), userId, replyUserId, text: t, createTime: post.createTime + 60000 });
      for (const userId of praisers) post.praises.push({ id: nextId(m), userId, createTime: post.createTime + 30000 });
      m.posts.push(post);
    }
    m.posts.sort((a, b) => b.createTime - a.createTime);
    state.data.moments = m;
  }
  return state.data.moments;
}

function sortNewestFirst(m) {
  m.posts.sort((a, b) => b.createTime - a.createTime || Number(b.id) - Number(a.id));
}

function createMomentsApi({ state, realtime, ctx, log, ok, fail, requireUser }) {
  const refusal = (msg) => fail(0, msg, { info: msg });

  const store = () => momentsOf(state);

  const userName = (u) => text(u?.name);
  const headUrl = (u) => (u ? absolute(ctx, u.headUrl) : '');

  function commentView(c) {
    const author = state.user(c.userId);
    const replied = c.replyUserId ? state.user(c.replyUserId) : null;
    return {
      commentText: c.text,
      createTime: String(c.createTime),
      id: c.id,
      replyUserHeadUrl: headUrl(replied),
      replyUserId: c.replyUserId ? String(c.replyUserId) : '0',
      replyUserName: userName(replied),
      userHeadUrl: headUrl(author),
      userId: String(c.userId),
      userName: userName(author),
    };
  }

  function praiseView(p) {
    const u = state.user(p.userId);
    return { createTime: String(p.createTime), id: p.id, userHeadUrl: headUrl(u), userId: String(p.userId), userName: userName(u) };
  }

  function postView(p) {
    const author = state.user(p.userId);
    return {
      belongUserId: String(p.userId),
      createTime: String(p.createTime),
      feedId: p.feedId,
      feedImgs: p.images.map((i) => absolute(ctx, i)).join(','),
      feedText: p.text,
      id: p.id,
      isBlock: '0',
      status: '1',
      userHeadUrl: headUrl(author),
      userId: String(p.userId),
      userName: userName(author),
      imFeedComments: p.comments.map(commentView),
      imFeedPraises: p.praises.map(praiseView),
    };
  }

  // The caller sees his own posts and those of friends who have not blocked him nor been blocked.
  function canSee(viewerId, authorId) {
    return viewerId === authorId || (state.isFriend(viewerId, authorId) && state.isFriend(authorId, viewerId));
  }

  function page(posts, pageNo) {
    const n = Math.max(1, Number.isFinite(pageNo) ? pageNo : 1);
    const skip = (n - 1) * PAGE_SIZE;
    return {
      orderBy: 'createTime',
      orderType: 'desc',
      pageNo: n,
      pageSize: PAGE_SIZE,
      skip,
      totalCount: posts.length,
      totalPage: Math.ceil(posts.length / PAGE_SIZE),
      list: posts.slice(skip, skip + PAGE_SIZE).map(postView),
    };
  }

  function pageNumber(value) {
    const t = text(value).trim();
    return /^\d{1,6}$/.test(t) ? Number(t) : NaN;
  }

  function findPost(id) {
    const t = text(id);
    return t ? store().posts.find((p) => p.feedId === t) ?? null : null;
  }

  // Addresses of pictures this server stored (the upload call's answers).
  function isOwnUpload(url) {
    const u = text(url);
    const prefix = `${ctx.baseUrl}/tvdMobile/files/`;
    return u.startsWith(prefix) && /^[A-Za-z0-9._-]+$/.test(u.slice(prefix.length));
  }

  function notify(type, actor, receiverId, post, msg) {
    const content = JSON.stringify({ msg, feedmsg: post.text, feedId: post.feedId });
    const now = String(nowMs());
    realtime.deliver(receiverId, {
      msgId: newUuid(), messageType: String(type), fromType: '1', fromId: actor.id, destId: String(receiverId), devType: '0',
      content, sendTime: now, receiveTime: now, version: '-1', fromName: userName(actor), imageIconUrl: headUrl(actor),
    });
  }

  function otherUser(value) {
    const id = idValue(value);
    return id === null ? null : state.user(id);
  }

  // A page of the posts of the user friendId, empty when the caller may not see them.
  async function userFeed({ req, fields }) {
    const user = requireUser(req, fields);
    const other = otherUser(fields.friendId);
    if (!other) return refusal('用户不存在');
    const n = pageNumber(fields.pageNo);
    if (Number.isNaN(n)) return refusal('参数错误');
    const posts = canSee(user.id, other.id) ? store().posts.filter((p) => p.userId === other.id) : [];
    return ok(page(posts, n));
  }

  function visiblePost(user, feedId) {
    const post = findPost(feedId);
    return post && canSee(user.id, post.userId) ? post : null;
  }

  const handlers = {
    async '/feed/getFeed'({ req, fields }) {
      const user = requireUser(req, fields);
      const n = pageNumber(fields.pageNo);
      if (Number.isNaN(n)) return refusal('参数错误');
      return ok(page(store().posts.filter((p) => canSee(user.id, p.userId)), n));
    },

    async '/feed/getOneFeed'({ req, fields }) {
      const user = requireUser(req, fields);
      const post = visiblePost(user, fields.feedId);
      return post ? ok(postView(post)) : refusal('动态不存在');
    },

    async '/feed/getBackImage'({ req, fields }) {
      const user = requireUser(req, fields);
      const other = otherUser(fields.friendId);
      if (!other) return refusal('用户不存在');
      if (!canSee(user.id, other.id)) return ok('');
      return ok(text(store().backgrounds[String(other.id)]));
    },

    '/feed/getMyFeed': userFeed,
    '/feed/getFriendFeed': userFeed,

    // Photo addresses of the user's posts (newest first), after any list a test put in feedAlbums.
    async '/feed/getFeedAlbum'({ req, fields }) {
      const user = requireUser(req, fields);
      const other = otherUser(fields.destId);
      if (!other) return refusal('用户不存在');
      const listed = state.data.feedAlbums?.[text(other.id)];
      const photos = Array.isArray(listed) ? listed.map(text) : [];
      if (canSee(user.id, other.id)) {
        for (const p of store().posts) if (p.userId === other.id) photos.push(...p.images.map((i) => absolute(ctx, i)));
      }
      return ok({ album: photos.filter((p) => p && !p.includes(',')).slice(0, MAX_ALBUM_PHOTOS).join(',') });
    },

    async '/feed/changeBackImage'({ req, fields }) {
      const user = requireUser(req, fields);
      if (!isOwnUpload(fields.imgUrl)) return refusal('图片地址无效');
      store().backgrounds[String(user.id)] = text(fields.imgUrl);
      state.changed();
      return ok({ info: '设置成功' });
    },

    async '/feed/addFeedComment'({ req, fields }) {
      const user = requireUser(req, fields);
      const post = visiblePost(user, fields.feedId);
      if (!post) return refusal('动态不存在');
      const body = text(fields.text);
      if (!body.trim()) return refusal('请输入内容');
      if (characters(body) > MAX_TEXT) return refusal('不能超过500个字符');
      let replied = null;
      if (text(fields.replyId)) {
        replied = otherUser(fields.replyId);
        if (!replied) return refusal('用户不存在');
      }
      const m = store();
      const comment = { id: nextId(m), userId: user.id, replyUserId: replied ? replied.id : 0, text: body, createTime: nowMs() };
      post.comments.push(comment);
      state.changed();
      const told = new Set([user.id]);
      for (const receiver of [post.userId, replied?.id]) {
        if (receiver === undefined || told.has(receiver)) continue;
        told.add(receiver);
        notify(COMMENT_NOTICE, user, receiver, post, body);
      }
      log(`comment ${comment.id} by ${user.id} on ${post.feedId}`);
      return ok({ info: '评论成功', commentId: comment.id });
    },

    // The comment's writer or the post's author may delete it.
    async '/feed/deleteComment'({ req, fields }) {
      const user = requireUser(req, fields);
      const post = visiblePost(user, fields.feedId);
      if (!post) return refusal('动态不存在');
      const index = post.comments.findIndex((c) => c.id === text(fields.commentId));
      if (index < 0) return refusal('评论不存在');
      const comment = post.comments[index];
      if (comment.userId !== user.id && post.userId !== user.id) return refusal('不能删除别人的评论');
      post.comments.splice(index, 1);
      state.changed();
      return ok({ info: '删除成功' });
    },

    async '/feed/addFeedPraise'({ req, fields }) {
      const user = requireUser(req, fields);
      const post = visiblePost(user, fields.feedId);
      if (!post) return refusal('动态不存在');
      if (post.praises.some((p) => p.userId === user.id)) return refusal('已经赞过了');
      post.praises.push({ id: nextId(store()), userId: user.id, createTime: nowMs() });
      state.changed();
      if (post.userId !== user.id) notify(PRAISE_NOTICE, user, post.userId, post, '赞了你的动态');
      return ok({ info: '点赞成功' });
    },

    async '/feed/canclePraise'({ req, fields }) {
      const user = requireUser(req, fields);
      const post = visiblePost(user, fields.feedId);
      if (!post) return refusal('动态不存在');
      const index = post.praises.findIndex((p) => p.userId === user.id);
      if (index < 0) return refusal('还没有赞过');
      post.praises.splice(index, 1);
      state.changed();
      return ok({ info: '已取消赞' });
    },

    async '/feed/deleteFeed'({ req, fields }) {
      const user = requireUser(req, fields);
      const m = store();
      const post = findPost(fields.feedId);
      if (!post || !canSee(user.id, post.userId)) return refusal('动态不存在');
      if (post.userId !== user.id) return refusal('不能删除别人的动态');
      m.posts.splice(m.posts.indexOf(post), 1);
      state.changed();
      return ok({ info: '删除成功' });
    },

    async '/feed/addFeed'({ req, fields }) {
      const user = requireUser(req, fields);
      const body = text(fields.text);
      if (characters(body) > MAX_TEXT) return refusal('不能超过500个字符');
      const images = text(fields.images) ? text(fields.images).split(',') : [];
      if (images.length > MAX_IMAGES) return refusal('最多9张图片');
      if (!images.every(isOwnUpload)) return refusal('图片地址无效');
      if (!body.trim() && images.length === 0) return refusal('请输入内容');
      const m = store();
      const post = newPost(m, user.id, body, images, nowMs());
      m.posts.unshift(post);
      state.changed();
      log(`post ${post.feedId} by ${user.id}`);
      return ok({ info: '发布成功', feedId: post.feedId });
    },
  };

  // Each call's path and fields are kept (the last 100) for tests to read through the control.
  for (const [path, handler] of Object.entries(handlers)) {
    handlers[path] = (request) => {
      const log = (state.data.momentsRequests ??= []);
      log.push({ path, fields: { ...request.fields } });
      if (log.length > 100) log.splice(0, log.length - 100);
      return handler(request);
    };
  }
  return handlers;
}

// Control routes. "moments/posts" {posts: [{userId, text, images, createTime, comments: [{userId, replyUserId,
// text}], praises: [userId]}]} adds posts as given; "moments/bulk" {userIds, count, seed, maxText, maxImages,
// maxComments, bigEvery, bigComments} generates many (benchmarks): deterministic for one seed.
function createMomentsControl({ state, userOf }) {
  function add(m, spec, at) {
    const author = userOf(spec.userId);
    const images = Array.isArray(spec.images) ? spec.images.map(text).filter((i) => i && !i.includes(',')) : [];
    const createTime = Number.isFinite(Number(spec.createTime)) && spec.createTime !== undefined ? Number(spec.createTime) : at;
    const post = newPost(m, author.id, spec.text, images, createTime);
    for (const c of Array.isArray(spec.comments) ? spec.comments : []) {
      const u = userOf(c.userId);
      const r = c.replyUserId ? userOf(c.replyUserId, 'replyUserId') : null;
      post.comments.push({ id: nextId(m), userId: u.id, replyUserId: r ? r.id : 0, text: text(c.text), createTime: createTime + 1000 });
    }
    for (const p of Array.isArray(spec.praises) ? spec.praises : []) post.praises.push({ id: nextId(m), userId: userOf(p).id, createTime: createTime + 500 });
    m.posts.push(post);
    return post;
  }

  function random(seed) {
    let x = (Number(seed) >>> 0) || 1;
    return () => {
      x ^= x << 13; x >>>= 0; x ^= x >>> 17; x ^= x << 5; x >>>= 0;
      return x / 0x100000000;
    };
  }

  const SAMPLE = '今天天气很好我们一起去公园散步看到很多花开了心情愉快朋友们周末见';

  return {
    'GET moments/requests': () => ({ requests: state.data.momentsRequests ?? [] }),
    'POST moments/posts': (body) => {
      const m = momentsOf(state);
      const at = nowMs();
      const posts = (Array.isArray(body.posts) ? body.posts : []).map((p, i) => add(m, p, at - i));
      sortNewestFirst(m);
      state.changed();
      return { feedIds: posts.map((p) => p.feedId) };
    },
    'POST moments/bulk': (body) => {
      const m = momentsOf(state);
      const users = (Array.isArray(body.userIds) ? body.userIds : [10001]).map((u) => userOf(u));
      const count = Math.min(Math.max(0, Number(body.count) || 0), 20000);
      const rnd = random(body.seed ?? 7);
      const maxText = Math.min(Number(body.maxText ?? 500), 500);
      const maxImages = Math.min(Number(body.maxImages ?? 9), 9);
      const maxComments = Number(body.maxComments ?? 50);
      const bigEvery = Number(body.bigEvery ?? 0);
      const bigComments = Number(body.bigComments ?? 200);
      const at = nowMs() - count * 1000;
      for (let i = 0; i < count; i++) {
        const length = Math.floor(rnd() * (maxText + 1));
        let t = '';
        while (t.length < length) t += SAMPLE;
        const images = Array.from({ length: Math.floor(rnd() * (maxImages + 1)) }, (_, k) => `/tvdMobile/static/avatars/group-${(i + k) % 8}.png`);
        const n = bigEvery > 0 && i % bigEvery === 0 ? bigComments : Math.floor(rnd() * (maxComments + 1));
        const comments = Array.from({ length: n }, (_, k) => {
          const u = users[(i + k) % users.length];
          const r = k % 3 === 2 ? users[(i + k + 1) % users.length] : null;
          return { userId: u.id, replyUserId: r && r.id !== u.id ? r.id : 0, text: SAMPLE.slice(0, 5 + (k % 20)) };
        });
        add(m, { userId: users[i % users.length].id, text: t.slice(0, length), images, comments, praises: [], createTime: at + i * 1000 }, at);
      }
      sortNewestFirst(m);
      state.changed();
      return { count, total: m.posts.length };
    },
  };
}

module.exports = { createMomentsApi, createMomentsControl, momentsOf, PAGE_SIZE, MAX_TEXT, MAX_IMAGES };
