'use strict';

// A TLS front of the devserver for tests: for each --to port of 127.0.0.1, a TLS listener on a free
// port of 127.0.0.1 that hands every connection, decrypted, to that port (HTTP and the realtime
// socket's websockets alike).
//
//   node devserver/tools/tls-front.js --cert server.pem --key server.key --to 8080 --to 9092
//
// Prints one line when every listener is up: TLS FRONT READY {"ports":[p1,p2]} (in --to order).
// Stops on SIGTERM, SIGINT and when its stdin is a pipe that closes.

const fs = require('node:fs');
const net = require('node:net');
const tls = require('node:tls');

function parse(argv) {
  const options = { cert: null, key: null, to: [] };
  for (let i = 0; i < argv.length; ++i) {
    const value = argv[i + 1];
    switch (argv[i]) {
      case '--cert': options.cert = value; ++i; break;
      case '--key': options.key = value; ++i; break;
      case '--to': options.to.push(Number(value)); ++i; break;
      default: throw new Error(`unknown argument ${argv[i]}`);
    }
  }
  if (!options.cert || !options.key || options.to.length === 0 || !options.to.every((p) => Number.isInteger(p) && p > 0 && p < 65536)) {
    throw new Error('usage: tls-front.js --cert FILE --key FILE --to PORT [--to PORT ...]');
  }
  return options;
}

function front(context, port) {
  const server = tls.createServer(context, (client) => {
    const upstream = net.connect(port, '127.0.0.1');
    client.pipe(upstream);
    upstream.pipe(client);
    const end = () => { client.destroy(); upstream.destroy(); };
    client.on('error', end);
    upstream.on('error', end);
    client.on('close', end);
    upstream.on('close', end);
  });
  // A handshake the client refused (an untrusted certificate) is its matter, not ours.
  server.on('tlsClientError', () => {});
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

async function main() {
  const options = parse(process.argv.slice(2));
  const context = { cert: fs.readFileSync(options.cert), key: fs.readFileSync(options.key) };
  const servers = [];
  for (const port of options.to) servers.push(await front(context, port));
  const stop = () => {
    for (const s of servers) s.close();
    process.exit(0);
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  if (!process.stdin.isTTY) {
    process.stdin.on('end', stop);
    process.stdin.on('close', stop);
    process.stdin.resume();
  }
  process.stdout.write(`TLS FRONT READY ${JSON.stringify({ ports: servers.map((s) => s.address().port) })}\n`);
}

main().catch((error) => {
  process.stderr.write(`tls-front: ${error.message}\n`);
  process.exit(1);
});
