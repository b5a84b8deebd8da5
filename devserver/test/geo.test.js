'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { Client, control, serverHooks, signedInAs } = require('../tools/testkit');
const { userIdFromPartnerKey, distanceMetres, DEV_PARTNER_USER_KEY } = require('../lib/api-geo');

const partnerUid = (id, key = DEV_PARTNER_USER_KEY) => Buffer.from(`${key}${id}`).toString('base64');

describe('positions, shake and nearby', () => {
  let server;
  serverHooks((started) => { server = started; });

  const signedIn = (mobile) => signedInAs(server.base, mobile);

  it('reads partner keys and measures distances', () => {
    assert.equal(userIdFromPartnerKey(partnerUid(10001), DEV_PARTNER_USER_KEY), '10001');
    for (const bad of ['', 'not base64!', partnerUid(10001, 'f'.repeat(32)), partnerUid('10001; drop'), partnerUid('')]) {
      assert.equal(userIdFromPartnerKey(bad, DEV_PARTNER_USER_KEY), null, bad);
    }
    assert.equal(distanceMetres(31, 121, 31, 121), 0);
    const oneDegree = distanceMetres(0, 0, 1, 0);
    assert.ok(oneDegree > 111000 && oneDegree < 111400, String(oneDegree));
  });

  it('pairs two users shaking within a few seconds, both ways', async () => {
    const a = await signedIn('13800000001');
    const b = await signedIn('13800000002');
    const first = a.c.post('/geo/findRandom', { userId: String(a.userId), latitude: '31.230000', longitude: '121.470000' });
    await new Promise((r) => setTimeout(r, 300));
    const second = await b.c.post('/geo/findRandom', { userId: String(b.userId), latitude: '31.231000', longitude: '121.470000' });
    const firstReply = await first;
    assert.equal(second.code, 1);
    assert.equal(second.data.user.id, String(a.userId));
    assert.equal(firstReply.code, 1);
    assert.equal(firstReply.data.user.id, String(b.userId));
    assert.ok(second.data.distance > 100 && second.data.distance < 120, String(second.data.distance));
    assert.equal(firstReply.data.user.sex, '男');
    for (const key of ['headUrl', 'name', 'lat', 'lng', 'updatetime', 'distance']) assert.ok(key in second.data.user, key);
  });

  it('answers code 0 when nobody shook, and refuses bad positions and strangers', async () => {
    const a = await signedIn('13800000001');
    const alone = await a.c.post('/geo/findRandom', { userId: String(a.userId), latitude: '1', longitude: '2' });
    assert.equal(String(alone.code), '0');
    for (const [latitude, longitude] of [['91', '0'], ['0', '181'], ['abc', '1'], ['', '']]) {
      const r = await a.c.post('/geo/findRandom', { userId: String(a.userId), latitude, longitude });
      assert.equal(String(r.code), '0', `${latitude},${longitude}`);
    }
    const other = await a.c.post('/geo/updateGeo', { userId: '10002', latitude: '1', longitude: '1' });
    assert.equal(String(other.code), '0');
    const anonymous = await new Client(server.base).post('/geo/updateGeo', { userId: '10001', latitude: '1', longitude: '1' });
    assert.equal(String(anonymous.code), '5');
  });

  it('lists nearby people nearest first, 20 a page, and gives the geo status by partner key', async () => {
    const a = await signedIn('13800000001');
    const positions = [];
    for (let i = 0; i < 25; i += 1) {
      const made = await control(server.base, 'POST', 'users', { account: `geo${i}`, name: `附近${i}` });
      positions.push({ userId: made.id, latitude: 31.2 + (25 - i) * 0.001, longitude: 121.4 });
    }
    await control(server.base, 'POST', 'geo', { clear: true, positions });
    const up = await a.c.post('/geo/updateGeo', { userId: String(a.userId), latitude: '31.200000', longitude: '121.400000' });
    assert.equal(up.code, 1);
    const page = async (n, lat = '31.200000', lng = '121.400000') =>
      (await a.c.request('POST', `/tvdMobile/geo/findNearby?latitude=${lat}&longitude=${lng}&pageNo=${n}&userId=${a.userId}`)).body;
    const one = await page(1);
    assert.equal(one.code, 1);
    assert.equal(one.data.totalCount, 25);
    assert.equal(one.data.list.length, 20);
    assert.equal(one.data.list[0].name, '附近24');
    const ds = one.data.list.map((p) => Number(p.distance));
    assert.deepEqual(ds, [...ds].sort((x, y) => x - y));
    for (const key of ['id', 'name', 'headUrl', 'sex', 'sign', 'latitude', 'longitude']) assert.ok(key in one.data.list[0], key);
    assert.equal((await page(2)).data.list.length, 5);
    assert.equal((await page(3)).data.list.length, 0);
    // Empty coordinates fall back to the user's own position.
    assert.equal((await page(1, '', '')).data.list[0].name, '附近24');

    const status = await a.c.post('/geo/findNearby', { uid: partnerUid(a.userId) });
    assert.equal(status.code, 1);
    assert.equal(status.data.located, true);
    assert.equal(status.data.latitude, '31.2');
    const forged = await a.c.post('/geo/findNearby', { uid: partnerUid(a.userId, 'f'.repeat(32)) });
    assert.equal(String(forged.code), '0');
  });
});
