'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { Client, control, connectSocket, waitForConnect, waitUntil, serverHooks } = require('../tools/testkit');

describe('moments', () => {
  let server;
  const sockets = [];
  serverHooks((started) => { server = started; }, { sockets });

  async function signedIn(login) {
    const c = new Client(server.base);
    const session = await c.login(login);
    const post = (path, fields = {}) => c.post(path, { userId: String(session.userId), ...fields });
    return { c, post, userId: session.userId, token: session.token };
  }

  async function upload(c) {
    const png = Buffer.from(await (await fetch(`${server.base}/tvdMobile/static/avatars/user-1.png`)).arrayBuffer());
    const form = new FormData();
    form.append('fileUpload', new Blob([png], { type: 'image/png' }), 'image.png');
    const r = await c.request('POST', '/tvdMobile/chat/uploadImage', { multipart: form });
    assert.equal(r.body.code, 1, JSON.stringify(r.body));
    return r.body.data.info[0];
  }

  const pending = async (userId) => (await control(server.base, 'GET', 'pending', { userId })).messages;
  const feedNotices = async (userId) => (await pending(userId)).filter((m) => m.messageType === '37' || m.messageType === '38');

  it('lists own and friends\' posts newest first with the post, comment and praise keys', async () => {
    const a = await signedIn('demo01');
    const r = await a.post('/feed/getFeed', { pageNo: '1' });
    assert.equal(r.code, 1);
    for (const key of ['orderBy', 'orderType', 'pageNo', 'pageSize', 'skip', 'totalCount', 'totalPage', 'list']) assert.ok(key in r.data, key);
    const list = r.data.list;
    assert.ok(list.length >= 3);
    const authors = new Set(list.map((p) => p.userId));
    for (const id of authors) assert.ok(['10001', '10002', '10003', '10006'].includes(id), id);
    const times = list.map((p) => Number(p.createTime));
    assert.deepEqual(times, [...times].sort((x, y) => y - x));
    const withPhotos = list.find((p) => p.feedImgs);
    assert.match(withPhotos.feedImgs, /^http:\/\/127\.0\.0\.1:\d+\/tvdMobile\/static\/avatars\/group-\d\.png(,http[^,]+)*$/);
    for (const key of ['belongUserId', 'createTime', 'feedId', 'feedImgs', 'feedText', 'id', 'isBlock', 'status', 'userHeadUrl', 'userId', 'userName', 'imFeedComments', 'imFeedPraises']) {
      assert.ok(key in list[0], key);
    }
    const commented = list.find((p) => p.imFeedComments.length === 2);
    assert.deepEqual(commented.imFeedComments.map((c) => c.replyUserId), ['0', '10001']);
    assert.equal(commented.imFeedComments[1].replyUserName, '陈安娜');
    assert.equal(typeof commented.imFeedComments[0].id, 'string');

    // demo04 is no friend of demo01: neither sees the other's posts.
    const d = await signedIn('demo04');
    const theirs = (await d.post('/feed/getFeed', { pageNo: '1' })).data.list;
    assert.ok(theirs.every((p) => p.userId !== '10001'));
  });

  it('pages by 20 from 1, page 0 counting as 1, and refuses other callers and bad pages', async () => {
    await control(server.base, 'POST', 'moments/bulk', { userIds: [10001, 10002], count: 45, maxComments: 1 });
    const a = await signedIn('demo01');
    const pages = [];
    for (const n of ['0', '1', '2', '3', '4']) pages.push((await a.post('/feed/getFeed', { pageNo: n })).data);
    assert.deepEqual(pages.map((p) => p.list.length), [20, 20, 20, pages[3].totalCount - 40, 0]);
    assert.deepEqual(pages[0].list.map((p) => p.feedId), pages[1].list.map((p) => p.feedId));
    const ids = [...pages[1].list, ...pages[2].list, ...pages[3].list].map((p) => p.feedId);
    assert.equal(new Set(ids).size, ids.length);
    assert.equal((await a.post('/feed/getFeed', { pageNo: 'x' })).code, 0);
    assert.equal((await a.c.post('/feed/getFeed', { userId: '10002', pageNo: '1' })).code, 0);
    assert.equal(String((await new Client(server.base).post('/feed/getFeed', { userId: '10001', pageNo: '1' })).code), '5');
  });

  it('publishes text and uploaded photos, refusing long texts, ten photos and foreign addresses', async () => {
    const a = await signedIn('demo01');
    const url = await upload(a.c);
    const cases = [
      [{ text: 'x'.repeat(500), images: '' }, 1],
      [{ text: '好'.repeat(501), images: '' }, 0],
      [{ text: '', images: '' }, 0],
      [{ text: '', images: url }, 1],
      [{ text: 'nine', images: Array(9).fill(url).join(',') }, 1],
      [{ text: 'ten', images: Array(10).fill(url).join(',') }, 0],
      [{ text: 'far', images: 'http://example.com/a.png' }, 0],
      [{ text: 'file', images: 'file:///etc/passwd' }, 0],
    ];
    for (const [fields, code] of cases) {
      const r = await a.post('/feed/addFeed', fields);
      assert.equal(r.code, code, `${JSON.stringify(fields).slice(0, 60)} ${JSON.stringify(r)}`);
      if (code !== 1) assert.equal(typeof r.data.info, 'string');
    }
    const first = (await a.post('/feed/getFeed', { pageNo: '1' })).data.list[0];
    assert.equal(first.feedText, 'nine');
    assert.equal(first.feedImgs.split(',').length, 9);
    const b = await signedIn('demo02');
    assert.equal((await b.post('/feed/getFeed', { pageNo: '1' })).data.list[0].feedId, first.feedId);
  });

  it('praises once, cancels, and tells the author with type 37 but never himself', async () => {
    const a = await signedIn('demo01');
    const b = await signedIn('demo02');
    const { feedId } = (await a.post('/feed/addFeed', { text: '早安', images: '' })).data;
    assert.equal((await b.post('/feed/addFeedPraise', { feedId })).code, 1);
    const again = await b.post('/feed/addFeedPraise', { feedId });
    assert.equal(again.code, 0);
    assert.ok(again.data.info);
    assert.equal((await a.post('/feed/addFeedPraise', { feedId })).code, 1);
    const one = (await b.post('/feed/getOneFeed', { feedId })).data;
    assert.deepEqual(one.imFeedPraises.map((p) => p.userId), ['10002', '10001']);
    const notices = await feedNotices(10001);
    assert.equal(notices.length, 1);
    const n = notices[0];
    assert.equal(n.messageType, '37');
    assert.equal(n.fromName, '李博文');
    assert.match(n.imageIconUrl, /^http:\/\/127\.0\.0\.1/);
    assert.ok(n.sendTime);
    assert.deepEqual(Object.keys(JSON.parse(n.content)).sort(), ['feedId', 'feedmsg', 'msg']);
    assert.equal(JSON.parse(n.content).feedmsg, '早安');
    assert.equal((await b.post('/feed/canclePraise', { feedId })).code, 1);
    assert.equal((await b.post('/feed/canclePraise', { feedId })).code, 0);
    assert.deepEqual((await b.post('/feed/getOneFeed', { feedId })).data.imFeedPraises.map((p) => p.userId), ['10001']);
  });

  it('comments and replies, noticing author and the user answered once each with type 38', async () => {
    const a = await signedIn('demo01');
    const b = await signedIn('demo02');
    const c = await signedIn('demo03');
    const { feedId } = (await a.post('/feed/addFeed', { text: '晚饭吃什么', images: '' })).data;
    assert.equal((await a.post('/feed/addFeedComment', { feedId, replyId: '', text: '我先说' })).code, 1);
    assert.equal((await feedNotices(10001)).length, 0);
    const r = await b.post('/feed/addFeedComment', { feedId, replyId: '10003', text: '火锅' });
    assert.equal(r.code, 1);
    assert.equal(r.data.info, '评论成功');
    await c.post('/feed/addFeedComment', { feedId, replyId: '10001', text: '同意' });
    const toA = await feedNotices(10001);
    assert.deepEqual(toA.map((m) => [m.messageType, JSON.parse(m.content).msg]), [['38', '火锅'], ['38', '同意']]);
    assert.deepEqual((await feedNotices(10003)).map((m) => JSON.parse(m.content).msg), ['火锅']);
    const comments = (await a.post('/feed/getOneFeed', { feedId })).data.imFeedComments;
    assert.deepEqual(comments.map((x) => [x.userId, x.replyUserId, x.commentText]), [['10001', '0', '我先说'], ['10002', '10003', '火锅'], ['10003', '10001', '同意']]);
    for (const [fields, code] of [[{ feedId, replyId: '', text: '' }, 0], [{ feedId, replyId: '', text: 'a'.repeat(501) }, 0], [{ feedId, replyId: '99999', text: 'x' }, 0], [{ feedId: 'nope', replyId: '', text: 'x' }, 0]]) {
      assert.equal((await b.post('/feed/addFeedComment', fields)).code, code);
    }
    // demo04 is nobody's friend here: he cannot see nor comment.
    const d = await signedIn('demo04');
    assert.equal((await d.post('/feed/addFeedComment', { feedId, replyId: '', text: 'hi' })).code, 0);
    assert.equal((await d.post('/feed/getOneFeed', { feedId })).code, 0);
  });

  it('lets the writer or the post\'s author delete a comment and only the author delete a post', async () => {
    const a = await signedIn('demo01');
    const b = await signedIn('demo02');
    const c = await signedIn('demo03');
    const { feedId } = (await a.post('/feed/addFeed', { text: 'post', images: '' })).data;
    await b.post('/feed/addFeedComment', { feedId, replyId: '', text: 'by b' });
    await c.post('/feed/addFeedComment', { feedId, replyId: '', text: 'by c' });
    const [cb, cc] = (await a.post('/feed/getOneFeed', { feedId })).data.imFeedComments.map((x) => x.id);
    assert.equal((await c.post('/feed/deleteComment', { feedId, commentId: cb })).code, 0);
    assert.equal((await b.post('/feed/deleteComment', { feedId, commentId: cb })).code, 1);
    assert.equal((await a.post('/feed/deleteComment', { feedId, commentId: cc })).code, 1);
    assert.equal((await a.post('/feed/deleteComment', { feedId, commentId: cc })).code, 0);
    assert.equal((await a.post('/feed/getOneFeed', { feedId })).data.imFeedComments.length, 0);
    const refused = await b.post('/feed/deleteFeed', { feedId });
    assert.equal(refused.code, 0);
    assert.ok(refused.data.info);
    const done = await a.post('/feed/deleteFeed', { feedId });
    assert.deepEqual([done.code, done.data.info], [1, '删除成功']);
    assert.equal((await a.post('/feed/getOneFeed', { feedId })).code, 0);
  });

  it('keeps background pictures of this server\'s uploads and lists albums of own and friends\' posts', async () => {
    const a = await signedIn('demo01');
    const b = await signedIn('demo02');
    assert.deepEqual(await a.post('/feed/getBackImage', { friendId: '10001' }), { code: 1, data: '', message: 'success' });
    const url = await upload(a.c);
    assert.equal((await a.post('/feed/changeBackImage', { imgUrl: 'http://example.com/x.png' })).code, 0);
    assert.equal((await a.post('/feed/changeBackImage', { imgUrl: url })).code, 1);
    assert.equal((await b.post('/feed/getBackImage', { friendId: '10001' })).data, url);
    const d = await signedIn('demo04');
    assert.equal((await d.post('/feed/getBackImage', { friendId: '10001' })).data, '');

    await a.post('/feed/addFeed', { text: 'pics', images: [url, url].join(',') });
    const album = (await b.post('/feed/getFeedAlbum', { destId: '10001' })).data.album.split(',');
    assert.deepEqual(album.slice(0, 2), [url, url]);
    const mine = (await b.post('/feed/getMyFeed', { pageNo: '0', friendId: '10001' })).data.list;
    assert.ok(mine.length >= 2 && mine.every((p) => p.userId === '10001'));
    assert.equal((await d.post('/feed/getMyFeed', { pageNo: '1', friendId: '10001' })).data.list.length, 0);
    assert.equal((await d.post('/feed/getFeedAlbum', { destId: '10001' })).data.album, '');
  });

  it('delivers notices live to a connected author', async () => {
    const a = await signedIn('demo01');
    const b = await signedIn('demo02');
    const socket = connectSocket(server.socketUrl, a.token);
    sockets.push(socket);
    const got = [];
    socket.on('chat', (m, ack) => { got.push(m); if (typeof ack === 'function') ack(); });
    await waitForConnect(socket);
    socket.emit('chat', { fromId: '10001', messageType: '1', devType: '2', versionType: '1.0.0' });
    const { feedId } = (await a.post('/feed/addFeed', { text: 'live', images: '' })).data;
    await b.post('/feed/addFeedPraise', { feedId });
    await waitUntil(() => got.some((m) => m.messageType === '37'));
  });

  it('adds posts through the control, as given or generated', async () => {
    const r = await control(server.base, 'POST', 'moments/posts', { posts: [{ userId: 10002, text: 'given', images: ['/tvdMobile/static/avatars/group-1.png'], comments: [{ userId: 10001, text: 'c' }], praises: [10003] }] });
    assert.equal(r.feedIds.length, 1);
    const a = await signedIn('demo01');
    const post = (await a.post('/feed/getOneFeed', { feedId: r.feedIds[0] })).data;
    assert.deepEqual([post.feedText, post.imFeedComments.length, post.imFeedPraises[0].userId], ['given', 1, '10003']);
    const bulk = await control(server.base, 'POST', 'moments/bulk', { userIds: [10001, 10002], count: 30, bigEvery: 10, bigComments: 200 });
    assert.equal(bulk.count, 30);
    const list = (await a.post('/feed/getFeed', { pageNo: '1' })).data.list;
    assert.ok(list.some((p) => p.imFeedComments.length === 200));
    assert.ok(list.every((p) => Array.from(p.feedText).length <= 500 && (p.feedImgs ? p.feedImgs.split(',').length : 0) <= 9));
  });
});
