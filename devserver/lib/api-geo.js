'use strict';

const { nowMs, text, intValue } = require('./util');

// Positions, the shake match and the nearby list.
//
// state.data.geo = {positions: {userId: {lat, lng, time}}}; shakes live in memory only: a shake waits
// up to holdMs for another user's shake and pairs with any other user's shake of the last windowMs.

// Development default of the partner user key (32 lower-case hex); the app's [partner] userKey holds
// the same.
const DEV_PARTNER_USER_KEY = require('./api-people').DEV_USER_PARTNER_KEY;
const PAGE_SIZE = 20;
const SHAKE_WINDOW_MS = 5000;
const SHAKE_HOLD_MS = 3000;
const MAX_SHAKES = 1000;

const SEX_TEXT = { 1: '男', 2: '女' };

// Demo positions around People's Square, Shanghai: [user id, latitude, longitude].
const DEMO_POSITIONS = [
  [10002, 31.2325, 121.4755], [10003, 31.2350, 121.4790], [10004, 31.2280, 121.4700],
  [10005, 31.2400, 121.4900], [10006, 31.2200, 121.4600],
];

function coordinate(value, limit) {
  const t = text(value).trim();
  if (!/^-?\d{1,3}(\.\d+)?$/.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) && Math.abs(n) <= limit ? n : null;
}

// Great-circle distance in metres (haversine, mean earth radius).
function distanceMetres(aLat, aLng, bLat, bLng) {
  const rad = Math.PI / 180;
  const dLat = (bLat - aLat) * rad;
  const dLng = (bLng - aLng) * rad;
  const h = Math.sin(dLat / 2) ** 2 + Math.cos(aLat * rad) * Math.cos(bLat * rad) * Math.sin(dLng / 2) ** 2;
  return 2 * 6371008.8 * Math.asin(Math.min(1, Math.sqrt(h)));
}

// The user id inside a partner user key (Base64 of the key followed by the id); null when it is not one.
function userIdFromPartnerKey(uid, key) {
  const t = text(uid);
  if (!t || t.length > 256 || !/^[A-Za-z0-9+/]+={0,2}$/.test(t)) return null;
  const plain = Buffer.from(t, 'base64').toString('utf8');
  if (!plain.startsWith(key)) return null;
  const id = plain.slice(key.length);
  return /^\d{1,18}$/.test(id) ? id : null;
}

function geoData(state) {
  return (state.data.geo ??= { positions: {} });
}

function setPosition(state, userId, lat, lng, time = nowMs()) {
  geoData(state).positions[String(userId)] = { lat, lng, time };
  state.changed();
}

function seedDemoPositions(state) {
  if (state.seedName !== 'demo') return;
  const geo = geoData(state);
  if (geo.seeded) return;
  geo.seeded = true;
  for (const [id, lat, lng] of DEMO_POSITIONS) if (state.user(id)) setPosition(state, id, lat, lng);
}

function createGeoApi({ state, ctx, ok, fail, requireUser, views, partnerUserKey = DEV_PARTNER_USER_KEY,
  windowMs = SHAKE_WINDOW_MS, holdMs = SHAKE_HOLD_MS }) {
  // Shakes belong to the current state (a reset forgets them).
  let shakes = [];
  let shakesData = state.data;
  function currentShakes() {
    if (shakesData !== state.data) {
      shakesData = state.data;
      shakes = [];
    }
    return shakes;
  }

  function personOf(user) {
    return {
      id: String(user.id),
      name: text(user.nickName || user.name),
      headUrl: views.absolute(ctx, user.headUrl),
      sex: SEX_TEXT[text(user.sex)] ?? text(user.sex),
      sign: text(user.sign),
    };
  }

  function prune(now) {
    shakes = shakes.filter((s) => now - s.time <= windowMs || s.resolve);
    if (shakes.length > MAX_SHAKES) shakes.splice(0, shakes.length - MAX_SHAKES);
  }

  function matchReply(me, other) {
    const user = state.user(other.userId);
    if (!user) return fail(0, '没有找到同一时间摇一摇的人');
    const distance = Math.round(distanceMetres(me.lat, me.lng, other.lat, other.lng) * 100) / 100;
    return ok({
      user: { ...personOf(user), distance, lat: String(other.lat), lng: String(other.lng), updatetime: String(other.time) },
      distance,
    });
  }

  return {
    async '/geo/updateGeo'({ req, fields }) {
      const user = requireUser(req, fields);
      const lat = coordinate(fields.latitude, 90);
      const lng = coordinate(fields.longitude, 180);
      if (lat === null || lng === null) return fail(0, '位置无效');
      setPosition(state, user.id, lat, lng);
      return ok(null);
    },

    async '/geo/findRandom'({ req, fields }) {
      const user = requireUser(req, fields);
      const lat = coordinate(fields.latitude, 90);
      const lng = coordinate(fields.longitude, 180);
      if (lat === null || lng === null) return fail(0, '位置无效');
      const now = nowMs();
      currentShakes();
      prune(now);
      const me = { userId: user.id, lat, lng, time: now };
      const other = [...shakes].reverse().find((s) => s.userId !== user.id);
      if (other) {
        if (other.resolve) {
          const resolve = other.resolve;
          other.resolve = null;
          resolve(matchReply(other, me));
        }
        shakes.push(me);
        return matchReply(me, other);
      }
      return new Promise((resolve) => {
        me.resolve = resolve;
        shakes.push(me);
        setTimeout(() => {
          if (!me.resolve) return;
          me.resolve = null;
          resolve(fail(0, '没有找到同一时间摇一摇的人'));
        }, holdMs).unref?.();
      });
    },

    // Two forms: the list ("latitude", "longitude", "pageNo", "userId"), or the geo status of the user
    // named by the partner key "uid".
    async '/geo/findNearby'({ req, fields }) {
      seedDemoPositions(state);
      if (fields.uid !== undefined) {
        const id = userIdFromPartnerKey(fields.uid, partnerUserKey);
        if (!id || !state.user(id)) return fail(0, '用户不存在');
        const p = geoData(state).positions[id];
        return ok({ userId: id, located: Boolean(p), latitude: p ? String(p.lat) : '', longitude: p ? String(p.lng) : '', updatetime: p ? String(p.time) : '' });
      }
      const user = requireUser(req, fields);
      const n = intValue(fields.pageNo);
      const page = Number.isFinite(n) && n >= 1 ? n : 1;
      let lat = coordinate(fields.latitude, 90);
      let lng = coordinate(fields.longitude, 180);
      const own = geoData(state).positions[String(user.id)];
      if ((lat === null || lng === null) && own) ({ lat, lng } = own);
      const located = Object.entries(geoData(state).positions)
        .filter(([id]) => id !== String(user.id) && state.user(id))
        .map(([id, p]) => ({ id, p, d: lat === null || lng === null ? null : distanceMetres(lat, lng, p.lat, p.lng) }))
        .sort((a, b) => (a.d ?? 0) - (b.d ?? 0) || Number(a.id) - Number(b.id));
      const list = located.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE).map(({ id, p, d }) => ({
        ...personOf(state.user(id)),
        latitude: String(p.lat),
        longitude: String(p.lng),
        distance: d === null ? '' : String(Math.round(d)),
      }));
      return ok({ list, totalCount: located.length, pageNo: page });
    },
  };
}

module.exports = { createGeoApi, setPosition, geoData, distanceMetres, userIdFromPartnerKey, DEV_PARTNER_USER_KEY, PAGE_SIZE };
