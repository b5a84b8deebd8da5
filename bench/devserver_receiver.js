#!/usr/bin/env node
// The reference receiver of the message_engine benchmark: Node's socket.io-client (v2 for
// Engine.IO 3, v4 for Engine.IO 4: the app's revision, so that both take the same stream) signs on
// to the devserver's realtime server with a user's token, acknowledges every "chat" event with
// its msgId, as the app does, and reports when the Nth event came (epoch milliseconds, to the
// microsecond), the rate from the first to the Nth, and the median and 99th percentile of the
// time from the server's emit ("receiveTime") to the event.
//
// node devserver_receiver.js --port P --token T --count N [--eio 3|4]
// Prints "ready" once connected, then one JSON line: {"lastAt", "eventsPerSecond", "p99Ms", "medianMs"}.
'use strict';

const path = require('path');

const { modules, option } = require('./node_args');
const port = Number(option('--port', 0));
const token = option('--token', '');
const count = Number(option('--count', 10000));
const eio = Number(option('--eio', 4));

const { performance } = require('perf_hooks');
const io = require(path.join(modules, eio === 3 ? 'socket.io-client-v2' : 'socket.io-client'));
const socket = io(`http://127.0.0.1:${port}`, {
  transports: ['websocket'],
  reconnection: false,
  forceNew: true,
  query: { token, device: '2' },
});

let received = 0;
let started = 0n;
const latencies = [];
const percentile = (sorted, p) => sorted[Math.max(0, Math.floor(sorted.length * p / 100) - (p === 50 ? 0 : 1))];
socket.on('chat', (message, ack) => {
  if (ack) ack(message && message.msgId);
  latencies.push(Date.now() - Number(message && message.receiveTime));
  if (received++ === 0) started = process.hrtime.bigint();
  if (received === count) {
    const lastAt = performance.timeOrigin + performance.now();
    const seconds = Number(process.hrtime.bigint() - started) / 1e9;
    latencies.sort((a, b) => a - b);
    process.stdout.write(JSON.stringify({
      lastAt, eventsPerSecond: count / seconds, p99Ms: percentile(latencies, 99), medianMs: percentile(latencies, 50),
    }) + '\n');
    socket.close();
    process.exit(0);
  }
});
socket.on('connect', () => process.stdout.write('ready\n'));
socket.on('connect_error', (err) => {
  process.stderr.write(`connect error: ${err && err.message}\n`);
  process.exit(2);
});
setTimeout(() => {
  process.stderr.write('timed out\n');
  process.exit(3);
}, 600000).unref();
