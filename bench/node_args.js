// What the benchmarks' Node peers share: where the devserver's modules are, and the reading of
// "--name value" arguments.
'use strict';

const path = require('path');

const modules = process.env.TAVRENDO_NODE_MODULES
  || path.join(__dirname, '..', 'devserver', 'node_modules');

function option(name, fallback) {
  const i = process.argv.indexOf(name);
  return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

module.exports = { modules, option };
