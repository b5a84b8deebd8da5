'use strict';

const { describe, it, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { serverHooks } = require('../tools/testkit');
const { gbEncode, md5, tokenFor, wav, speechPieces, DEV_TRANSLATE_APP_ID, DEV_TRANSLATE_SECRET, DEV_SPEECH_APP_ID } = require('../lib/kit');

const form = (fields) => new URLSearchParams(fields).toString();

function signed(q, from, to, { appid = DEV_TRANSLATE_APP_ID, secret = DEV_TRANSLATE_SECRET, salt = '-1234' } = {}) {
  return { q, from, to, appid, salt, sign: md5(`${appid}${q}${salt}${secret}`) };
}

describe('translation and speech stand-ins', () => {
  let server;
  serverHooks((started) => { server = started; }, { reset: false });
  beforeEach(async () => { await fetch(`${server.base}/_control/kit/reset`, { method: 'POST' }); });

  const post = async (path, fields) => {
    const res = await fetch(server.base + path, { method: 'POST', headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, body: form(fields) });
    return { status: res.status, body: await res.json() };
  };
  const kitControl = async (name, body) => {
    const res = await fetch(`${server.base}/_control/kit/${name}`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body ?? {}) });
    return { status: res.status, body: await res.json() };
  };

  it('translates signed requests from the phrase table, else a marked echo', async () => {
    const cases = [
      [signed('Hello', 'en', 'zh'), '你好'],
      [signed('你好', 'zh', 'en'), 'Hello'],
      [signed('a & b = c', 'en', 'jp', { salt: '2147483647' }), '[jp] a & b = c'],
    ];
    for (const [fields, dst] of cases) {
      const { status, body } = await post('/api/trans/vip/translate', fields);
      assert.equal(status, 200);
      assert.equal(body.trans_result[0].dst, dst, fields.q);
      assert.equal(body.from, fields.from);
    }
  });

  it('takes the same fields in the query of a GET', async () => {
    const fields = signed('a & b = c', 'auto', 'zh');
    const res = await fetch(`${server.base}/api/trans/vip/translate?${new URLSearchParams(fields)}`);
    assert.equal(res.status, 200);
    assert.equal((await res.json()).trans_result[0].dst, '[zh] a & b = c');
    assert.equal((await fetch(`${server.base}/api/trans/vip/translate`, { method: 'PUT' })).status, 405);
  });

  it('answers the service error codes', async () => {
    const good = signed('Hello', 'en', 'zh');
    const cases = [
      [{ ...good, sign: md5('x') }, '54001'],
      [signed('Hello', 'en', 'zh', { appid: '20170000000000002' }), '52003'],
      [signed('Hello', 'en', 'zh', { secret: 'wrong' }), '54001'],
      [{ ...good, q: '' }, '54000'],
      [signed('Hello', 'en', 'xx'), '58001'],
      [signed('Hello', 'en', 'zh', { salt: 'abc' }), '54001'],
    ];
    for (const [fields, code] of cases) {
      const { body } = await post('/api/trans/vip/translate', fields);
      assert.equal(body.error_code, code, JSON.stringify(fields));
      assert.equal(body.trans_result, undefined);
    }
  });

  it('holds translate replies until the release and counts the clients that went away', async () => {
    const held = async () => (await (await fetch(`${server.base}/_control/kit/held`)).json());
    assert.equal((await kitControl('hold')).status, 200);
    const answers = [post('/api/trans/vip/translate', signed('Hello', 'en', 'zh')),
      post('/api/trans/vip/translate', signed('Thank you', 'en', 'zh'))];
    const abandoned = new AbortController();
    const gone = fetch(`${server.base}/api/trans/vip/translate`, { method: 'POST', signal: abandoned.signal,
      headers: { 'Content-Type': 'application/x-www-form-urlencoded' }, body: form(signed('x', 'en', 'zh')) }).catch(() => null);
    let told = await held();
    for (let i = 0; i < 100 && told.held < 3; i += 1) told = await held();
    assert.deepEqual(told, { held: 3, gone: 0 });
    abandoned.abort();
    await gone;
    for (let i = 0; i < 100 && told.gone < 1; i += 1) told = await held();
    assert.deepEqual(told, { held: 2, gone: 1 });
    assert.deepEqual((await kitControl('release')).body, { released: 2 });
    assert.deepEqual((await Promise.all(answers)).map((a) => a.body.trans_result[0].dst), ['你好', '谢谢']);
    // Released, replies come at once again; a reset forgets what went away.
    assert.equal((await post('/api/trans/vip/translate', signed('Hello', 'en', 'zh'))).body.trans_result[0].dst, '你好');
    await kitControl('reset');
    assert.deepEqual(await held(), { held: 0, gone: 0 });
  });

  it('serves the web translation page in GB 18030', async () => {
    const url = `${server.base}/translate_a/t?langpair=${encodeURIComponent('en|zh-CN')}&text=${encodeURIComponent('Hello')}`;
    const res = await fetch(url);
    const bytes = Buffer.from(await res.arrayBuffer());
    assert.match(res.headers.get('content-type'), /GB18030/i);
    assert.ok(bytes.includes(Buffer.from([0xc4, 0xe3, 0xba, 0xc3])), 'GB code of 你好');
    const page = new TextDecoder('gb18030').decode(bytes);
    assert.match(page, /TRANSLATED_TEXT='你好';/);
    assert.deepEqual(new TextDecoder('gb18030').decode(gbEncode('a€中😀')), 'a€中?');
  });

  it('hands out a token and plays speech only with it and the right length', async () => {
    const token = await (await fetch(`${server.base}/tkk/index.php?text=${encodeURIComponent('你好吗')}`)).json();
    assert.deepEqual(token, { code: 200, data: { tk: tokenFor('你好吗') } });
    const tts = (q, tk, textlen) => fetch(`${server.base}/translate_tts?ie=UTF-8&q=${encodeURIComponent(q)}&tl=zh-CN&total=1&idx=0&textlen=${textlen}&tk=${tk}&client=t&ttsspeed=0.5`);
    const ok = await tts('你好吗', token.data.tk, 3);
    assert.equal(ok.status, 200);
    const audio = Buffer.from(await ok.arrayBuffer());
    assert.equal(audio.subarray(0, 4).toString(), 'RIFF');
    assert.equal(audio.length, wav().length);
    assert.equal((await tts('你好吗', 'bad', 3)).status, 403);
    assert.equal((await tts('你好吗', token.data.tk, 4)).status, 400);
  });

  it('recognises armed text pieces in a strict JSON OCR request', async () => {
    const jpeg = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3, 4]).toString('base64');
    const request = (content) => JSON.stringify({ requests: [{ image: { content }, imageContext: { languageHints: ['eng'] }, features: [{ type: 'DOCUMENT_TEXT_DETECTION' }] }] });
    assert.equal((await kitControl('ocr', { pieces: [{ text: 'Hello', x: 10, y: 20, w: 50, h: 12 }, { text: 'World', x: 10, y: 40, w: 60, h: 12 }] })).status, 200);
    const ocrPath = '/api_com/web/index.php?c=Api&a=image';
    const { status, body } = await post(ocrPath, { text: request(jpeg) });
    assert.equal(status, 200);
    const [all, first, second] = body.responses[0].textAnnotations;
    assert.equal(all.description, 'Hello\nWorld');
    assert.equal(first.description, 'Hello');
    assert.deepEqual(first.boundingPoly.vertices.slice(0, 2), [{ x: 10, y: 20 }, { x: 60, y: 20 }]);
    assert.equal(second.description, 'World');
    assert.equal(body.responses[0].fullTextAnnotation.text, 'Hello\nWorld');
    const log = (await (await fetch(`${server.base}/_control/kit/requests`)).json()).requests;
    assert.deepEqual(log.at(-1).languageHints, ['eng']);

    // A raw line break inside the JSON string is not JSON; neither is a non-JPEG image.
    const broken = `{"requests":[{"image":{"content":"${jpeg}\r\n${jpeg}"}}]}`;
    for (const text of [broken, request(Buffer.from('GIF89a').toString('base64')), '']) {
      assert.equal((await post(ocrPath, { text })).status, 400, text);
    }
    assert.equal((await kitControl('ocr', { pieces: [{ text: 'x' }] })).status, 400);
    assert.equal((await kitControl('fail', { path: '/api_com/web/index.php', status: 502 })).status, 200);
    assert.equal((await post(ocrPath, { text: request(jpeg) })).status, 502);
    assert.equal((await post(ocrPath, { text: request(jpeg) })).status, 200);
  });

  it('answers the signing call', async () => {
    const { body } = await post('/sign/translateString', { text: 'en', text1: 'zh', keyWord: 'Thank you' });
    assert.deepEqual(body, { code: 200, data: { result: '谢谢' } });
  });

  it('recognises raw samples and refuses bad app ids, languages, rates and WAV headers', async () => {
    const iat = async (query, body) => {
      const res = await fetch(`${server.base}/speech/iat?${new URLSearchParams(query)}`, { method: 'POST', body });
      return res.json();
    };
    const samples = Buffer.alloc(1600);
    const good = { appid: DEV_SPEECH_APP_ID, language: 'en_us', sample_rate: '8000' };
    const reply = await iat(good, samples);
    assert.equal(reply.code, 0);
    assert.equal(reply.pieces.map((p) => JSON.parse(p).ws[0].cw[0].w).join(''), 'see you at three');
    assert.equal(JSON.parse(reply.pieces.at(-1)).ls, true);
    await kitControl('speech', { text: '你好世界' });
    const armed = await iat({ ...good, language: 'zh_cn', sample_rate: '16000' }, samples);
    assert.equal(armed.pieces.map((p) => JSON.parse(p).ws[0].cw[0].w).join(''), '你好世界');
    const cases = [
      [{ ...good, appid: 'ffffffff' }, samples, 10407],
      [{ ...good, language: 'fr_fr' }, samples, 10107],
      [{ ...good, sample_rate: '44100' }, samples, 10107],
      [good, wav(100, 8000), 10109],
      [good, Buffer.alloc(0), 10118],
    ];
    for (const [query, body, code] of cases) assert.equal((await iat(query, body)).code, code, JSON.stringify(query));
    const log = (await (await fetch(`${server.base}/_control/kit/requests`)).json()).requests;
    assert.equal(log[0].sampleRate, '8000');
    assert.equal(log[0].bytes, 1600);
    assert.deepEqual(speechPieces('ab').map((p) => JSON.parse(p).ws[0].cw[0].w), ['a', 'b']);
  });
});
