'use strict';

const { describe, it, beforeEach } = require('node:test');
const assert = require('node:assert/strict');
const { serverHooks } = require('../tools/testkit');
const { DEV_SPEECH_APP_ID } = require('../lib/kit');

describe('cloud speech synthesis stand-in', () => {
  let server;
  serverHooks((started) => { server = started; }, { reset: false });
  beforeEach(async () => { await fetch(`${server.base}/_control/kit/reset`, { method: 'POST' }); });

  const good = { appid: DEV_SPEECH_APP_ID, engine_type: 'cloud', voice_name: 'xiaoyan' };
  const tts = async (query, body, method = 'POST') => {
    const res = await fetch(`${server.base}/speech/tts?${new URLSearchParams(query)}`, { method, body });
    const type = res.headers.get('content-type') ?? '';
    return { status: res.status, type, bytes: Buffer.from(await res.arrayBuffer()) };
  };

  it('speaks a text as a 16 kHz WAV that grows with the text, within bounds', async () => {
    const lengths = [];
    for (const text of ['你', '你好，今天下午三点开会', 'x'.repeat(4000)]) {
      const reply = await tts(good, Buffer.from(text, 'utf8'));
      assert.equal(reply.status, 200);
      assert.match(reply.type, /audio\/wav/);
      assert.equal(reply.bytes.subarray(0, 4).toString('latin1'), 'RIFF');
      assert.equal(reply.bytes.readUInt32LE(24), 16000);
      lengths.push(reply.bytes.length);
    }
    assert.ok(lengths[0] < lengths[1] && lengths[1] < lengths[2]);
    assert.ok(lengths[2] <= 44 + 16000 * 2 * 10, 'ten seconds at most');
    const { body } = await (await fetch(`${server.base}/_control/kit/requests`)).json().then((b) => ({ body: b }));
    const last = body.requests.at(-2);
    assert.deepEqual([last.appid, last.engineType, last.voiceName, last.text], [DEV_SPEECH_APP_ID, 'cloud', 'xiaoyan', '你好，今天下午三点开会']);
  });

  it('refuses a wrong app id, engine, voice or text with the service codes', async () => {
    const cases = [
      [{ ...good, appid: 'ffffffff' }, 'hi', 10407],
      [{ ...good, engine_type: 'local' }, 'hi', 10107],
      [{ ...good, voice_name: 'nobody' }, 'hi', 10107],
      [{ appid: DEV_SPEECH_APP_ID }, 'hi', 10107],
      [good, '   ', 10109],
      [good, Buffer.from([0xff, 0xfe, 0x41]), 10109],
    ];
    for (const [query, body, code] of cases) {
      const reply = await tts(query, body);
      assert.equal(reply.status, 200);
      assert.match(reply.type, /json/);
      assert.equal(JSON.parse(reply.bytes.toString()).code, code, JSON.stringify(query));
    }
    assert.equal((await tts(good, Buffer.alloc(9000, 0x61))).status, 413);
    assert.equal((await tts(good, undefined, 'GET')).status, 405);
  });

  it('fails the next synthesis when armed', async () => {
    const armed = await fetch(`${server.base}/_control/kit/fail`, {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ path: '/speech/tts', status: 503 }),
    });
    assert.equal(armed.status, 200);
    assert.equal((await tts(good, 'hi')).status, 503);
    assert.equal((await tts(good, 'hi')).status, 200);
  });
});
