'use strict';

const busboy = require('busboy');

const MAX_FORM_BYTES = 1024 * 1024;
const MAX_FILE_BYTES = 50 * 1024 * 1024;
const MAX_FILES = 20;

class HttpError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

function sendJson(res, status, body, headers = {}) {
  const data = Buffer.from(JSON.stringify(body));
  res.writeHead(status, { 'Content-Type': 'application/json;charset=UTF-8', 'Content-Length': data.length, ...headers });
  res.end(data);
}

function sendBytes(res, status, bytes, contentType) {
  res.writeHead(status, { 'Content-Type': contentType, 'Content-Length': bytes.length, 'Cache-Control': 'max-age=3600' });
  res.end(bytes);
}

function readBody(req, limit) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > limit) { reject(new HttpError(413, 'request body too large')); req.resume(); return; }
      chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

function parseCookies(header) {
  const out = {};
  for (const part of String(header ?? '').split(';')) {
    const i = part.indexOf('=');
    if (i > 0) out[part.slice(0, i).trim()] = part.slice(i + 1).trim();
  }
  return out;
}

function formFields(text) {
  const fields = {};
  for (const [k, v] of new URLSearchParams(text)) fields[k] = v;
  return fields;
}

// Reads the request's fields (query, URL-encoded form, JSON object or multipart form) and its files
// ({field, filename, mimeType, data}); files are only taken from multipart bodies.
async function parseRequest(req, url) {
  const fields = {};
  for (const [k, v] of url.searchParams) fields[k] = v;
  const files = [];
  const type = String(req.headers['content-type'] ?? '').toLowerCase();
  if (req.method === 'GET' || req.method === 'HEAD') return { fields, files };
  if (type.startsWith('multipart/form-data')) {
    await readMultipart(req, fields, files);
  } else if (type.includes('json')) {
    const body = (await readBody(req, MAX_FORM_BYTES)).toString('utf8');
    if (body.trim()) {
      let parsed;
      try { parsed = JSON.parse(body); } catch { throw new HttpError(400, 'body is not JSON'); }
      if (parsed === null || typeof parsed !== 'object' || Array.isArray(parsed)) throw new HttpError(400, 'JSON body is not an object');
      for (const [k, v] of Object.entries(parsed)) fields[k] = v;
    }
  } else {
    Object.assign(fields, formFields((await readBody(req, MAX_FORM_BYTES)).toString('utf8')));
  }
  return { fields, files };
}

function readMultipart(req, fields, files) {
  return new Promise((resolve, reject) => {
    let bb;
    try {
      bb = busboy({ headers: req.headers, limits: { fileSize: MAX_FILE_BYTES, files: MAX_FILES, fields: 200, fieldSize: MAX_FORM_BYTES } });
    } catch {
      return reject(new HttpError(400, 'bad multipart body'));
    }
    let failed = null;
    bb.on('field', (name, value) => { fields[name] = value; });
    bb.on('file', (name, stream, info) => {
      const chunks = [];
      stream.on('data', (c) => chunks.push(c));
      stream.on('limit', () => { failed = new HttpError(413, 'file too large'); });
      stream.on('end', () => files.push({ field: name, filename: info.filename ?? '', mimeType: info.mimeType ?? '', data: Buffer.concat(chunks) }));
    });
    bb.on('filesLimit', () => { failed = new HttpError(413, 'too many files'); });
    bb.on('error', () => reject(new HttpError(400, 'bad multipart body')));
    bb.on('close', () => (failed ? reject(failed) : resolve()));
    req.pipe(bb);
  });
}

module.exports = { HttpError, sendJson, sendBytes, parseRequest, parseCookies };
