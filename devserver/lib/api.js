'use strict';

const { hashPassword, verifyPassword } = require('./passwords');
const { parseMobile } = require('./phone');
const { State } = require('./state');
const { Uploads } = require('./uploads');
const { text, idValue, intValue, nowMs } = require('./util');
const views = require('./views');
const { createAccountApi } = require('./api-account');
const { createChatApi } = require('./api-chat');
const { createFriendsApi } = require('./api-friends');
const { createWalletApi } = require('./api-wallet');
const { createPeopleApi } = require('./api-people');
const { createGroupsApi } = require('./api-groups');
// moments
const { createMomentsApi } = require('./api-moments');
const { createPacketsApi } = require('./api-packets');
const { createGeoApi } = require('./api-geo');
// Change wallet (零钱).
const { createChangeApi } = require('./api-change');
const { createProfileApi } = require('./api-profile');

const COOKIE = 'JSESSIONID';
const ANONYMOUS_IMAGE_BYTES = 2 * 1024 * 1024;

// Replies are {code, data} with code 1 for success. A refusal carries its text in "data" (the screens
// show it) and again in "message"; a call that needs a signed-in user and finds no session answers
// code "5", the code after which the client goes back to the login screen.
const ok = (data) => ({ code: 1, data, message: 'success' });
const fail = (code, msg, data = msg) => ({ code, data, message: msg });

class Refusal extends Error {
  constructor(reply) {
    super(reply.message);
    this.reply = reply;
  }
}

function refuse(code, msg, data) {
  throw new Refusal(fail(code, msg, data));
}

// Passwords as the client screens accept them: 6 to 16 characters without spaces.
function validPassword(pwd) {
  const p = text(pwd);
  return p.length >= 6 && p.length <= 16 && !/\s/.test(p);
}

// Any 2 to 32 characters without spaces that cannot be taken for a phone number.
function validAccount(account) {
  const a = text(account);
  const length = Array.from(a).length;
  return length >= 2 && length <= 32 && !/\s/.test(a) && !/^[+\d]+$/.test(a);
}

function createApi({ state, realtime, uploads, ctx, log }) {
  const socketHost = '127.0.0.1';

  // The signed-in user of this request, from its session cookie; a "userId" the request names must be his.
  function requireUser(req, fields) {
    const session = state.sessionByCookie(req.cookies[COOKIE]);
    const user = session ? state.user(session.userId) : null;
    if (!user) refuse('5', '请重新登录');
    if (fields.userId !== undefined && text(fields.userId) !== String(user.id)) refuse(0, '用户不匹配');
    return user;
  }

  function optionalUser(req) {
    const session = state.sessionByCookie(req.cookies[COOKIE]);
    return session ? state.user(session.userId) : null;
  }

  function smsKey(mobile) {
    const parsed = parseMobile(mobile);
    return parsed ? parsed.full : null;
  }

  function checkSmsCode(mobile, code) {
    const key = smsKey(mobile);
    if (!key || !state.useSmsCode(key, code)) refuse(0, '验证码错误或已过期');
  }

  function sessionCookie(cookie) {
    return `${COOKIE}=${cookie}; Path=/tvdMobile; HttpOnly; SameSite=Lax`;
  }

  const handlers = {
    async '/chat/doLogin'({ fields, res }) {
      const user = state.userByLogin(fields.mobile);
      const good = user && (await verifyPassword(text(fields.pwd), user.pwdHash));
      // One answer for an unknown user and a wrong password, so that nobody can probe for accounts.
      if (!good) return fail(3, '用户不存在或者密码错误');
      const forced = intValue(user.forceLoginCode);
      if (Number.isInteger(forced) && forced !== 1) return fail(forced, forced === 7 ? '不是VIP用户' : '登录失败');
      const { session, token, lyToken, cookie } = state.createSession(user.id);
      realtime.replaceSessions(user.id, session.id);
      res.setHeader('Set-Cookie', sessionCookie(cookie));
      log(`user ${user.id} signed in (device ${text(fields.device) || '-'}, version ${text(fields.versionType) || '-'})`);
      return ok({ imServerUrl: socketHost, imServerPort: ctx.socketPort(), token, lyToken, userId: user.id });
    },

    async '/chat/ready'({ fields }) {
      const session = state.sessionByToken(fields.token);
      const user = session ? state.user(session.userId) : null;
      if (!user || state.sessionByLyToken(fields.lyToken)?.id !== session.id) return fail(0, '登录已失效，请重新登录');
      const friendsInfo = [];
      for (const [otherId, rel] of state.relationsOf(user.id)) {
        const other = state.user(otherId);
        if (other) friendsInfo.push(views.friendDict(ctx, other, rel));
      }
      return ok({
        payInfo: user.payPwdHash ? '1' : '',
        myInfo: views.selfDict(ctx, user),
        friendsInfo,
        groupsInfo: state.groupsOf(user.id).map((g) => views.groupDict(ctx, g, user.id)),
        topList: state.tops(user.id).map((t) => ({ destId: t.destId, destType: t.destType, userId: String(user.id) })),
      });
    },

    async '/chat/getServerTime'() {
      return ok(nowMs());
    },

    async '/chat/uploadImage'({ req, fields, files }) {
      const user = optionalUser(req);
      const parts = files.filter((f) => f.field === 'fileUpload');
      if (parts.length === 0) return fail(0, '没有文件', { info: '没有文件' });
      const exts = parts.map((f) => Uploads.extensionFor(f, fields.fileExt));
      if (exts.some((e) => !e)) return fail(0, '不支持的文件类型', { info: '不支持的文件类型' });
      // Without a session only one small picture (an avatar picked while registering) is taken.
      if (!user && (parts.length > 1 || !Uploads.isImage(exts[0]) || parts[0].data.length > ANONYMOUS_IMAGE_BYTES)) {
        return fail('5', '请重新登录', { info: '请重新登录' });
      }
      const urls = parts.map((f, i) => `${ctx.baseUrl}/tvdMobile/files/${uploads.save(f.data, exts[i])}`);
      log(`upload by ${user ? user.id : 'anonymous'}: ${urls.length} file(s) (${exts.join(', ')})`);
      return ok({ info: urls });
    },

    async '/chat/getValidateNum'({ fields }) {
      const parsed = parseMobile(fields.mobile);
      if (!parsed) return fail(0, '手机号输入有误');
      const code = state.issueSmsCode(parsed.full);
      log(`SMS code for +${parsed.full}: ${code}`);
      return ok(code);
    },

    async '/chat/register'({ fields }) {
      const parsed = parseMobile(fields.mobile);
      if (!parsed) return fail(0, '手机号输入有误');
      const account = text(fields.account);
      if (!validAccount(account)) return fail(0, '用户名格式不正确');
      if (!validPassword(fields.pwd)) return fail(0, '密码须为6-16位，不能有空格');
      if (state.userByMobile(fields.mobile)) return fail(0, '该手机号已注册');
      if (state.userByAccount(account)) return fail(0, '用户已存在');
      let referrer = null;
      if (text(fields.recommandUserId)) {
        referrer = state.user(idValue(fields.recommandUserId));
        if (!referrer) return fail(0, '推荐人不存在');
      }
      checkSmsCode(fields.mobile, fields.validateNum);
      const user = state.addUser({
        account, pwdHash: await hashPassword(text(fields.pwd)), mobile: parsed.national, countryCode: parsed.countryCode,
        name: account, headUrl: text(fields.headUrl),
      });
      if (referrer) user.referrerId = referrer.id;
      log(`user ${user.id} registered (account ${account}, +${parsed.full})`);
      return ok(views.selfDict(ctx, user));
    },

    async '/chat/findPwd'({ fields }) {
      const user = state.userByAccount(fields.account);
      const parsed = parseMobile(fields.mobile);
      if (!user || !parsed || !user.mobile || user.countryCode + user.mobile !== parsed.full) return fail(0, '账号与手机号不匹配');
      if (!validPassword(fields.pwd)) return fail(0, '密码须为6-16位，不能有空格');
      checkSmsCode(fields.mobile, fields.validateNum);
      user.pwdHash = await hashPassword(text(fields.pwd));
      // A new password ends every session of the account.
      realtime.kick(user.id);
      state.changed();
      log(`user ${user.id} reset the password`);
      return ok('密码修改成功');
    },

    async '/chat/setMobile'({ fields }) {
      const session = state.sessionByLyToken(fields.lyToken);
      const user = session ? state.user(session.userId) : null;
      if (!user) return fail('5', '请重新登录');
      const parsed = parseMobile(fields.mobile);
      if (!parsed) return fail(0, '手机号输入有误');
      const holder = state.userByMobile(fields.mobile);
      if (holder && holder.id !== user.id) return fail(0, '该手机号已被其他账号绑定');
      checkSmsCode(fields.mobile, fields.vfcode);
      user.mobile = parsed.national;
      user.countryCode = parsed.countryCode;
      state.changed();
      log(`user ${user.id} bound +${parsed.full}`);
      return ok('绑定成功');
    },

    // The password-reset flow asks whether the account exists and which phone number it is bound to.
    async '/chat/checkAccount'({ fields }) {
      const user = state.userByAccount(fields.account);
      if (!user) return fail(0, '用户不存在');
      if (!user.mobile) return fail(0, '该账号未绑定手机号');
      return ok(user.mobile);
    },

    async '/chat/updateDeviceToken'({ req, fields }) {
      const token = text(fields.deviceToken);
      const session = state.sessionByCookie(req.cookies[COOKIE]);
      const user = state.user(idValue(fields.userId));
      if (!user || text(fields.account) !== user.account) return fail(0, '用户不存在');
      // Logout clears the token after it has dropped its cookies; clearing needs no session, setting does.
      if (token && session?.userId !== user.id) return fail('5', '请重新登录');
      user.deviceToken = token;
      state.changed();
      return ok('voip token update success');
    },

    async '/chat/getUserById'({ req, fields }) {
      const viewer = optionalUser(req);
      if (viewer && fields.userId !== undefined && text(fields.userId) !== String(viewer.id)) return fail(0, '用户不匹配');
      const user = state.user(idValue(fields.destId));
      if (!user) return fail(0, '用户不存在');
      return ok(views.userDictFor(ctx, state, user, viewer?.id ?? null));
    },

    async '/chat/getGroupById'({ req, fields }) {
      const user = requireUser(req, fields);
      const group = state.group(idValue(fields.groupId));
      if (!group) return fail(0, '群不存在');
      return ok(views.groupDict(ctx, group, user.id));
    },

    async '/chat/getGroupMember'({ req, fields }) {
      const user = requireUser(req, fields);
      const group = state.group(idValue(fields.groupId));
      if (!group) return fail(0, '群不存在');
      if (!state.membership(group.id, user.id)) return fail(0, '你不是该群成员');
      const info = [];
      for (const m of group.members) {
        const member = state.user(m.userId);
        if (member) info.push(views.memberDict(ctx, state, member, m, user.id));
      }
      return ok({ info });
    },

    async '/chat/getMsgHistory'({ req, fields }) {
      const user = requireUser(req, fields);
      const destType = text(fields.destType);
      const destId = idValue(fields.destId);
      if ((destType !== '1' && destType !== '2') || destId === null) return fail(0, '参数错误');
      if (destType === '2' && !state.membership(destId, user.id)) return fail(0, '你不是该群成员');
      let list = state.history(State.conversationKey(destType, user.id, destId));
      const start = text(fields.startMsgId);
      if (start) {
        const i = list.findIndex((m) => text(m.msgId) === start);
        list = i >= 0 ? list.slice(0, i) : [];
      }
      const size = Math.min(Math.max(intValue(fields.size) || 20, 1), 100);
      return ok(list.slice(-size));
    },

    async '/chat/setTop'({ req, fields }) {
      return setTop(req, fields, true);
    },

    async '/chat/cancleTop'({ req, fields }) {
      return setTop(req, fields, false);
    },

    async '/chat/setIgonre'({ req, fields }) {
      const user = requireUser(req, fields);
      const flag = text(fields.receiveTip);
      if (flag !== '0' && flag !== '1') return fail(0, '设置失败');
      return setConversationFlag(user, text(fields.destType), fields.destId, { receiveTip: flag });
    },

    async '/chat/changIsDistory'({ req, fields }) {
      const user = requireUser(req, fields);
      const flag = text(fields.isDistory);
      if (flag !== '0' && flag !== '1') return fail(0, '设置失败');
      // This call names the kind the other way round: "1" a group, "2" a friend.
      const kind = { 1: '2', 2: '1' }[text(fields.isGroupOrFriend)];
      return setConversationFlag(user, kind, fields.destId, { hifiVoice: flag });
    },
  };

  function setTop(req, fields, on) {
    const user = requireUser(req, fields);
    const destType = text(fields.destType);
    const destId = idValue(fields.destId);
    if ((destType !== '1' && destType !== '2') || destId === null) return fail(0, '设置失败');
    if (destType === '1' ? !state.user(destId) : !state.membership(destId, user.id)) return fail(0, '设置失败');
    state.setTop(user.id, String(destId), destType, on);
    return ok({ destId: String(destId), destType, topFlag: on ? '1' : '0' });
  }

  function setConversationFlag(user, destType, destIdValue, patch) {
    const destId = idValue(destIdValue);
    if (destId === null) return fail(0, '设置失败');
    if (destType === '1') {
      if (!state.relation(user.id, destId)) return fail(0, '设置失败');
      state.setRelation(user.id, destId, patch);
    } else if (destType === '2') {
      const m = state.membership(destId, user.id);
      if (!m) return fail(0, '设置失败');
      Object.assign(m, patch);
      state.changed();
    } else {
      return fail(0, '设置失败');
    }
    return ok({ destId: String(destId), ...patch });
  }

  // Runs the handler of an API path; null when there is none.
  async function handle(path, request) {
    const handler = handlers[path];
    if (!handler) return null;
    try {
      return await handler(request);
    } catch (err) {
      if (err instanceof Refusal) return err.reply;
      throw err;
    }
  }

  Object.assign(handlers, createAccountApi({ state, ok, fail }));
  Object.assign(handlers, createChatApi({ state, realtime, ctx, log, ok, fail, requireUser }));
  Object.assign(handlers, createFriendsApi({ state, realtime, ctx, log, ok, fail, requireUser }));
  Object.assign(handlers, createWalletApi({ state, log, ok, fail, requireUser }));
  Object.assign(handlers, createPeopleApi({ state, ctx, log, ok, fail, requireUser }));
  Object.assign(handlers, createGroupsApi({ state, realtime, ctx, log, ok, fail, requireUser }));
  // moments (after friends: its album call replaces the strip-only one)
  Object.assign(handlers, createMomentsApi({ state, realtime, ctx, log, ok, fail, requireUser }));
  Object.assign(handlers, createPacketsApi({ state, realtime, ctx, log, ok, fail, requireUser }));
  Object.assign(handlers, createGeoApi({ state, ctx, ok, fail, requireUser, views, ...(ctx.geo ?? {}) }));
  // Change wallet (零钱); it wraps the pay-password check above.
  Object.assign(handlers, createChangeApi({ state, log, ok, fail, requireUser, handlers }));
  Object.assign(handlers, createProfileApi({ state, ctx, uploads, ok, fail, requireUser }));
  return { handle, paths: Object.keys(handlers) };
}

module.exports = { createApi, COOKIE };
