'use strict';

const crypto = require('node:crypto');

// The map vendors' web services, outside the context path: reverse geocoding with points of interest
// (one answer form per map kit) and the navigation share link, whose page shows start and destination.
//
//   GET /maps/regeo?location=<lat>,<lng>&kit=amap|baidu
//     amap:  {status: "1", info: "OK", pois: [{name, address, city, district, location: {lat, lng}}]}
//            {status: "0", info: <reason>} on bad input
//     baidu: {status: 0, result: {pois: [{name, address, point: {lat, lng}}]}}
//            {status: <kit error code>, message} on bad input (2: parameters, 4: result not found)
//   GET /maps/share/navi?start=<lat>,<lng>&dest=<lat>,<lng>  -> {status: "1", url}
//   GET /maps/navi?start=…&dest=…                             -> an HTML page
//
// Named places are seeded around the demo positions; anywhere else places are made from the
// coordinate itself, so the same point always gives the same list.

const REGEO_PATH = '/maps/regeo';
const SHARE_PATH = '/maps/share/navi';
const NAVI_PATH = '/maps/navi';
const BAIDU_PARAM_ERROR = 2;
const BAIDU_NOT_FOUND = 4;
const MAX_POIS = 10;

// Demo positions: the cities' centres with a few named places each (lat, lng).
const CITIES = [
  { city: '上海市', district: '黄浦区', lat: 31.2304, lng: 121.4737, places: [
    ['人民广场', '人民大道120号', 31.2317, 121.4753], ['外滩', '中山东一路', 31.2400, 121.4900],
    ['南京东路步行街', '南京东路', 31.2366, 121.4786], ['上海博物馆', '人民大道201号', 31.2285, 121.4755],
    ['豫园', '福佑路168号', 31.2272, 121.4921]] },
  { city: '北京市', district: '东城区', lat: 39.9042, lng: 116.4074, places: [
    ['天安门广场', '东长安街', 39.9055, 116.3976], ['王府井大街', '王府井大街', 39.9139, 116.4108],
    ['北京站', '毛家湾胡同甲13号', 39.9029, 116.4270], ['景山公园', '景山前街44号', 39.9254, 116.3967]] },
  { city: '深圳市', district: '福田区', lat: 22.5431, lng: 114.0579, places: [
    ['市民中心', '福中三路', 22.5434, 114.0595], ['莲花山公园', '红荔路6030号', 22.5546, 114.0573],
    ['会展中心', '福华三路111号', 22.5318, 114.0593]] },
  { city: '杭州市', district: '西湖区', lat: 30.2741, lng: 120.1551, places: [
    ['西湖', '龙井路1号', 30.2421, 120.1485], ['断桥残雪', '北山街', 30.2593, 120.1529],
    ['武林广场', '武林广场1号', 30.2747, 120.1637]] },
];
const NEAR_KM = 40;
const ROADS = ['中山路', '人民路', '解放路', '建设路', '和平路', '新华路', '胜利路', '长江路', '黄河路', '文化路'];
const KINDS = ['大厦', '广场', '公园', '小区', '商场', '酒店', '学校', '医院', '咖啡馆', '书店'];
const PREFIXES = ['东方', '阳光', '金色', '和平', '新世纪', '翠湖', '星河', '蓝天', '锦绣', '云顶'];

function distanceKm(aLat, aLng, bLat, bLng) {
  const rad = Math.PI / 180;
  const h = Math.sin(((bLat - aLat) * rad) / 2) ** 2
    + Math.cos(aLat * rad) * Math.cos(bLat * rad) * Math.sin(((bLng - aLng) * rad) / 2) ** 2;
  return 2 * 6371.0088 * Math.asin(Math.min(1, Math.sqrt(h)));
}

// "lat,lng" with both numbers in range, else null.
function parsePair(value) {
  if (typeof value !== 'string' || value.length > 64) return null;
  const m = /^\s*(-?\d{1,3}(?:\.\d+)?)\s*,\s*(-?\d{1,3}(?:\.\d+)?)\s*$/.exec(value);
  if (!m) return null;
  const lat = Number(m[1]);
  const lng = Number(m[2]);
  if (!Number.isFinite(lat) || !Number.isFinite(lng) || Math.abs(lat) > 90 || Math.abs(lng) > 180) return null;
  return { lat, lng };
}

function round6(x) {
  return Math.round(x * 1e6) / 1e6;
}

// Places around a point, nearest first: the seeded ones within 3 km, then places made from the
// point's 0.001° cell (about 100 m), so that nearby points share their lists.
function placesAround(lat, lng) {
  const near = CITIES.find((c) => distanceKm(lat, lng, c.lat, c.lng) <= NEAR_KM);
  const city = near ? near.city : '';
  const district = near ? near.district : '';
  const seeded = near
    ? near.places.filter(([, , pLat, pLng]) => distanceKm(lat, lng, pLat, pLng) <= 3)
      .map(([name, address, pLat, pLng]) => ({ name, address, city, district, lat: pLat, lng: pLng }))
    : [];
  const cellLat = Math.round(lat * 1000);
  const cellLng = Math.round(lng * 1000);
  const seed = crypto.createHash('sha256').update(`${cellLat},${cellLng}`).digest();
  const made = [];
  for (let i = 0; made.length + seeded.length < MAX_POIS; i += 1) {
    const b = (k) => seed[(i * 3 + k) % seed.length];
    const name = `${PREFIXES[(b(0) + i) % PREFIXES.length]}${KINDS[(b(1) + i * 7) % KINDS.length]}`;
    const address = `${ROADS[(b(2) + i) % ROADS.length]}${(b(0) % 200) + 1}号`;
    const dLat = ((b(1) % 41) - 20) / 10000;
    const dLng = ((b(2) % 41) - 20) / 10000;
    made.push({ name, address, city, district, lat: round6(cellLat / 1000 + dLat), lng: round6(cellLng / 1000 + dLng) });
  }
  const all = [...seeded, ...made];
  all.sort((p, q) => distanceKm(lat, lng, p.lat, p.lng) - distanceKm(lat, lng, q.lat, q.lng));
  return all;
}

const escapeHtml = (t) => String(t).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));

function createMapsApi({ ctx, log }) {
  function regeo({ query }) {
    const kit = query.get('kit') === 'baidu' ? 'baidu' : 'amap';
    const point = parsePair(query.get('location'));
    if (kit === 'baidu') {
      if (!point) return { body: { status: BAIDU_PARAM_ERROR, message: 'invalid location' } };
      const pois = placesAround(point.lat, point.lng);
      if (!pois.length) return { body: { status: BAIDU_NOT_FOUND, message: 'no result' } };
      return { body: { status: 0, result: { pois: pois.map((p) => ({ name: p.name, address: p.address, point: { lat: p.lat, lng: p.lng } })) } } };
    }
    if (!point) return { body: { status: '0', info: 'INVALID_PARAMS' } };
    const withPois = query.get('extensions') === 'all';
    const pois = withPois ? placesAround(point.lat, point.lng).map((p) => ({
      name: p.name, address: p.address, city: p.city, district: p.district, location: { lat: p.lat, lng: p.lng },
    })) : [];
    return { body: { status: '1', info: 'OK', pois } };
  }

  function share({ query }) {
    const start = parsePair(query.get('start'));
    const dest = parsePair(query.get('dest'));
    if (!start || !dest) return { body: { status: '0', info: 'INVALID_PARAMS' } };
    const q = new URLSearchParams({ start: `${start.lat},${start.lng}`, dest: `${dest.lat},${dest.lng}` });
    return { body: { status: '1', info: 'OK', url: `${ctx.baseUrl}${NAVI_PATH}?${q}` } };
  }

  function navi({ query }) {
    const start = parsePair(query.get('start'));
    const dest = parsePair(query.get('dest'));
    if (!start || !dest) return { status: 400, html: '<!doctype html><meta charset="utf-8"><p>路线参数无效</p>' };
    const km = distanceKm(start.lat, start.lng, dest.lat, dest.lng).toFixed(1);
    const html = '<!doctype html><html><head><meta charset="utf-8"><title>导航</title></head><body>'
      + `<h1>导航</h1><p id="start">起点: ${escapeHtml(`${start.lat},${start.lng}`)}</p>`
      + `<p id="dest">终点: ${escapeHtml(`${dest.lat},${dest.lng}`)}</p><p id="distance">直线距离 ${km} 公里</p></body></html>`;
    return { status: 200, html };
  }

  const handlers = { [REGEO_PATH]: regeo, [SHARE_PATH]: share, [NAVI_PATH]: navi };
  return {
    paths: Object.keys(handlers),
    handle(path, url) {
      const reply = handlers[path]({ query: url.searchParams });
      log(`GET ${path} -> ${reply.html ? reply.status : JSON.stringify(reply.body.status)}`);
      return reply;
    },
  };
}

module.exports = { createMapsApi, placesAround, parsePair, REGEO_PATH, SHARE_PATH, NAVI_PATH, BAIDU_PARAM_ERROR };
