'use strict';

const crypto = require('node:crypto');

function nowMs() {
  return Date.now();
}

function randomHex(bytes = 16) {
  return crypto.randomBytes(bytes).toString('hex');
}

function sha256(text) {
  return crypto.createHash('sha256').update(String(text)).digest('hex');
}

function newUuid() {
  return crypto.randomUUID().toUpperCase();
}

// Text form of a value as the client formats it: numbers and texts as such, anything else empty.
function text(value) {
  if (value === undefined || value === null) return '';
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return '';
}

// Integer value of a number or a decimal text; NaN when it is neither.
function intValue(value) {
  if (typeof value === 'number') return Number.isFinite(value) ? Math.trunc(value) : NaN;
  if (typeof value === 'string' && /^\s*-?\d+\s*$/.test(value)) return parseInt(value, 10);
  return NaN;
}

// A user or group id given as a number or as a decimal text.
function idValue(value) {
  const t = text(value).trim();
  if (!/^\d{1,15}$/.test(t)) return null;
  return Number(t);
}

function deepClone(value) {
  return value === undefined ? undefined : JSON.parse(JSON.stringify(value));
}

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function maskMobile(mobile) {
  const m = text(mobile);
  if (m.length < 7) return m ? '****' : '';
  return m.slice(0, 3) + '****' + m.slice(-4);
}

function maskName(name) {
  const chars = Array.from(text(name));
  if (chars.length === 0) return '';
  if (chars.length === 1) return '*';
  return '*'.repeat(chars.length - 1) + chars[chars.length - 1];
}

module.exports = {
  nowMs, randomHex, sha256, newUuid, text, intValue, idValue, deepClone, isPlainObject, maskMobile, maskName,
};
