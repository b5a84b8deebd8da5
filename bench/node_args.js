// What the benchmarks' Node peers share: where the devserver's modules are, the reading of
// "--name value" arguments, and how a peer gives up.
'use strict';

const path = require('path');

const modules = process.env.TAVRENDO_NODE_MODULES
  || path.join(__dirname, '..', 'devserver', 'node_modules');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

// Exits with 2 when the socket cannot connect, and with 3 when the peer still runs after timeoutMs.
function exitOnFailure(socket, timeoutMs) {
  socket.on('connect_error', (err) => {
    process.stderr.write(`connect error: ${err && err.message}\n`);
    process.exit(2);
  });
  setTimeout(() => {
    process.stderr.write('timed out\n');
    process.exit(3);
  }, timeoutMs).unref();
}

module.exports = { modules, option, exitOnFailure };
