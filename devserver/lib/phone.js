'use strict';

const { text } = require('./util');

const DEFAULT_COUNTRY_CODE = '86';

// Splits what a client sends as "mobile" into {countryCode, national, full}:
// "+8613800000001", "008613800000001", "8613800000001" (13 digits) and "13800000001" all name
// the same Chinese number; other numbers need their country code after a "+".
function parseMobile(value) {
  let t = text(value).replace(/[\s\-()]/g, '');
  if (!t) return null;
  let international = false;
  if (t.startsWith('+')) { international = true; t = t.slice(1); } else if (t.startsWith('00')) { international = true; t = t.slice(2); }
  if (!/^\d{4,20}$/.test(t)) return null;
  if (international) return splitInternational(t);
  if (t.length === 13 && t.startsWith('86')) return { countryCode: '86', national: t.slice(2), full: t };
  return { countryCode: DEFAULT_COUNTRY_CODE, national: t, full: DEFAULT_COUNTRY_CODE + t };
}

// Country calling codes are prefix-free: try one, two and three digits against the known list.
const KNOWN_CODES = new Set([
  '1', '7', '20', '27', '30', '31', '32', '33', '34', '36', '39', '40', '41', '43', '44', '45', '46', '47', '48', '49',
  '51', '52', '53', '54', '55', '56', '57', '58', '60', '61', '62', '63', '64', '65', '66', '81', '82', '84', '86',
  '90', '91', '92', '93', '94', '95', '98', '852', '853', '855', '856', '880', '886', '960', '961', '962', '963',
  '964', '965', '966', '971', '972', '973', '974', '975', '976', '977',
]);

function splitInternational(digits) {
  for (let len = 1; len <= 3; len++) {
    const cc = digits.slice(0, len);
    if (KNOWN_CODES.has(cc) && digits.length > len + 3) return { countryCode: cc, national: digits.slice(len), full: digits };
  }
  return { countryCode: '', national: digits, full: digits };
}

module.exports = { parseMobile, DEFAULT_COUNTRY_CODE };
