#!/usr/bin/env node
// A scripted Socket.IO server for the client's protocol tests and benchmark.
//
// Runs the real `socket.io` server (v4, with Engine.IO 3 clients allowed) on 127.0.0.1,
// behind a small TCP relay so that tests can cut, stall or restart the connection the
// way a network or a server would. Reports what it sees as JSON lines on stdout and takes
// commands as JSON lines on stdin; it quits when stdin closes.
//
// Options: --ping-interval MS  --ping-timeout MS  --reject-token TOKEN  --direct (no relay)
'use strict';

const http = require('http');
const net = require('net');
const path = require('path');
const readline = require('readline');

const modules = process.env.TAVRENDO_NODE_MODULES
  || path.join(__dirname, '..', '..', 'devserver', 'node_modules');
const { Server } = require(path.join(modules, 'socket.io'));

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}
const pingInterval = Number(option('--ping-interval', 2000));
const pingTimeout = Number(option('--ping-timeout', 2000));
const rejectToken = option('--reject-token', undefined);
const direct = process.argv.includes('--direct');

function out(record) {
  process.stdout.write(JSON.stringify(record) + '\n');
}

const backend = http.createServer();
const io = new Server(backend, {
  allowEIO3: true,
  pingInterval,
  pingTimeout,
  maxHttpBufferSize: 1e8,
  serveClient: false,
});

io.use((socket, next) => {
  if (rejectToken !== undefined && socket.handshake.query.token === rejectToken) {
    out({ type: 'rejected', eio: socket.conn.protocol });
    next(new Error('not authorized'));
    return;
  }
  next();
});

// A message dictionary shaped like the app's chat messages.
let floodRun = 0;
function message(run, i) {
  return {
    fromId: '10001',
    destId: '10002',
    fromType: '1',
    msgId: `m-${run}-${i}`,
    messageType: '1',
    content: `Hello from the peer, message ${i} 你好`,
    sendTime: String(Date.now()),
    devType: '2',
    fromName: 'Peer',
    imageIconUrl: 'http://127.0.0.1/avatar.png',
    language_type: 'zh-Hans',
    sendStatus: 0,
    version: '1',
  };
}

function flood(socket, request) {
  const count = Math.max(0, Math.min(Number(request && request.count) || 0, 10000000));
  const withAck = !!(request && request.ack);
  const run = ++floodRun;
  if (request && request.raw && !withAck) {
    // The same frames socket.io would write, handed straight to the websocket, so that
    // the server's own encoding does not set the pace.
    const ws = socket.conn.transport.socket;
    const prefix = socket.nsp.name === '/' ? '42' : `42${socket.nsp.name},`;
    for (let i = 0; i < count; ++i)
      ws.send(prefix + JSON.stringify(['chat', message(run, i)]));
    return;
  }
  let acked = 0;
  for (let i = 0; i < count; ++i) {
    if (withAck) {
      socket.emit('chat', message(run, i), () => {
        if (++acked === count) out({ type: 'floodAcked', count });
      });
    } else {
      socket.emit('chat', message(run, i));
    }
  }
}

function onConnection(socket) {
  const sid = socket.id;
  out({
    type: 'connection', sid, nsp: socket.nsp.name, eio: socket.conn.protocol,
    query: socket.handshake.query,
  });
  socket.conn.on('heartbeat', () => out({ type: 'heartbeat', sid }));
  socket.conn.on('packet', (packet) => {
    if (packet.type === 'message' && typeof packet.data === 'string' && packet.data.startsWith('3'))
      out({ type: 'ackPacket', sid, data: packet.data });
  });
  socket.onAny((event, ...args) => {
    const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
    if (event !== 'flood')
      out({ type: 'event', sid, nsp: socket.nsp.name, event, args, ack: !!ack });
    switch (event) {
      case 'echo':
        if (ack) ack(...args);
        break;
      case 'lateAck':
        if (ack) {
          setTimeout(() => {
            ack('late');
            out({ type: 'lateAckSent', sid });
          }, Number(args[0]) || 0);
        }
        break;
      case 'ask':
        socket.emit('question', ...args, (...answer) => out({ type: 'answer', sid, args: answer }));
        break;
      case 'flood':
        flood(socket, args[0]);
        break;
      default:
        break;
    }
  });
  socket.on('disconnect', (reason) => out({ type: 'disconnect', sid, reason }));
}
io.on('connection', onConnection);
io.of(/^\/[A-Za-z0-9_-]+$/).on('connection', onConnection);

function sockets() {
  const all = [];
  for (const nsp of io._nsps.values())
    for (const socket of nsp.sockets.values())
      all.push(socket);
  return all;
}

// --- the relay between the client and the server ---

let relay = null;
let publicPort = 0;
const pairs = new Set();
let stallNewLinks = false;

function startRelay(port, done) {
  relay = net.createServer((client) => {
    const upstream = net.connect(backend.address().port, '127.0.0.1');
    const pair = { client, upstream, stalled: stallNewLinks };
    pairs.add(pair);
    client.setNoDelay(true);
    upstream.setNoDelay(true);
    client.on('data', (data) => { if (!pair.stalled) upstream.write(data); });
    upstream.on('data', (data) => { if (!pair.stalled) client.write(data); });
    const end = () => {
      if (pair.stalled)
        return;  // a stalled link carries nothing, not even its end
      pairs.delete(pair);
      client.destroy();
      upstream.destroy();
    };
    client.on('close', end);
    upstream.on('close', end);
    client.on('error', () => {});
    upstream.on('error', () => {});
  });
  relay.listen(port, '127.0.0.1', () => {
    publicPort = relay.address().port;
    done();
  });
}

// --- commands ---

function handle(cmd) {
  const targets = sockets();
  switch (cmd.cmd) {
    case 'emit': {
      // nestDepth: one argument of arrays nested that deep (more than a client's parser takes).
      let args = cmd.args || [];
      if (cmd.nestDepth) {
        let nested = [];
        for (let i = 1; i < cmd.nestDepth; ++i) nested = [nested];
        args = [nested];
      }
      for (const socket of targets) {
        if (cmd.ack)
          socket.emit(cmd.event, ...args,
            (...answer) => out({ type: 'ack', sid: socket.id, event: cmd.event, args: answer }));
        else
          socket.emit(cmd.event, ...args);
      }
      break;
    }
    case 'emitBinary':          // an event whose payload carries bytes, asking for an ack
      for (const socket of targets)
        socket.emit(cmd.event, { msgId: cmd.msgId, bytes: Buffer.from(cmd.bytes || [1, 2, 3]) },
          (...answer) => out({ type: 'ack', sid: socket.id, event: cmd.event, args: answer }));
      break;
    case 'raw':
      for (const socket of targets)
        for (const frame of cmd.frames || [])
          socket.conn.transport.socket.send(frame);
      break;
    case 'rawBinary':
      for (const socket of targets)
        socket.conn.transport.socket.send(Buffer.from(cmd.bytes || [1, 2, 3]));
      break;
    case 'flood':
      for (const socket of targets)
        flood(socket, cmd);
      break;
    case 'disconnect':          // Socket.IO disconnect, then the connection is closed
      for (const socket of targets)
        socket.disconnect(true);
      break;
    case 'closeTransport':      // Engine.IO closes the websocket, no Socket.IO goodbye
      for (const socket of targets)
        socket.conn.close();
      break;
    case 'kill':                // the TCP connection drops without any closing frame
      if (direct) {
        for (const socket of targets)
          socket.conn.transport.socket._socket.destroy();
      } else {
        for (const pair of pairs) {
          pair.client.destroy();
          pair.upstream.destroy();
        }
      }
      break;
    case 'stall':               // links go silent both ways and stay open
      for (const pair of pairs)
        pair.stalled = true;
      stallNewLinks = !!cmd.newLinks;
      break;
    case 'restart': {           // the server goes away for downMs, then listens again
      relay.close();
      for (const pair of pairs) {
        pair.stalled = false;
        pair.client.destroy();
        pair.upstream.destroy();
      }
      pairs.clear();
      setTimeout(() => startRelay(publicPort, () => out({ type: 'restarted', port: publicPort })),
        Number(cmd.downMs) || 0);
      break;
    }
    case 'quit':
      process.exit(0);
      break;
    default:
      out({ type: 'error', message: `unknown command ${cmd.cmd}` });
      return;
  }
  out({ type: 'done', cmd: cmd.cmd, sockets: targets.length });
}

readline.createInterface({ input: process.stdin }).on('line', (line) => {
  if (!line.trim())
    return;
  let cmd;
  try {
    cmd = JSON.parse(line);
  } catch (e) {
    out({ type: 'error', message: 'command is not JSON' });
    return;
  }
  handle(cmd);
});
process.stdin.on('end', () => process.exit(0));

backend.listen(0, '127.0.0.1', () => {
  if (direct) {
    publicPort = backend.address().port;
    out({ type: 'ready', port: publicPort });
  } else {
    startRelay(0, () => out({ type: 'ready', port: publicPort }));
  }
});
