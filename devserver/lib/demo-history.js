'use strict';

const { encodePng } = require('./avatars');
const { nowMs } = require('./util');

// Conversations waiting for the demo users at their first sign-in: one-to-one and group chats of
// every kind the app draws, spread over the last few days. They go through the server's own queues
// and history, as if the senders had written them; the red packet and the transfer move real money
// between the demo wallets. Deterministic: the same messages, ids and amounts every time, at times
// counted back from the moment the server starts.

const HOUR = 3600 * 1000;
const MINUTE = 60 * 1000;
const CHINESE = '1';
const ENGLISH = '3';

// A message id of the sender's form (36 upper-case hexadecimal digits and hyphens), from a number.
function demoMsgId(n) {
  const hex = n.toString(16).toUpperCase().padStart(12, '0');
  return `DE30D0C0-0000-4000-8000-${hex}`;
}

// A mountain view for the picture message.
function hikePng() {
  const W = 320;
  const H = 240;
  const ridge = (x, base, amp, period, phase) => base - amp * Math.abs(Math.sin((x / period) + phase));
  return encodePng(W, H, (x, y) => {
    if ((x - 250) ** 2 + (y - 60) ** 2 <= 22 ** 2) return [255, 214, 102];
    const far = ridge(x, 150, 70, 55, 0.4);
    const near = ridge(x, 205, 55, 38, 1.7);
    if (y >= near) return [46 + Math.round((y - near) / 3), 120, 70];
    if (y >= far) return y - far < 10 && far < 100 ? [245, 245, 250] : [96, 110, 150];
    const t = y / H;
    return [Math.round(120 + 100 * t), Math.round(180 + 50 * t), 245];
  });
}

// A small street map for the location message.
function mapPng() {
  const W = 240;
  const H = 160;
  return encodePng(W, H, (x, y) => {
    if ((x - 120) ** 2 + (y - 70) ** 2 <= 7 ** 2) return [235, 64, 52];
    if (Math.abs(x - 120) <= 2 && y > 70 && y < 86) return [235, 64, 52];
    const road = Math.abs(y - 95) < 5 || Math.abs(x - 60) < 4 || Math.abs(x - 180) < 4 || Math.abs(x + y - 230) < 4;
    if (road) return [255, 255, 255];
    if (x > 190 && y < 60) return [170, 215, 160];
    if (y > 120 && x < 50) return [160, 200, 235];
    return [236, 232, 222];
  });
}

// Two seconds of a three-note chime: 8 kHz, 16-bit, mono WAV.
function chimeWav() {
  const rate = 8000;
  const notes = [[523.25, 0], [659.25, 0.45], [783.99, 0.9]];
  const samples = rate * 2;
  const data = Buffer.alloc(samples * 2);
  for (let i = 0; i < samples; i++) {
    const t = i / rate;
    let v = 0;
    for (const [f, start] of notes) {
      if (t < start) continue;
      const age = t - start;
      v += Math.sin(2 * Math.PI * f * age) * Math.exp(-age * 2.2) * Math.min(1, age * 200);
    }
    data.writeInt16LE(Math.round(Math.max(-1, Math.min(1, v * 0.3)) * 32767), i * 2);
  }
  const header = Buffer.alloc(44);
  header.write('RIFF', 0, 'ascii');
  header.writeUInt32LE(36 + data.length, 4);
  header.write('WAVE', 8, 'ascii');
  header.write('fmt ', 12, 'ascii');
  header.writeUInt32LE(16, 16);
  header.writeUInt16LE(1, 20);
  header.writeUInt16LE(1, 22);
  header.writeUInt32LE(rate, 24);
  header.writeUInt32LE(rate * 2, 28);
  header.writeUInt16LE(2, 32);
  header.writeUInt16LE(16, 34);
  header.write('data', 36, 'ascii');
  header.writeUInt32LE(data.length, 40);
  return Buffer.concat([header, data]);
}

// The script: [from, kind, to, content builder or text, time back, options]. kind "1" one-to-one,
// "2" group. Builders get the context (file addresses, user names, ids made so far).
function script() {
  const d = (days, hours = 0, minutes = 0) => days * 24 * HOUR + hours * HOUR + minutes * MINUTE;
  return [
    // 陈安娜 (10001) and 李博文 (10002)
    { from: 10002, to: 10001, type: 2, content: '早上好！这周末一起去爬山吗？[:smile]', back: d(3, 5) },
    { from: 10001, to: 10002, type: 2, content: '好呀，去香山吧 [:thumbsup]', back: d(3, 4, 55) },
    { from: 10002, to: 10001, type: 3, content: (c) => c.picture, back: d(2, 6) },
    { from: 10002, to: 10001, type: 2, content: '这是上次拍的照片，风景很好 [:blush]', back: d(2, 5, 59) },
    { from: 10001, to: 10002, type: 16, content: (c) => JSON.stringify({ url: c.voice, time: '2' }), back: d(1, 9) },
    { from: 10002, to: 10001, type: 16, content: (c) => JSON.stringify({ url: c.voice, time: '2' }), back: d(1, 8, 58) },
    { from: 10002, to: 10001, type: 29, back: 3 * HOUR, content: (c) => JSON.stringify({
      addr: '北京市海淀区香山公园东门', lat: '39.993200', lut: '116.195600', oriLat: '39.993200', oriLut: '116.195600', url: c.map,
    }) },
    { from: 10002, to: 10001, type: 2, content: '周六早上八点在这里集合', back: 3 * HOUR - MINUTE },
    { from: 10002, to: 10001, type: 17, back: 2 * HOUR, packet: { coin: '1', amount: 666, text: '恭喜发财，大吉大利！' } },
    { from: 10002, to: 10001, type: 2, id: 'recalled', content: '我把门票钱转给你', back: 40 * MINUTE },
    { from: 10002, to: 10001, type: 32, back: 39 * MINUTE, content: (c) => JSON.stringify({ id: c.ids.recalled, name: c.name(10002) }) },
    // 王佳琪 (10003) and 陈安娜: a name card and a transfer
    { from: 10003, to: 10001, type: 2, content: '安娜，给你推荐一个朋友', back: d(4, 2) },
    { from: 10003, to: 10001, type: 28, back: d(4, 1, 59), content: (c) => JSON.stringify({
      contactId: '10004', nickName: c.name(10004), headUrl: c.avatar(10004),
    }) },
    { from: 10001, to: 10003, type: 2, content: '谢谢！[:wink]', back: d(4, 1) },
    { from: 10003, to: 10001, type: 18, back: HOUR, transfer: { amount: 2000, msg: '奶茶钱' } },
    // Emily Stone (10006) writes in English
    { from: 10006, to: 10001, type: 2, language: ENGLISH, content: 'Hi Anna! Are you coming to Seattle next month? [:party]', back: d(1, 3) },
    { from: 10001, to: 10006, type: 2, content: 'Yes! See you there [:grin]', back: d(1, 2) },
    // 李博文's other friends
    { from: 10003, to: 10002, type: 2, content: '博文，周末的照片发我一份吧', back: d(2, 1) },
    { from: 10004, to: 10002, type: 2, content: '明天的报告我已经发你邮箱了', back: d(1, 1) },
    { from: 10002, to: 10004, type: 2, content: '收到，谢谢 [:smile]', back: d(1) },
    // 周末爬山群 (20001)
    { from: 10003, group: 20001, type: 2, content: '大家周六几点集合？', back: d(2, 3) },
    { from: 10002, group: 20001, type: 2, content: '早上八点，香山公园东门 [:smile]', back: d(2, 2, 58) },
    { from: 10006, group: 20001, type: 2, language: ENGLISH, content: 'See you all there!', back: d(2, 2) },
    { from: 10001, group: 20001, type: 3, content: (c) => c.picture, back: 5 * HOUR },
    { from: 10002, group: 20001, type: 2, content: '别忘了带水和外套', back: 4 * HOUR },
    // 工作小组 (20002)
    { from: 10002, group: 20002, type: 2, content: '明天上午十点开会，别忘了 [:thumbsup]', back: d(1, 6) },
    { from: 10001, group: 20002, type: 2, content: '收到', back: d(1, 5) },
  ];
}

// Adds the demo conversations to the server: files in the uploads, packets and transfers with their
// money moved, and every message queued for its receivers and kept in the conversation's history.
function addDemoHistory({ state, realtime, uploads, baseUrl, log = () => {} }) {
  const { changeCoins } = require('./api-wallet');
  const { creditChange } = require('./api-chat');
  const { State } = require('./state');
  const now = nowMs();
  const file = (bytes, ext) => `${baseUrl}/tvdMobile/files/${uploads.save(bytes, ext)}`;
  const user = (id) => state.user(id);
  const ctx = {
    picture: file(hikePng(), 'png'),
    map: file(mapPng(), 'png'),
    voice: file(chimeWav(), 'wav'),
    name: (id) => user(id)?.name ?? '',
    avatar: (id) => `${baseUrl}${user(id)?.headUrl ?? ''}`,
    ids: {},
  };
  let n = 0;
  let count = 0;
  for (const step of script()) {
    const sender = user(step.from);
    if (!sender) continue;
    const time = now - step.back;
    const msgId = demoMsgId(++n);
    if (step.id) ctx.ids[step.id] = msgId;
    let content = typeof step.content === 'function' ? step.content(ctx) : step.content;
    if (step.packet) {
      // A one-to-one coin packet, paid from the sender's coins as the packet call does.
      const p = step.packet;
      if (!changeCoins(state, step.from, p.coin, -p.amount / 100, 5)) continue;
      const id = String((state.data.nextCoinPacket = (state.data.nextCoinPacket ?? 1000) + 1));
      (state.data.coinPackets ??= {})[id] = {
        id, fromId: step.from, destType: '1', destId: String(step.to), type: '2', coin: p.coin,
        amountText: (p.amount / 100).toFixed(2), content: p.text, createTime: time, status: 'open', grabs: [], shares: [p.amount],
      };
      content = JSON.stringify({ msg: p.text, lypacketId: id, sendPacketType: Number(p.coin) });
    }
    if (step.transfer) {
      // A transfer waiting for its receiver, paid from the sender's change.
      const t = step.transfer;
      if (!creditChange(state, step.from, -t.amount, 5)) continue;
      const id = demoMsgId(900 + n).toLowerCase();
      (state.data.transfers ??= {})[id] = {
        id, fromId: step.from, destId: step.to, amount: t.amount, msg: t.msg, status: '1', createTime: time, confirmTime: 0,
      };
      content = JSON.stringify({ transId: id, msg: t.msg, amount: (t.amount / 100).toFixed(2) });
    }
    const group = step.group ? state.group(step.group) : null;
    if (step.group && !group) continue;
    const fromType = group ? '2' : '1';
    const destId = group ? step.group : step.to;
    const message = {
      fromId: step.from, destId: String(destId), devType: '2', fromType, sendTime: String(time),
      messageType: String(step.type), content, msgId, version: '-1', language_type: step.language ?? CHINESE,
      sendStatus: 1, fromName: sender.name, imageIconUrl: `${baseUrl}${sender.headUrl}`, receiveTime: String(time),
    };
    const receivers = group
      ? group.members.map((m) => Number(m.userId)).filter((id) => id !== step.from)
      : [step.to];
    if (step.type !== 32) state.addHistory(State.conversationKey(fromType, step.from, destId), message);
    for (const r of receivers) realtime.deliver(r, message);
    count++;
  }
  log(`demo history: ${count} messages waiting`);
  return count;
}

module.exports = { addDemoHistory, demoMsgId, chimeWav };
