'use strict';

const { describe, it } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawnSync } = require('node:child_process');
const { startServer, Client, control } = require('../tools/testkit');

const INDEX = path.join(__dirname, '..', 'index.js');

describe('command line', () => {
  it('prints one READY line with the ports and stops when stdin closes', async () => {
    const server = await startServer(['--seed', 'none']);
    assert.ok(server.ports.http > 0 && server.ports.socket > 0 && server.ports.version > 0 && server.ports.checkout > 0);
    assert.equal(new Set(Object.values(server.ports)).size, 4);
    assert.equal((await new Client(server.base).login('demo01')).login.code, 3, 'no demo users without the seed');
    const { code } = await server.stop();
    assert.equal(code, 0);
  });

  it('stops on SIGTERM', async () => {
    const server = await startServer();
    server.proc.kill('SIGTERM');
    assert.equal((await server.exited).code, 0);
  });

  it('keeps its state in the data file across restarts', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-test-'));
    const data = path.join(dir, 'state.json');
    try {
      let server = await startServer(['--data', data]);
      const added = await control(server.base, 'POST', 'users', { mobile: '13711112222', password: 'keepme12', name: 'Kept' });
      const c = new Client(server.base);
      await c.login('demo01');
      await c.post('/chat/setTop', { userId: '10001', destId: '10003', destType: '1' });
      await server.stop();
      const saved = fs.readFileSync(data, 'utf8');
      assert.ok(!saved.includes('keepme12') && !saved.includes('demo1234'), 'no password in clear');
      server = await startServer(['--data', data]);
      const again = await new Client(server.base).login('13711112222', 'keepme12');
      assert.equal(again.userId, added.id);
      const me = await new Client(server.base).login('demo01');
      assert.ok(me.ready.data.topList.some((t) => t.destId === '10003'));
      await server.stop();
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  it('hashes new passwords at a lower cost when asked and still checks those made at the default', async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'devserver-test-'));
    const data = path.join(dir, 'state.json');
    try {
      let server = await startServer(['--data', data]);
      await control(server.base, 'POST', 'users', { mobile: '13711113333', password: 'strong12' });
      await server.stop();
      server = await startServer(['--data', data, '--password-cost', '1024']);
      const added = await control(server.base, 'POST', 'users', { mobile: '13711114444', password: 'cheap123' });
      assert.ok((await new Client(server.base).login('13711113333', 'strong12')).userId);
      assert.equal((await new Client(server.base).login('13711114444', 'cheap123')).userId, added.id);
      assert.equal((await new Client(server.base).login('13711114444', 'wrong123')).login.code, 3);
      await server.stop();
      const costs = Object.values(JSON.parse(fs.readFileSync(data, 'utf8')).users)
        .filter((u) => ['13711113333', '13711114444'].includes(u.mobile)).map((u) => u.pwdHash.split('$')[1]).sort();
      assert.deepEqual(costs, ['1024', '16384']);
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });

  for (const args of [['--http'], ['--http', 'abc'], ['--seed', 'other'], ['--what'], ['--password-cost', '1000'],
    ['--password-cost', '32768'], ['--password-cost', 'x']]) {
    it(`refuses ${args.join(' ')}`, () => {
      const r = spawnSync(process.execPath, [INDEX, ...args], { encoding: 'utf8', timeout: 10000 });
      assert.equal(r.status, 2);
      assert.match(r.stderr, /usage/);
    });
  }

  it('fails clearly when a port is taken', async () => {
    const server = await startServer();
    const r = spawnSync(process.execPath, [INDEX, '--http', String(server.ports.http), '--socket', '0', '--version-port', '0', '--checkout-port', '0'], { encoding: 'utf8', timeout: 10000 });
    assert.equal(r.status, 1);
    assert.match(r.stderr, /cannot start/);
    await server.stop();
  });
});
