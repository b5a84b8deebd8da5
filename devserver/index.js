#!/usr/bin/env node
'use strict';

// Local stand-in of the operator's servers. Usage:
//   node devserver/index.js [--http PORT] [--socket PORT] [--version-port PORT] [--checkout-port PORT] [--data FILE]
//                           [--seed none|demo] [--history none|demo] [--uploads DIR] [--kick-delay MS] [--no-control]
//                           [--password-cost N]
// Port 0 picks a free port. When every listener is up one line goes to stdout:
//   DEVSERVER READY {"http":H,"socket":S,"version":V,"checkout":C}
// Logs go to stderr. SIGTERM, SIGINT and the end of a piped stdin stop the server.

const fs = require('node:fs');
const { DevServer } = require('./lib/server');
const passwords = require('./lib/passwords');

const USAGE = 'usage: node devserver/index.js [--http PORT] [--socket PORT] [--version-port PORT] [--checkout-port PORT] [--data FILE] '
  + '[--seed none|demo] [--history none|demo] [--uploads DIR] [--kick-delay MS] [--no-control] [--no-stdin-watch] '
  + '[--password-cost N]';

function parseArgs(argv) {
  const opts = { httpPort: 8080, socketPort: 9092, versionPort: 8090, checkoutPort: 8088, dataFile: null, seed: 'demo', history: 'none', uploadsDir: null, kickDelayMs: 2000, control: true, stdinWatch: true, passwordCost: null };
  const port = (v, name) => {
    if (!/^\d{1,5}$/.test(v ?? '') || Number(v) > 65535) throw new Error(`${name} needs a port number`);
    return Number(v);
  };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    switch (a) {
      case '--http': opts.httpPort = port(value(), a); break;
      case '--socket': opts.socketPort = port(value(), a); break;
      case '--version-port': opts.versionPort = port(value(), a); break;
      case '--checkout-port': opts.checkoutPort = port(value(), a); break;
      case '--data': opts.dataFile = value(); break;
      case '--uploads': opts.uploadsDir = value(); break;
      case '--history': opts.history = value(); if (!['none', 'demo'].includes(opts.history)) throw new Error('--history is none or demo'); break;
      case '--seed': opts.seed = value(); if (!['none', 'demo'].includes(opts.seed)) throw new Error('--seed is none or demo'); break;
      case '--kick-delay': opts.kickDelayMs = Number(value()); if (!Number.isFinite(opts.kickDelayMs) || opts.kickDelayMs < 0) throw new Error('--kick-delay needs milliseconds'); break;
      case '--no-control': opts.control = false; break;
      case '--no-stdin-watch': opts.stdinWatch = false; break;
      case '--password-cost': opts.passwordCost = Number(value()); passwords.setCost(opts.passwordCost); break;
      case '-h': case '--help': process.stdout.write(`${USAGE}\n`); process.exit(0); break;
      default: throw new Error(`unknown option ${a}`);
    }
  }
  return opts;
}

// Only a pipe from a parent process is watched: a terminal or /dev/null must not stop the server.
function stdinIsPipe() {
  try {
    const st = fs.fstatSync(0);
    return st.isFIFO() || st.isSocket();
  } catch {
    return false;
  }
}

async function main() {
  let opts;
  try {
    opts = parseArgs(process.argv.slice(2));
  } catch (err) {
    process.stderr.write(`${err.message}\n${USAGE}\n`);
    process.exit(2);
  }
  if (opts.uploadsDir === null && opts.dataFile) opts.uploadsDir = `${opts.dataFile}.uploads`;
  const server = new DevServer(opts);
  let stopping = false;
  const stop = async (why) => {
    if (stopping) return;
    stopping = true;
    server.log(`stopping (${why})`);
    const force = setTimeout(() => process.exit(0), 3000);
    force.unref();
    try { await server.stop(); } finally { process.exit(0); }
  };
  process.on('SIGTERM', () => stop('SIGTERM'));
  process.on('SIGINT', () => stop('SIGINT'));
  if (opts.stdinWatch && stdinIsPipe()) {
    process.stdin.on('end', () => stop('stdin closed'));
    process.stdin.on('error', () => stop('stdin error'));
    process.stdin.resume();
  }
  let ports;
  try {
    ports = await server.start();
  } catch (err) {
    process.stderr.write(`cannot start: ${err.message}\n`);
    process.exit(1);
  }
  server.log(`API http://127.0.0.1:${ports.http}/tvdMobile, socket 127.0.0.1:${ports.socket}, version service http://127.0.0.1:${ports.version}, checkout http://127.0.0.1:${ports.checkout}`
    + (opts.dataFile ? `, data ${opts.dataFile}` : '') + `, seed ${opts.seed}`);
  process.stdout.write(`DEVSERVER READY ${JSON.stringify(ports)}\n`);
}

main();
