'use strict';

const crypto = require('node:crypto');

// scrypt with a per-password salt; stored as "scrypt$N$r$p$salt$key" (base64 parts). A hash
// keeps the cost it was made with, so a server started with a lower cost (--password-cost, for
// test runs that start a server a test) still checks every stored hash.
const DEFAULT_COST = 16384;
let N = DEFAULT_COST;
const R = 8;
const P = 1;
const KEY_LENGTH = 32;

function hashPasswordSync(password) {
  const salt = crypto.randomBytes(16);
  const key = crypto.scryptSync(String(password), salt, KEY_LENGTH, { N, r: R, p: P });
  return `scrypt$${N}$${R}$${P}$${salt.toString('base64')}$${key.toString('base64')}`;
}

function hashPassword(password) {
  return new Promise((resolve, reject) => {
    const salt = crypto.randomBytes(16);
    crypto.scrypt(String(password), salt, KEY_LENGTH, { N, r: R, p: P }, (err, key) => {
      if (err) reject(err);
      else resolve(`scrypt$${N}$${R}$${P}$${salt.toString('base64')}$${key.toString('base64')}`);
    });
  });
}

function verifyPassword(password, stored) {
  return new Promise((resolve) => {
    const parts = typeof stored === 'string' ? stored.split('$') : [];
    if (parts.length !== 6 || parts[0] !== 'scrypt') return resolve(false);
    const [n, r, p] = parts.slice(1, 4).map((v) => parseInt(v, 10));
    const salt = Buffer.from(parts[4], 'base64');
    const expected = Buffer.from(parts[5], 'base64');
    if (!n || !r || !p || expected.length === 0) return resolve(false);
    crypto.scrypt(String(password), salt, expected.length, { N: n, r, p, maxmem: 256 * n * r + 1024 * 1024 },
      (err, key) => resolve(!err && crypto.timingSafeEqual(key, expected)));
  });
}

// scrypt's N for new hashes: a power of two from 2 to the default.
function setCost(n) {
  if (!Number.isInteger(n) || n < 2 || n > DEFAULT_COST || (n & (n - 1)) !== 0) {
    throw new Error(`password cost is a power of two from 2 to ${DEFAULT_COST}`);
  }
  N = n;
}

module.exports = { hashPassword, hashPasswordSync, verifyPassword, setCost, DEFAULT_COST };
