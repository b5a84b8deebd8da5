#!/usr/bin/env node
// The reference peer of the socketio_dispatch benchmark: Node's socket.io-client (v4 for
// Engine.IO 4, v2 for Engine.IO 3) receives the same "chat" stream as our client does and
// reports how many events per second it dispatched.
//
// node socketio_ref_client.js --port P --eio 3|4 --count N --rounds R [--ack]
// Prints one JSON line: {"eventsPerSecond": ..., "rounds": [...]}.
'use strict';

const path = require('path');

const { modules, option, exitOnFailure } = require('./node_args');
const port = Number(option('--port', 0));
const eio = Number(option('--eio', 3));
const count = Number(option('--count', 20000));
const rounds = Number(option('--rounds', 5));
const withAck = process.argv.includes('--ack');

const io = require(path.join(modules, eio === 4 ? 'socket.io-client' : 'socket.io-client-v2'));
const socket = io(`http://127.0.0.1:${port}`, {
  transports: ['websocket'],
  reconnection: false,
  forceNew: true,
});

let received = 0;
let round = -1;            // round 0 warms up and is not counted
let started = 0n;
const rates = [];
let totalEvents = 0;
let totalNs = 0n;

function nextRound() {
  ++round;
  if (round > rounds) {
    const eventsPerSecond = totalEvents / (Number(totalNs) / 1e9);
    process.stdout.write(JSON.stringify({ eventsPerSecond, rounds: rates }) + '\n');
    socket.close();
    process.exit(0);
  }
  received = 0;
  started = process.hrtime.bigint();
  socket.emit('flood', { count, ack: withAck, raw: !withAck });
}

// The same work as the app's handler: answer with the message id, then hand it on.
let sink = 0;
socket.on('chat', (message, ack) => {
  if (ack) ack(message && message.msgId);
  sink += message && message.messageType ? 1 : 0;
  if (++received === count) {
    const ns = process.hrtime.bigint() - started;
    if (round > 0) {
      rates.push(count / (Number(ns) / 1e9));
      totalEvents += count;
      totalNs += ns;
    }
    nextRound();
  }
});
socket.on('connect', () => nextRound());
exitOnFailure(socket, 300000);
