'use strict';

const { text } = require('./util');
const views = require('./views');

// The signed-in user's own profile: profile fields, avatar, privacy switches, the app version of
// "/getVersion" and the country list of the profile editor. Changes come only from the signed-in
// user (a "userId" sent must be his) and are length-checked; values are stored as sent.

// Longest accepted value of each profile field, in characters.
const PROFILE_LIMITS = { nickName: 32, city: 32, province: 32, country: 32, sex: 8, sign: 64 };
const SWITCH = /^[01]$/;
const DEFAULT_APP_VERSION = { versions: '1.0', url: 'http://127.0.0.1:8080/tvdMobile/download/app' };

// Country entries of the profile editor: "name" is the text the app shows (through its tables).
const COUNTRIES = ['中国', '美国', '日本', '韩国', '英国', '法国', '德国', '新加坡', '澳大利亚', '加拿大']
  .map((name, i) => ({ id: String(i + 1), name }));

const chars = (v) => Array.from(text(v)).length;

function createProfileApi({ state, ctx, uploads, ok, fail, requireUser }) {
  // The address of one of this server's uploads as stored ("/tvdMobile/files/<name>"), or null.
  function ownUpload(url) {
    const u = text(url);
    const prefix = `${ctx.baseUrl}/tvdMobile/files/`;
    const rel = u.startsWith(prefix) ? u.slice(prefix.length) : u.startsWith('/tvdMobile/files/') ? u.slice(17) : null;
    if (rel === null || !uploads.read(rel)) return null;
    return `/tvdMobile/files/${rel}`;
  }

  return {
    // Both forms: the older one without "country". "nickName" is the display name of both forms.
    async '/chat/updateProfile'({ req, fields }) {
      const user = requireUser(req, fields);
      if (fields.userId === undefined) return fail(0, '用户不匹配');
      const nick = text(fields.nickName);
      if (!nick.trim()) return fail(0, '请补全个人信息');
      for (const [key, max] of Object.entries(PROFILE_LIMITS)) {
        if (fields[key] !== undefined && chars(fields[key]) > max) return fail(0, '内容过长');
      }
      for (const key of ['city', 'province', 'sex', 'sign', 'country']) {
        if (fields[key] !== undefined) user[key] = text(fields[key]);
      }
      user.nickName = nick;
      user.name = nick;
      state.changed();
      return ok(views.selfDict(ctx, user));
    },

    async '/chat/updateHead'({ req, fields }) {
      const user = requireUser(req, fields);
      if (fields.userId === undefined) return fail(0, '用户不匹配');
      const current = text(user.headUrl);
      const sent = text(fields.headUrl);
      const same = sent && (sent === current || sent === ctx.baseUrl + current);
      const stored = same ? current : ownUpload(sent);
      if (!stored) return fail(0, '头像地址无效');
      user.headUrl = stored;
      state.changed();
      return ok(views.selfDict(ctx, user));
    },

    async '/chat/updatePrivateSetting'({ req, fields }) {
      const user = requireUser(req, fields);
      if (fields.userId === undefined) return fail(0, '用户不匹配');
      const values = {};
      for (const key of ['newNotification', 'searchMobile', 'needAuth']) {
        const v = text(fields[key]);
        if (!SWITCH.test(v)) return fail(0, '设置失败');
        values[key] = v;
      }
      Object.assign(user, values);
      state.changed();
      return ok(values);
    },

    // The newest app version (set through the control's "appVersion").
    async '/getVersion'() {
      return ok({ ...DEFAULT_APP_VERSION, ...(state.data.appVersion ?? {}) });
    },

    async '/chat/getLocationsInfo'() {
      return ok(COUNTRIES);
    },
  };
}

module.exports = { createProfileApi, PROFILE_LIMITS, COUNTRIES, DEFAULT_APP_VERSION };
