'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const { control, serverHooks } = require('../tools/testkit');
const { placesAround, parsePair } = require('../lib/api-maps');

describe('map web services', () => {
  let server;
  serverHooks((started) => { server = started; }, { reset: false });

  const get = async (path) => {
    const res = await fetch(server.base + path);
    const type = res.headers.get('content-type') || '';
    const raw = await res.text();
    return { status: res.status, type, body: type.includes('json') && raw ? JSON.parse(raw) : raw };
  };

  it('reads coordinate pairs and refuses the rest', () => {
    const cases = [['31.23,121.47', { lat: 31.23, lng: 121.47 }], [' -33.8688 , 151.2093 ', { lat: -33.8688, lng: 151.2093 }],
      ['90,180', { lat: 90, lng: 180 }], ['91,0', null], ['0,181', null], ['abc', null], ['', null], [undefined, null],
      ['1,2,3', null], ['1e3,2', null], ['x'.repeat(100), null]];
    for (const [input, expected] of cases) assert.deepEqual(parsePair(input), expected, String(input));
  });

  it('makes the same places for the same point, seeded places first near a demo position', () => {
    const a = placesAround(31.2317, 121.4753);
    assert.deepEqual(a, placesAround(31.2317, 121.4753));
    assert.equal(a.length, 10);
    assert.equal(a[0].name, '人民广场');
    assert.equal(a[0].city, '上海市');
    const sea = placesAround(-40.5, -120.25);
    assert.equal(sea.length, 10);
    assert.equal(sea[0].city, '');
    for (const p of sea) assert.ok(Math.abs(p.lat + 40.5) < 0.01 && Math.abs(p.lng + 120.25) < 0.01);
  });

  it('answers reverse geocoding in each kit form', async () => {
    const amap = await get('/maps/regeo?location=39.9055,116.3976&extensions=all&kit=amap');
    assert.equal(amap.body.status, '1');
    assert.equal(amap.body.pois[0].name, '天安门广场');
    assert.deepEqual(Object.keys(amap.body.pois[0]).sort(), ['address', 'city', 'district', 'location', 'name']);
    const bare = await get('/maps/regeo?location=39.9,116.4&kit=amap');
    assert.deepEqual(bare.body.pois, []);
    const baidu = await get('/maps/regeo?location=22.5434,114.0595&kit=baidu');
    assert.equal(baidu.body.status, 0);
    assert.equal(baidu.body.result.pois[0].name, '市民中心');
    assert.deepEqual(Object.keys(baidu.body.result.pois[0]).sort(), ['address', 'name', 'point']);
    for (const bad of ['', '95,1', 'a,b']) {
      assert.equal((await get(`/maps/regeo?location=${bad}&kit=baidu`)).body.status, 2);
      assert.equal((await get(`/maps/regeo?location=${bad}&kit=amap`)).body.status, '0');
    }
  });

  it('shares a navigation link whose page shows start and destination', async () => {
    const share = await get('/maps/share/navi?start=31.23,121.47&dest=31.24,121.49');
    assert.equal(share.body.status, '1');
    assert.ok(share.body.url.startsWith(`${server.base}/maps/navi?`));
    const page = await fetch(share.body.url);
    const html = await page.text();
    assert.equal(page.status, 200);
    assert.match(html, /起点: 31\.23,121\.47/);
    assert.match(html, /终点: 31\.24,121\.49/);
    assert.equal((await get('/maps/share/navi?start=0,0&dest=x')).body.status, '0');
    assert.equal((await get('/maps/navi?start=1,1&dest=<b>')).status, 400);
  });

  it('can be made to fail once through the control', async () => {
    await control(server.base, 'POST', 'failNext', { path: '/maps/regeo', status: 500 });
    assert.equal((await get('/maps/regeo?location=1,1&kit=baidu')).status, 500);
    assert.equal((await get('/maps/regeo?location=1,1&kit=baidu')).status, 200);
  });
});
