#!/usr/bin/env node
// The sending user of the message_engine benchmark, in its own process like a real peer: Node's
// socket.io-client (v4) signs on to the devserver's realtime server with a user's token and sends
// text messages to another user when told on standard input, one command a line:
//
//   burst <tag> <count>              as fast as the socket takes them
//   steady <tag> <count> <perSecond> five at a time, paced to the rate
//
// node devserver_sender.js --port P --token T --from ID --to ID
// Prints "ready" once connected, then "sent <tag> <ms>" once the server has acknowledged every
// message of a command (ms: how long the sending took).
'use strict';

const path = require('path');
const readline = require('readline');

const { modules, option } = require('./node_args');
const port = Number(option('--port', 0));
const token = option('--token', '');
const fromId = Number(option('--from', 0));
const toId = option('--to', '');

const io = require(path.join(modules, 'socket.io-client'));
const socket = io(`http://127.0.0.1:${port}`, {
  transports: ['websocket'],
  reconnection: false,
  forceNew: true,
  query: { token, device: '2' },
});

function message(tag, i) {
  return {
    fromId, destId: toId, fromType: '1', messageType: '2', devType: '2',
    content: `message ${i} of ${tag}`, msgId: `BENCH-${tag}-${i}`, sendTime: String(Date.now()),
  };
}

function run(tag, count, perSecond) {
  const started = process.hrtime.bigint();
  let acked = 0;
  let sent = 0;
  const done = () => {
    if (++acked === count) {
      const ms = Number(process.hrtime.bigint() - started) / 1e6;
      process.stdout.write(`sent ${tag} ${ms.toFixed(1)}\n`);
    }
  };
  const sendUpTo = (n) => {
    while (sent < Math.min(n, count)) socket.emit('chat', message(tag, sent++), done);
  };
  if (!perSecond) return sendUpTo(count);
  const timer = setInterval(() => {
    const due = Math.floor(Number(process.hrtime.bigint() - started) / 1e6 * perSecond / 1000) + 1;
    sendUpTo(due);
    if (sent >= count) clearInterval(timer);
  }, 10);
  sendUpTo(1);
}

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  const [command, tag, count, rate] = line.trim().split(/\s+/);
  if (command === 'burst') run(tag, Number(count), 0);
  else if (command === 'steady') run(tag, Number(count), Number(rate));
}).on('close', () => process.exit(0));

socket.on('connect', () => process.stdout.write('ready\n'));
socket.on('connect_error', (err) => {
  process.stderr.write(`connect error: ${err && err.message}\n`);
  process.exit(2);
});
