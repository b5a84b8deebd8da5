'use strict';

// A demo user driven by Google's libwebrtc (@roamhq/wrtc) over the local server's realtime
// socket: it calls or answers one-to-one calls with the app's signalling (types 42 to 49),
// sends a 660 Hz tone and a moving test picture, and reports on standard output (one JSON
// object a line) the tone it hears and whether it sees pictures.
//
//   node wrtc-peer.js --api http://127.0.0.1:PORT --socket PORT --mobile 13800000002 \
//        --peer 10001 --role callee|caller --kind voice|video [--turn PORT] [--relay]
const path = require('node:path');
const devserver = path.join(__dirname, '..', '..', 'devserver');
const { Client, connectSocket, waitForConnect } = require(path.join(devserver, 'tools', 'testkit'));
const wrtc = require(path.join(devserver, 'node_modules', '@roamhq', 'wrtc'));
const { randomUUID } = require('node:crypto');
const { performance } = require('node:perf_hooks');
const { Worker } = require('node:worker_threads');

const args = {};
for (let i = 2; i < process.argv.length; i++) {
  const key = process.argv[i].replace(/^--/, '');
  const next = process.argv[i + 1];
  if (next === undefined || next.startsWith('--')) args[key] = true;
  else { args[key] = next; i++; }
}
const voice = args.kind !== 'video';
const report = (event, extra = {}) => process.stdout.write(`${JSON.stringify({ event, ...extra })}\n`);

const RATE = 48000;
const TONE = 660;

function goertzel(samples, hz) {
  const k = 2 * Math.cos((2 * Math.PI * hz) / RATE);
  let s1 = 0; let s2 = 0; let energy = 0;
  for (const v of samples) {
    const x = v / 32768;
    energy += x * x;
    const s0 = x + k * s1 - s2; s2 = s1; s1 = s0;
  }
  if (energy < 1e-9) return 0;
  return (s1 * s1 + s2 * s2 - k * s1 * s2) / ((energy * samples.length) / 2);
}

// A watchdog thread: while this process's JavaScript thread has not run for two seconds (blocked
// in libwebrtc, or starved), it says so itself, straight to standard output.
function watchMainThread() {
  const beat = new Int32Array(new SharedArrayBuffer(4));
  setInterval(() => Atomics.add(beat, 0, 1), 100);
  const watchdog = new Worker(`
    const { workerData: beat } = require('node:worker_threads');
    const fs = require('node:fs');
    const { performance } = require('node:perf_hooks');
const { Worker } = require('node:worker_threads');
    let last = Atomics.load(beat, 0); let since = performance.now(); let stalled = false;
    const say = (event) => fs.writeSync(1, JSON.stringify({ event, ms: Math.round(performance.now() - since) }) + '\\n');
    setInterval(() => {
      const now = Atomics.load(beat, 0);
      if (now !== last) { if (stalled) say('stall-ended'); stalled = false; last = now; since = performance.now(); }
      else if (!stalled && performance.now() - since > 2000) { stalled = true; say('stalled'); }
    }, 250);`, { eval: true, workerData: beat });
  watchdog.unref();
}

async function main() {
  watchMainThread();
  const client = new Client(args.api);
  const session = await client.login(args.mobile);
  if (!session.token) throw new Error(`login refused: ${JSON.stringify(session.login)}`);
  const socket = connectSocket(`http://127.0.0.1:${args.socket}`, session.token);
  await waitForConnect(socket);
  const me = String(session.userId);
  socket.emit('chat', { fromId: me, messageType: '1', devType: '2', versionType: '1.0.0' });
  report('ready', { userId: me });

  const send = (type, content) => socket.emit('chat', {
    fromId: me, destId: String(args.peer), devType: '2', fromType: '1', sendTime: String(Date.now()),
    messageType: String(type), content, msgId: randomUUID().toUpperCase(), imageIconUrl: '', fromName: 'wrtc',
  }, () => {});
  const json = (o) => JSON.stringify(o, null, 4);

  const iceServers = [];
  if (args.turn) iceServers.push({ urls: `turn:127.0.0.1:${args.turn}`, username: 'rotm4816', credential: '870492' });
  const pc = new wrtc.RTCPeerConnection({ iceServers, iceTransportPolicy: args.relay ? 'relay' : 'all' });

  // Our tone, 10 ms frames, as many as the clock says are due: a timer that fires late (a
  // starved process) makes up the frames it missed, up to half a second of them.
  const audioSource = new wrtc.nonstandard.RTCAudioSource();
  pc.addTrack(audioSource.createTrack());
  let phase = 0;
  let toneFrames = 0;
  let toneDue = performance.now();
  let longestGapMs = 0;
  let lastTick = performance.now();
  const audioTimer = setInterval(() => {
    const now = performance.now();
    longestGapMs = Math.max(longestGapMs, now - lastTick);
    lastTick = now;
    if (now - toneDue > 500) toneDue = now - 500;
    for (; toneDue <= now; toneDue += 10) {
      const samples = new Int16Array(RATE / 100);
      for (let i = 0; i < samples.length; i++) { samples[i] = Math.round(Math.sin(phase) * 9000); phase += (2 * Math.PI * TONE) / RATE; }
      audioSource.onData({ samples, sampleRate: RATE, bitsPerSample: 16, channelCount: 1, numberOfFrames: samples.length });
      toneFrames += 1;
    }
  }, 10);
  let videoTimer = null;
  if (!voice) {
    const videoSource = new wrtc.nonstandard.RTCVideoSource();
    pc.addTrack(videoSource.createTrack());
    const width = 320; const height = 240;
    let t = 0;
    videoTimer = setInterval(() => {
      const data = new Uint8ClampedArray((width * height * 3) / 2);
      for (let y = 0; y < height; y++) for (let x = 0; x < width; x++) data[y * width + x] = ((x + t) >> 4) % 2 ? 235 : 16;
      data.fill(128, width * height);
      videoSource.onFrame({ width, height, data });
      t += 4;
    }, 66);
  }

  const heard = [];
  let toneReported = false;
  let pictures = 0;
  pc.ontrack = ({ track }) => {
    if (track.kind === 'audio') {
      const sink = new wrtc.nonstandard.RTCAudioSink(track);
      sink.ondata = ({ samples, sampleRate }) => {
        if (sampleRate !== RATE) return;
        heard.push(...samples);
        if (heard.length < RATE / 5) return;
        const window = heard.splice(0, heard.length);
        if (window.every((v) => v === 0)) { report('silence'); return; }
        const scores = [440, 880].map((hz) => [hz, goertzel(window, hz)]);
        const best = scores.sort((a, b) => b[1] - a[1])[0];
        if (best[1] > 0.2 && !toneReported) { toneReported = true; report('tone', { hz: best[0] }); }
      };
    } else {
      const sink = new wrtc.nonstandard.RTCVideoSink(track);
      sink.onframe = ({ frame }) => {
        const y = frame.data.subarray(0, frame.width * frame.height);
        let min = 255; let max = 0;
        for (let i = 0; i < y.length; i += 97) { min = Math.min(min, y[i]); max = Math.max(max, y[i]); }
        if (max - min > 40 && ++pictures === 5) report('picture', { width: frame.width, height: frame.height });
      };
    }
  };
  let candidatesSent = 0;
  pc.onicecandidate = ({ candidate }) => {
    if (candidate) {
      candidatesSent += 1;
      send(49, json({ sdpMLineIndex: String(candidate.sdpMLineIndex), sdpMid: candidate.sdpMid, candidate: candidate.candidate }));
    } else {
      report('gathered', { sent: candidatesSent });
    }
  };
  // Once connected, what went each way every second, and on request ("stats" on standard
  // input): a call test that fails shows whether libwebrtc sent its media and got ours, over
  // which candidates, with which DTLS state, and whether this process itself was starved (its
  // tone frames fed, the longest gap between its 10 ms timer's runs).
  let statsTimer = null;
  const reportStats = async (asked) => {
    if (asked) report('alive', { toneFrames, longestGapMs: Math.round(longestGapMs), ice: pc.iceConnectionState, connection: pc.connectionState });
    const counts = {};
    let pair = null;
    const types = {};
    (await pc.getStats()).forEach((s) => {
      if (s.type === 'outbound-rtp' && !s.isRemote) {
        counts[`${s.kind}Sent`] = s.packetsSent;
        if (asked) counts[`${s.kind}BytesSent`] = s.bytesSent;
      } else if (s.type === 'inbound-rtp' && !s.isRemote) {
        counts[`${s.kind}Received`] = s.packetsReceived;
        if (asked) counts[`${s.kind}Lost`] = s.packetsLost;
      } else if (s.type === 'candidate-pair' && s.nominated && s.state === 'succeeded') pair = s;
      else if (s.type === 'local-candidate' || s.type === 'remote-candidate') types[s.id] = s.candidateType;
      else if (s.type === 'transport' && asked) counts.dtls = s.dtlsState;
    });
    if (pair) counts.pair = `${types[pair.localCandidateId]}-${types[pair.remoteCandidateId]}`;
    if (asked) { counts.toneFrames = toneFrames; counts.asked = true; }
    report('stats', counts);
  };
  pc.oniceconnectionstatechange = () => {
    report('ice', { state: pc.iceConnectionState });
    if (!statsTimer && (pc.iceConnectionState === 'connected' || pc.iceConnectionState === 'completed'))
      statsTimer = setInterval(() => reportStats(false).catch(() => {}), 1000);
  };

  const request = voice ? 42 : 44;
  const reply = voice ? 43 : 45;
  // Each signalling message as it comes and each step it leads to: a call that stalls shows
  // whether our offer, answer or candidates came and how far they got.
  const received = { 47: 0, 48: 0, 49: 0 };
  socket.on('chat', async (msg) => {
    if (String(msg.fromId) !== String(args.peer)) return;
    const type = Number(msg.messageType);
    if (type in received) {
      received[type] += 1;
      if (type !== 49 || received[type] === 1) report('got', { type, n: received[type], signaling: pc.signalingState });
    }
    try {
      if (args.role === 'callee' && type === request && msg.content === '1') {
        report('ringing');
        send(reply, '1');
      } else if (type === 47) {
        const offer = JSON.parse(msg.content);
        await pc.setRemoteDescription({ type: 'offer', sdp: offer.sdp });
        report('offer-set');
        const answer = await pc.createAnswer();
        await pc.setLocalDescription(answer);
        send(48, json({ type: 'answer', sdp: pc.localDescription.sdp }));
        report('answer-sent');
      } else if (type === 48) {
        await pc.setRemoteDescription({ type: 'answer', sdp: JSON.parse(msg.content).sdp });
        report('answer-set');
      } else if (type === 49) {
        const c = JSON.parse(msg.content);
        await pc.addIceCandidate({ candidate: c.candidate, sdpMid: c.sdpMid, sdpMLineIndex: Number(c.sdpMLineIndex) });
      } else if (args.role === 'caller' && type === reply && msg.content === '1') {
        report('accepted');
        const offer = await pc.createOffer();
        await pc.setLocalDescription(offer);
        send(47, json({ type: 'offer', sdp: pc.localDescription.sdp }));
        report('offer-sent');
      } else if (type === reply && msg.content === '2') {
        report('hungup');
      }
    } catch (err) {
      report('error', { message: String(err && err.message) });
    }
  });

  if (args.role === 'caller') send(request, '1');
  process.stdin.on('data', (d) => {
    if (String(d).includes('stats')) reportStats(true).catch((err) => report('error', { message: String(err && err.message) }));
    if (String(d).includes('quit')) finish();
  });
  process.stdin.on('end', finish);
  function finish() {
    clearInterval(audioTimer);
    if (videoTimer) clearInterval(videoTimer);
    if (statsTimer) clearInterval(statsTimer);
    pc.close();
    socket.close();
    process.exit(0);
  }
}

main().catch((err) => { report('error', { message: String(err && err.stack) }); process.exit(1); });
