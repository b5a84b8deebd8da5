'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { randomHex } = require('./util');

const TYPES = {
  jpg: 'image/jpeg', jpeg: 'image/jpeg', png: 'image/png', gif: 'image/gif', webp: 'image/webp',
  mp4: 'video/mp4', mov: 'video/quicktime',
  wav: 'audio/wav', amr: 'audio/amr', mp3: 'audio/mpeg', m4a: 'audio/mp4', aac: 'audio/aac', caf: 'audio/x-caf',
};
const IMAGE_EXTENSIONS = new Set(['jpg', 'jpeg', 'png', 'gif', 'webp']);
const NAME = /^[0-9a-f]{32}\.[a-z0-9]{2,4}$/;

// Uploaded files, stored under random names in one folder and served back as /tvdMobile/files/<name>.
class Uploads {
  constructor(dir) {
    this.ownDir = !dir;
    this.dir = dir ? path.resolve(dir) : fs.mkdtempSync(path.join(os.tmpdir(), 'tavrendo-uploads-'));
    fs.mkdirSync(this.dir, { recursive: true });
  }

  // The stored file's extension: from the part's file name, else the form's "fileExt"; null when neither
  // names a known kind.
  static extensionFor(file, fileExt) {
    const fromName = path.extname(String(file.filename ?? '')).slice(1).toLowerCase();
    if (TYPES[fromName]) return fromName;
    const given = String(fileExt ?? '').toLowerCase();
    return TYPES[given] ? given : null;
  }

  static isImage(ext) {
    return IMAGE_EXTENSIONS.has(ext);
  }

  save(data, ext) {
    const name = `${randomHex(16)}.${ext}`;
    fs.writeFileSync(path.join(this.dir, name), data);
    return name;
  }

  read(name) {
    if (!NAME.test(name)) return null;
    const ext = name.slice(name.lastIndexOf('.') + 1);
    if (!TYPES[ext]) return null;
    try {
      return { bytes: fs.readFileSync(path.join(this.dir, name)), type: TYPES[ext] };
    } catch {
      return null;
    }
  }

  cleanup() {
    if (this.ownDir) fs.rmSync(this.dir, { recursive: true, force: true });
  }
}

module.exports = { Uploads };
