'use strict';

// Stand-ins of the translation kit's outside services, outside the API context path:
//   POST /api/trans/vip/translate          signed translate API (app id, MD5 sign, the service's error codes)
//   GET  /translate_a/t                    web translation page (GB 18030; TRANSLATED_TEXT='…';)
//   GET  /translate_tts                    web speech (needs "tk" and a matching "textlen"; a short WAV)
//   GET  /tkk/index.php                    token of the web speech ({code: 200, data: {tk}})
//   POST /sign/translateString             signing translation call
//   POST /api_com/web/index.php?c=Api&a=image   OCR proxy (form field "text": strict JSON request)
//   POST /speech/iat?appid=&language=&sample_rate=   speech recognition of raw 16-bit samples (body);
//                                          the text in result pieces {"ws": [{"cw": [{"w"}]}]}
//   POST /speech/tts?appid=&engine_type=&voice_name=   cloud synthesis of the UTF-8 text (body): a WAV,
//                                          or {code, desc} as JSON when refused
// and their controls under /_control/kit/: "ocr" arms the text pieces of the next OCR replies,
// "speech" arms the next recognised text, "reply" shapes the next translate reply (late, large or
// never ending), "hold" keeps every translate reply from then on until "release" ("held" counts
// them), "fail" makes the next request of one path fail, "requests" lists what was asked, "reset".
//
// The app id and secret default to the app's [translation] settings; the secret only checks signatures.

const crypto = require('node:crypto');
const { sendJson, sendBytes, parseRequest } = require('./http');
const { text } = require('./util');

const DEV_TRANSLATE_APP_ID = '20170000000000001';
const DEV_TRANSLATE_SECRET = 'devserverTranslate01';

const TRANSLATE_PATH = '/api/trans/vip/translate';
const PAGE_PATH = '/translate_a/t';
const TTS_PATH = '/translate_tts';
const TOKEN_PATH = '/tkk/index.php';
const SIGN_PATH = '/sign/translateString';
const OCR_PATH = '/api_com/web/index.php';
const IAT_PATH = '/speech/iat';
const SYNTH_PATH = '/speech/tts';
const PATHS = [TRANSLATE_PATH, PAGE_PATH, TTS_PATH, TOKEN_PATH, SIGN_PATH, OCR_PATH, IAT_PATH, SYNTH_PATH];
// Cloud voices of the synthesis stand-in; the spoken length grows with the text, within bounds.
const SYNTH_VOICES = new Set(['xiaoyan', 'xiaoyu', 'xiaofeng', 'catherine', 'henry', 'vixy']);
const MAX_SYNTH_BYTES = 8192;
const SYNTH_MS_PER_CHAR = 120;
const SYNTH_MAX_MS = 10000;
const DEV_SPEECH_APP_ID = '5a1b2c3d';
const MAX_AUDIO_BYTES = 4 * 1024 * 1024;
const DEFAULT_SPEECH = { zh_cn: '今天下午三点开会', en_us: 'see you at three' };

const MAX_TEXT = 6000;
const MAX_REQUESTS_KEPT = 50;

// Service codes the translate API knows.
const BAIDU_CODES = new Set(['zh', 'cht', 'en', 'jp', 'kor', 'fra', 'spa', 'th', 'ara', 'ru', 'pt', 'de', 'it', 'el',
  'nl', 'pl', 'vie', 'auto']);

// Phrases both services know, by "from>to" in either service's codes (normalised below).
const PHRASES = {
  'en>zh': { Hello: '你好', 'Good morning': '早上好', 'Thank you': '谢谢', English: '英语', Japanese: '日语' },
  'zh>en': { 你好: 'Hello', 早上好: 'Good morning', 谢谢: 'Thank you', 简体中文: 'Simplified Chinese' },
  'jp>en': { こんにちは: 'Hello' },
  'en>jp': { Hello: 'こんにちは' },
  'kor>en': { 안녕하세요: 'Hello' },
  'en>kor': { Hello: '안녕하세요' },
};
const NORMAL = { 'zh-CN': 'zh', 'zh-TW': 'cht', ja: 'jp', ko: 'kor' };
const norm = (code) => NORMAL[code] ?? code;

// The translation: a phrase of the table, else the text marked with the target code.
function translateText(q, from, to) {
  const table = PHRASES[`${norm(from)}>${norm(to)}`];
  if (table && Object.hasOwn(table, q)) return table[q];
  return `[${to}] ${q}`;
}

const md5 = (s) => crypto.createHash('md5').update(Buffer.from(s, 'utf8')).digest('hex');

// GB 18030 encoder built from the platform decoder (two- and four-byte BMP forms).
let gbTable = null;
function gbEncode(str) {
  if (!gbTable) {
    gbTable = new Map();
    const dec = new TextDecoder('gb18030');
    for (let a = 0x81; a <= 0xfe; a++) {
      for (let b = 0x40; b <= 0xfe; b++) {
        if (b === 0x7f) continue;
        const ch = dec.decode(Buffer.from([a, b]));
        if (ch.length === 1 && ch !== '\ufffd' && !gbTable.has(ch)) gbTable.set(ch, Buffer.from([a, b]));
      }
    }
    for (let a = 0x81; a <= 0x84; a++) {
      for (let b = 0x30; b <= 0x39; b++) {
        for (let c = 0x81; c <= 0xfe; c++) {
          for (let d = 0x30; d <= 0x39; d++) {
            const bytes = Buffer.from([a, b, c, d]);
            const ch = dec.decode(bytes);
            if (ch.length === 1 && ch !== '\ufffd' && !gbTable.has(ch)) gbTable.set(ch, bytes);
          }
        }
      }
    }
  }
  const parts = [];
  for (const ch of str) {
    const code = ch.codePointAt(0);
    if (code < 0x80) parts.push(Buffer.from([code]));
    else parts.push(gbTable.get(ch) ?? Buffer.from('?'));
  }
  return Buffer.concat(parts);
}

// A short mono 16-bit PCM WAV (silence) of ms milliseconds at rate Hz.
function wav(ms = 200, rate = 16000) {
  const samples = Math.round((rate * ms) / 1000);
  const data = samples * 2;
  const b = Buffer.alloc(44 + data);
  b.write('RIFF', 0); b.writeUInt32LE(36 + data, 4); b.write('WAVE', 8);
  b.write('fmt ', 12); b.writeUInt32LE(16, 16); b.writeUInt16LE(1, 20); b.writeUInt16LE(1, 22);
  b.writeUInt32LE(rate, 24); b.writeUInt32LE(rate * 2, 28); b.writeUInt16LE(2, 32); b.writeUInt16LE(16, 34);
  b.write('data', 36); b.writeUInt32LE(data, 40);
  return b;
}

// The token the web speech expects for a text.
const tokenFor = (t) => `${parseInt(md5(`tk:${t}`).slice(0, 8), 16) % 1000000}.${parseInt(md5(t).slice(0, 8), 16) % 1000000}`;

function visionReply(pieces) {
  const annotations = pieces.map((p) => ({
    description: p.text,
    boundingPoly: { vertices: [{ x: p.x, y: p.y }, { x: p.x + p.w, y: p.y }, { x: p.x + p.w, y: p.y + p.h }, { x: p.x, y: p.y + p.h }] },
  }));
  const whole = pieces.map((p) => p.text).join('\n');
  if (annotations.length) annotations.unshift({ locale: 'en', description: whole, boundingPoly: { vertices: [] } });
  return { responses: [{ textAnnotations: annotations, fullTextAnnotation: { text: whole } }] };
}

function validPiece(p) {
  return p && typeof p.text === 'string' && p.text.length <= 1000
    && ['x', 'y', 'w', 'h'].every((k) => Number.isInteger(p[k]) && p[k] >= 0 && p[k] <= 100000);
}

// The text cut into up to three result pieces of the recogniser's JSON form.
function speechPieces(textValue) {
  const chars = Array.from(textValue);
  const count = Math.max(1, Math.min(3, chars.length));
  const size = Math.ceil(chars.length / count) || 1;
  const pieces = [];
  for (let i = 0; i < count; i++) {
    const part = chars.slice(i * size, (i + 1) * size).join('');
    pieces.push(JSON.stringify({ sn: i + 1, ls: i === count - 1, ws: [{ bg: 0, cw: [{ sc: 0, w: part }] }] }));
  }
  return pieces;
}

function readRaw(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > limit) { reject(Object.assign(new Error('too large'), { tooLarge: true })); req.resume(); return; }
      chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function createKit({ log, appId = DEV_TRANSLATE_APP_ID, secret = DEV_TRANSLATE_SECRET, speechAppId = DEV_SPEECH_APP_ID } = {}) {
  const state = { ocr: null, speech: null, fail: new Map(), reply: null, requests: [], hold: false, held: [], gone: 0 };

  // Keeps a translate reply until the release; a client that goes away meanwhile is counted as gone.
  function holdReply(res, reply) {
    const entry = { res, reply };
    state.held.push(entry);
    res.once('close', () => {
      const at = state.held.indexOf(entry);
      if (at < 0) return;
      state.held.splice(at, 1);
      state.gone += 1;
    });
  }

  function releaseHeld() {
    const held = state.held;
    state.held = [];
    state.hold = false;
    for (const { res, reply } of held) if (!res.destroyed) sendJson(res, 200, reply);
    return held.length;
  }

  // Checks the recogniser's request; {status, body} with body {code, pieces} or {code, desc}.
  function recognise(url, samples) {
    const q = url.searchParams;
    const refuse = (code, desc) => ({ status: 200, body: { code, desc } });
    if (q.get('appid') !== speechAppId) return refuse(10407, 'invalid appid');
    const language = q.get('language');
    if (!Object.hasOwn(DEFAULT_SPEECH, language)) return refuse(10107, 'invalid language');
    const rate = q.get('sample_rate');
    if (rate !== '8000' && rate !== '16000') return refuse(10107, 'invalid sample_rate');
    if (samples.length >= 4 && samples.subarray(0, 4).toString('latin1') === 'RIFF') return refuse(10109, 'audio has a RIFF header');
    if (samples.length < 2 || samples.length % 2) return refuse(10118, 'no speech');
    const spoken = state.speech ?? DEFAULT_SPEECH[language];
    return { status: 200, body: { code: 0, pieces: speechPieces(spoken) } };
  }

  // Checks the cloud synthesiser's request; {status, body} with a WAV or a JSON refusal.
  function synthesise(url, bytes) {
    const q = url.searchParams;
    const refuse = (code, desc) => ({ status: 200, json: { code, desc } });
    if (q.get('appid') !== speechAppId) return refuse(10407, 'invalid appid');
    if (q.get('engine_type') !== 'cloud') return refuse(10107, 'invalid engine_type');
    if (!SYNTH_VOICES.has(q.get('voice_name'))) return refuse(10107, 'invalid voice_name');
    const spoken = bytes.toString('utf8');
    if (!spoken.trim() || !Buffer.from(spoken, 'utf8').equals(bytes)) return refuse(10109, 'text empty or not UTF-8');
    const ms = Math.min(SYNTH_MAX_MS, Math.max(200, Array.from(spoken).length * SYNTH_MS_PER_CHAR));
    return { status: 200, audio: wav(ms, 16000) };
  }

  function remember(entry) {
    state.requests.push(entry);
    if (state.requests.length > MAX_REQUESTS_KEPT) state.requests.shift();
  }

  function translateApi(fields) {
    const q = text(fields.q);
    const from = text(fields.from);
    const to = text(fields.to);
    const salt = text(fields.salt);
    const error = (code, msg) => ({ error_code: code, error_msg: msg });
    if (!q || !from || !to || !fields.appid || !salt || !fields.sign) return error('54000', 'PARAM_FROM_TO_OR_Q_EMPTY');
    if (q.length > MAX_TEXT) return error('54003', 'Invalid Access Limit');
    if (text(fields.appid) !== appId) return error('52003', 'UNAUTHORIZED USER');
    if (!/^-?\d{1,11}$/.test(salt) || text(fields.sign).toLowerCase() !== md5(`${appId}${q}${salt}${secret}`)) {
      return error('54001', 'Invalid Sign');
    }
    if (!BAIDU_CODES.has(from) || !BAIDU_CODES.has(to) || to === 'auto') return error('58001', 'INVALID_TO_PARAM');
    return { from, to, trans_result: q.split('\n').map((line) => ({ src: line, dst: translateText(line, from, to) })) };
  }

  function page(fields) {
    const pair = text(fields.langpair).split('|');
    const q = text(fields.text);
    const body = pair.length === 2 && pair[0] && pair[1] && q.length <= MAX_TEXT
      ? `<html><head><meta charset="gb18030"></head><body><script>var TRANSLATED_TEXT='${translateText(q, pair[0], pair[1]).replace(/'/g, '\\x27')}';</script></body></html>`
      : '<html><body>bad request</body></html>';
    return gbEncode(body);
  }

  function ocr(fields) {
    let request;
    try {
      request = JSON.parse(text(fields.text));
    } catch {
      return { status: 400, body: { error: { code: 400, message: 'Invalid JSON payload received.' } } };
    }
    const first = request?.requests?.[0];
    const content = first?.image?.content;
    if (typeof content !== 'string' || !/^[A-Za-z0-9+/=\r\n]+$/.test(content) || !content.length) {
      return { status: 400, body: { error: { code: 400, message: 'image.content missing or not Base64' } } };
    }
    const image = Buffer.from(content.replace(/[\r\n]/g, ''), 'base64');
    if (image.length < 4 || image[0] !== 0xff || image[1] !== 0xd8) {
      return { status: 400, body: { error: { code: 400, message: 'Bad image data.' } } };
    }
    const hints = first?.imageContext?.languageHints;
    remember({ path: OCR_PATH, languageHints: Array.isArray(hints) ? hints : null, imageBytes: image.length,
      features: first?.features ?? null });
    const pieces = state.ocr ?? [];
    return { status: 200, body: visionReply(pieces) };
  }

  async function handle(req, res, url) {
    const path = url.pathname;
    const failing = state.fail.get(path);
    if (failing) {
      state.fail.delete(path);
      log?.(`${req.method} ${path} -> armed failure ${failing}`);
      req.resume();
      return sendJson(res, failing, { error: 'armed failure' });
    }
    if (path === IAT_PATH) {
      if (req.method !== 'POST') return sendJson(res, 405, { error: 'POST only' });
      let samples;
      try {
        samples = await readRaw(req, MAX_AUDIO_BYTES);
      } catch (err) {
        return sendJson(res, 413, { code: 10118, desc: 'audio too large' });
      }
      const { status, body } = recognise(url, samples);
      remember({ path, appid: url.searchParams.get('appid'), language: url.searchParams.get('language'),
        sampleRate: url.searchParams.get('sample_rate'), bytes: samples.length,
        head: samples.subarray(0, 4).toString('hex'), code: body.code });
      log?.(`POST ${path} -> ${body.code}`);
      return sendJson(res, status, body);
    }
    if (path === SYNTH_PATH) {
      if (req.method !== 'POST') return sendJson(res, 405, { error: 'POST only' });
      let bytes;
      try {
        bytes = await readRaw(req, MAX_SYNTH_BYTES);
      } catch (err) {
        return sendJson(res, 413, { code: 10109, desc: 'text too long' });
      }
      const reply = synthesise(url, bytes);
      remember({ path, appid: url.searchParams.get('appid'), engineType: url.searchParams.get('engine_type'),
        voiceName: url.searchParams.get('voice_name'), text: bytes.toString('utf8'), code: reply.json?.code ?? 0 });
      log?.(`POST ${path} -> ${reply.json?.code ?? 0}`);
      if (reply.json) return sendJson(res, reply.status, reply.json);
      return sendBytes(res, reply.status, reply.audio, 'audio/wav');
    }
    const { fields } = await parseRequest(req, url);
    if (path === TRANSLATE_PATH) {
      // The service takes its fields as a form or in the query, as the real one does.
      if (req.method !== 'POST' && req.method !== 'GET') return sendJson(res, 405, { error: 'GET or POST only' });
      const reply = translateApi(fields);
      remember({ path, from: text(fields.from), to: text(fields.to), q: text(fields.q), error: reply.error_code ?? null });
      log?.(`${req.method} ${path} -> ${reply.error_code ?? 'ok'}`);
      const shape = state.reply;
      state.reply = null;
      if (shape) return shapedReply(res, reply, shape);
      if (state.hold) return holdReply(res, reply);
      return sendJson(res, 200, reply);
    }
    if (path === PAGE_PATH) {
      remember({ path, langpair: text(fields.langpair), text: text(fields.text) });
      const bytes = page(fields);
      res.writeHead(200, { 'Content-Type': 'text/html; charset=GB18030', 'Content-Length': bytes.length });
      return res.end(bytes);
    }
    if (path === TOKEN_PATH) {
      const t = text(fields.text);
      remember({ path, text: t });
      if (!t) return sendJson(res, 200, { code: 400, msg: 'text missing' });
      return sendJson(res, 200, { code: 200, data: { tk: tokenFor(t) } });
    }
    if (path === SIGN_PATH) {
      if (req.method !== 'POST') return sendJson(res, 405, { error: 'POST only' });
      const q = text(fields.keyWord);
      remember({ path, from: text(fields.text), to: text(fields.text1), text: q });
      return sendJson(res, 200, { code: 200, data: { result: translateText(q, text(fields.text), text(fields.text1)) } });
    }
    if (path === TTS_PATH) {
      const q = text(fields.q);
      remember({ path, q, tl: text(fields.tl), tk: text(fields.tk), textlen: text(fields.textlen), ttsspeed: text(fields.ttsspeed) });
      if (!q || text(fields.tk) !== tokenFor(q)) return sendJson(res, 403, { error: 'bad tk' });
      if (text(fields.textlen) !== String(q.length)) return sendJson(res, 400, { error: 'bad textlen' });
      return sendBytes(res, 200, wav(), 'audio/wav');
    }
    if (path === OCR_PATH) {
      if (req.method !== 'POST' || url.searchParams.get('c') !== 'Api' || url.searchParams.get('a') !== 'image') {
        return sendJson(res, 404, { error: 'not found' });
      }
      const { status, body } = ocr(fields);
      log?.(`POST ${path} -> ${status}`);
      return sendJson(res, status, body);
    }
    return sendJson(res, 404, { error: 'not found' });
  }

  // The translate reply as armed by the "reply" control: late, padded to a size, or never ending.
  async function shapedReply(res, reply, shape) {
    if (shape.delayMs) await new Promise((resolve) => setTimeout(resolve, shape.delayMs).unref());
    if (shape.endless) {
      res.writeHead(200, { 'Content-Type': 'application/json' });
      res.write('{"from":"en","to":"zh","trans_result":[{"src":"x","dst":"');
      const timer = setInterval(() => res.write('x'.repeat(1024)), 20);
      res.on('close', () => clearInterval(timer));
      return;
    }
    if (shape.bytes && reply.trans_result?.length) {
      const body = JSON.stringify(reply);
      reply.trans_result[0].dst += 'x'.repeat(Math.max(0, shape.bytes - body.length));
    }
    sendJson(res, 200, reply);
  }

  // /_control/kit/<name>: returns {status, body}.
  function control(name, fields) {
    if (name === 'reset') {
      releaseHeld();
      state.ocr = null; state.speech = null; state.fail.clear(); state.reply = null; state.requests = []; state.gone = 0;
      return { status: 200, body: { ok: true } };
    }
    if (name === 'hold') {
      state.hold = true;
      return { status: 200, body: { ok: true } };
    }
    if (name === 'release') return { status: 200, body: { released: releaseHeld() } };
    // The translate replies waiting for the release, and those whose client went away first.
    if (name === 'held') return { status: 200, body: { held: state.held.length, gone: state.gone } };
    if (name === 'requests') return { status: 200, body: { requests: state.requests } };
    if (name === 'ocr') {
      let pieces = fields.pieces;
      if (typeof pieces === 'string') {
        try { pieces = JSON.parse(pieces); } catch { pieces = null; }
      }
      if (!Array.isArray(pieces) || pieces.length > 200 || !pieces.every(validPiece)) {
        return { status: 400, body: { error: 'pieces: a list of {text, x, y, w, h}' } };
      }
      state.ocr = pieces;
      return { status: 200, body: { ok: true } };
    }
    if (name === 'speech') {
      const spoken = text(fields.text);
      if (!spoken || spoken.length > 1000) return { status: 400, body: { error: 'text: 1 to 1000 characters' } };
      state.speech = spoken;
      return { status: 200, body: { ok: true } };
    }
    if (name === 'reply') {
      // The next translate reply: delayMs (0 to 60000) late, bytes (up to 8 MiB) long, or endless.
      const delayMs = Number(fields.delayMs ?? 0);
      const bytes = Number(fields.bytes ?? 0);
      const endless = fields.endless === true || fields.endless === 'true';
      if (!Number.isInteger(delayMs) || delayMs < 0 || delayMs > 60000 || !Number.isInteger(bytes) || bytes < 0
          || bytes > 8 * 1024 * 1024) {
        return { status: 400, body: { error: 'delayMs 0-60000, bytes 0-8388608, endless' } };
      }
      state.reply = { delayMs, bytes, endless };
      return { status: 200, body: { ok: true } };
    }
    if (name === 'fail') {
      const path = text(fields.path);
      const status = Number(fields.status ?? 500);
      if (!PATHS.includes(path) || !Number.isInteger(status) || status < 400 || status > 599) {
        return { status: 400, body: { error: 'path of the kit and status 400-599' } };
      }
      state.fail.set(path, status);
      return { status: 200, body: { ok: true } };
    }
    return { status: 404, body: { error: 'no such control' } };
  }

  return { paths: PATHS, handle, control };
}

module.exports = {
  createKit, gbEncode, wav, tokenFor, translateText, md5, speechPieces, DEV_TRANSLATE_APP_ID, DEV_TRANSLATE_SECRET,
  DEV_SPEECH_APP_ID,
  KIT_PATHS: PATHS,
};
