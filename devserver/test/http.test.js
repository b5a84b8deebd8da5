'use strict';

const { describe, it, before, after } = require('node:test');
const assert = require('node:assert/strict');
const { Client, control, serverHooks } = require('../tools/testkit');

describe('HTTP API', () => {
  let server;
  serverHooks((started) => { server = started; });

  describe('login and ready', () => {
    for (const login of ['13800000001', '+8613800000001', '8613800000001', 'demo01']) {
      it(`signs in with "${login}"`, async () => {
        const c = new Client(server.base);
        const r = await c.post('/chat/doLogin', { mobile: login, pwd: 'demo1234', device: '2', versionType: '1.0' });
        assert.equal(r.code, 1);
        assert.equal(r.data.imServerUrl, '127.0.0.1');
        assert.equal(r.data.imServerPort, server.ports.socket);
        assert.equal(r.data.token.split('|').length, 3);
        assert.match(r.data.lyToken, /^[0-9a-f]{32}$/);
        assert.ok(c.cookies.get('JSESSIONID'));
      });
    }

    for (const [what, mobile, pwd] of [['a wrong password', '13800000001', 'wrong123'], ['an unknown user', '13999999999', 'demo1234'], ['no fields', '', '']]) {
      it(`refuses ${what} with code 3 and no session`, async () => {
        const c = new Client(server.base);
        const r = await c.post('/chat/doLogin', { mobile, pwd, device: '2' });
        assert.equal(r.code, 3);
        assert.equal(r.data, '用户不存在或者密码错误');
        assert.equal(c.cookies.size, 0);
      });
    }

    it('answers a forced login code', async () => {
      await control(server.base, 'POST', 'state', { users: { 10003: { forceLoginCode: 7 } } });
      const r = await new Client(server.base).post('/chat/doLogin', { mobile: 'demo03', pwd: 'demo1234' });
      assert.deepEqual([r.code, r.data], [7, '不是VIP用户']);
    });

    it('returns the ready data: me, friends with my settings, groups, pins', async () => {
      const { ready } = await new Client(server.base).login('13800000001');
      assert.equal(ready.code, 1);
      const d = ready.data;
      assert.deepEqual(Object.keys(d).sort(), ['friendsInfo', 'groupsInfo', 'myInfo', 'payInfo', 'topList']);
      assert.equal(d.payInfo, '');
      assert.equal(d.myInfo.id, 10001);
      assert.equal(d.myInfo.mobile, '13800000001');
      assert.equal(d.myInfo.account, 'demo01');
      assert.match(d.myInfo.headUrl, new RegExp(`^${server.base}/tvdMobile/static/avatars/`));
      assert.equal(d.myInfo.pwd, undefined);
      assert.ok(!JSON.stringify(d).includes('scrypt'));
      const byId = Object.fromEntries(d.friendsInfo.map((f) => [f.id, f]));
      assert.deepEqual(Object.keys(byId).map(Number).sort(), [10002, 10003, 10004, 10006]);
      assert.equal(byId[10002].remark, '小李');
      assert.equal(byId[10002].mobile, '13800000002');
      assert.equal(byId[10004].isBlack, '1');
      assert.equal(byId[10003].isBlack, '0');
      assert.equal(byId[10003].receiveTip, '1');
      const group = d.groupsInfo.find((g) => g.id === 20001);
      assert.equal(group.createrId, 10001);
      assert.equal(group.receiveTip, '1');
      assert.deepEqual(d.topList, [{ destId: '20001', destType: '2', userId: '10001' }]);
    });

    it('refuses ready with a token and lyToken of different sessions', async () => {
      const a = await new Client(server.base).login('demo02');
      const b = await new Client(server.base).login('demo03');
      const r = await new Client(server.base).post('/chat/ready', { token: a.token, lyToken: b.lyToken });
      assert.equal(r.code, 0);
    });

    it('ends the earlier session at a new sign-in', async () => {
      const first = await new Client(server.base).login('demo02');
      await new Client(server.base).login('demo02');
      const r = await new Client(server.base).post('/chat/ready', { token: first.token, lyToken: first.lyToken });
      assert.equal(r.code, 0);
    });
  });

  it('gives the server time on GET', async () => {
    const before = Date.now();
    const r = await new Client(server.base).request('GET', '/tvdMobile/chat/getServerTime');
    assert.equal(r.body.code, 1);
    assert.ok(r.body.data >= before && r.body.data <= Date.now());
  });

  describe('calls that need the session cookie', () => {
    it('answers code "5" without a session', async () => {
      const r = await new Client(server.base).post('/chat/setTop', { userId: '10001', destId: '10002', destType: '1' });
      assert.equal(r.code, '5');
    });

    it('refuses a userId that is not the signed-in user', async () => {
      const c = new Client(server.base);
      await c.login('demo01');
      const r = await c.post('/chat/setTop', { userId: '10002', destId: '10003', destType: '1' });
      assert.equal(r.code, 0);
    });

    it('pins, mutes and switches high-quality voice for the next ready', async () => {
      const c = new Client(server.base);
      await c.login('demo01');
      const calls = [
        ['/chat/setTop', { destId: '10002', destType: '1' }],
        ['/chat/cancleTop', { destId: '20001', destType: '2' }],
        ['/chat/setIgonre', { destId: '10003', destType: '1', receiveTip: '0' }],
        ['/chat/setIgonre', { destId: '20001', destType: '2', receiveTip: '0' }],
        ['/chat/changIsDistory', { destId: '10002', isGroupOrFriend: '2', isDistory: '1' }],
        ['/chat/changIsDistory', { destId: '20002', isGroupOrFriend: '1', isDistory: '1' }],
      ];
      for (const [path, form] of calls) assert.equal((await c.post(path, { userId: '10001', ...form })).code, 1, path);
      const { ready } = await new Client(server.base).login('demo01');
      const f = Object.fromEntries(ready.data.friendsInfo.map((x) => [x.id, x]));
      const g = Object.fromEntries(ready.data.groupsInfo.map((x) => [x.id, x]));
      assert.deepEqual(ready.data.topList, [{ destId: '10002', destType: '1', userId: '10001' }]);
      assert.equal(f[10003].receiveTip, '0');
      assert.equal(f[10002].hifiVoice, '1');
      assert.equal(g[20001].receiveTip, '0');
      assert.equal(g[20002].hifiVoice, '1');
    });

    it('refuses settings for strangers and unknown groups', async () => {
      const c = new Client(server.base);
      await c.login('demo03');
      assert.equal((await c.post('/chat/setIgonre', { userId: '10003', destId: '10004', destType: '1', receiveTip: '0' })).code, 0);
      assert.equal((await c.post('/chat/setTop', { userId: '10003', destId: '20002', destType: '2' })).code, 0);
      assert.equal((await c.post('/chat/setIgonre', { userId: '10003', destId: '10001', destType: '1', receiveTip: 'x' })).code, 0);
    });
  });

  describe('registration, password reset and phone binding', () => {
    it('serves the registration agreement page of the web host', async () => {
      const res = await fetch(`${server.base}/regist.html`);
      assert.equal(res.status, 200);
      assert.match(res.headers.get('content-type'), /^text\/html/);
      const page = await res.text();
      assert.match(page, /<title>注册协议<\/title>/);
      assert.match(page, /用户注册协议/);
    });

    it('registers with the SMS code, which is returned and kept for the control', async () => {
      const c = new Client(server.base);
      const sms = await c.post('/chat/getValidateNum', { mobile: '13912345678' });
      assert.equal(sms.code, 1);
      assert.match(sms.data, /^\d{6}$/);
      assert.equal((await control(server.base, 'GET', 'smscode', { phone: '13912345678' })).code, sms.data);
      assert.ok(server.stderr().includes(sms.data));
      const wrong = await c.post('/chat/register', { mobile: '13912345678', pwd: 'secret12', validateNum: '000000', account: 'newbie1' });
      assert.equal(wrong.code, 0);
      const r = await c.post('/chat/register', { mobile: '13912345678', pwd: 'secret12', validateNum: sms.data, account: 'newbie1', headUrl: '', recommandUserId: '' });
      assert.equal(r.code, 1);
      assert.equal(r.data.account, 'newbie1');
      assert.equal(r.data.mobile, '13912345678');
      assert.ok(r.data.id > 10006);
      assert.equal((await new Client(server.base).login('newbie1', 'secret12')).ready.code, 1);
      assert.equal((await new Client(server.base).login('13912345678', 'secret12')).ready.code, 1);
    });

    it('refuses a used code, a taken phone or account, a bad password', async () => {
      const c = new Client(server.base);
      const code = (await c.post('/chat/getValidateNum', { mobile: '13800000002' })).data;
      const cases = [
        [{ mobile: '13800000002', account: 'other1', pwd: 'secret12' }, '该手机号已注册'],
        [{ mobile: '13700000000', account: 'demo02', pwd: 'secret12' }, '用户已存在'],
        [{ mobile: '13700000000', account: 'other2', pwd: '12345' }, '密码须为6-16位，不能有空格'],
        [{ mobile: '13700000000', account: 'other2', pwd: 'secret 12' }, '密码须为6-16位，不能有空格'],
        [{ mobile: '13700000000', account: '13700000001', pwd: 'secret12' }, '用户名格式不正确'],
        [{ mobile: '13700000000', account: 'a b', pwd: 'secret12' }, '用户名格式不正确'],
        [{ mobile: '13700000000', account: 'other3', pwd: 'secret12', recommandUserId: '999' }, '推荐人不存在'],
      ];
      for (const [form, text] of cases) {
        const r = await c.post('/chat/register', { validateNum: code, ...form });
        assert.deepEqual([r.code, r.data], [0, text], JSON.stringify(form));
      }
    });

    it('resets the password through the account check and an SMS code', async () => {
      const c = new Client(server.base);
      const check = await c.post('/chat/checkAccount', { account: 'demo03' });
      assert.deepEqual([check.code, check.data], [1, '13800000003']);
      assert.equal((await c.post('/chat/checkAccount', { account: 'nobody' })).code, 0);
      assert.deepEqual((await c.post('/chat/checkAccount', { account: 'demo05' })).data, '该账号未绑定手机号');
      const code = (await c.post('/chat/getValidateNum', { mobile: check.data })).data;
      const mismatch = await c.post('/chat/findPwd', { mobile: '13800000002', account: 'demo03', pwd: 'newpass1', validateNum: code });
      assert.equal(mismatch.code, 0);
      const r = await c.post('/chat/findPwd', { mobile: check.data, account: 'demo03', pwd: 'newpass1', validateNum: code });
      assert.equal(r.code, 1);
      assert.equal((await new Client(server.base).login('demo03', 'demo1234')).login.code, 3);
      assert.equal((await new Client(server.base).login('demo03', 'newpass1')).ready.code, 1);
    });

    it('voids a code after five wrong tries', async () => {
      const c = new Client(server.base);
      const code = (await c.post('/chat/getValidateNum', { mobile: '13800000003' })).data;
      for (let i = 0; i < 5; i++) await c.post('/chat/findPwd', { mobile: '13800000003', account: 'demo03', pwd: 'newpass1', validateNum: 'x' });
      const r = await c.post('/chat/findPwd', { mobile: '13800000003', account: 'demo03', pwd: 'newpass1', validateNum: code });
      assert.equal(r.code, 0);
    });

    it('binds a phone number with the wallet token', async () => {
      const c = new Client(server.base);
      const { ready, lyToken } = await c.login('demo05');
      assert.equal(ready.data.myInfo.mobile, '');
      const code = (await c.post('/chat/getValidateNum', { mobile: '13655556666' })).data;
      assert.equal((await c.post('/chat/setMobile', { lyToken: 'nope', mobile: '13655556666', vfcode: code })).code, '5');
      const taken = await c.post('/chat/setMobile', { lyToken, mobile: '13800000001', vfcode: code });
      assert.equal(taken.code, 0);
      assert.equal((await c.post('/chat/setMobile', { lyToken, mobile: '13655556666', vfcode: code })).code, 1);
      assert.equal((await new Client(server.base).login('13655556666')).ready.data.myInfo.mobile, '13655556666');
    });
  });

  describe('users', () => {
    it('shows a friend whole and a stranger with a masked number', async () => {
      const c = new Client(server.base);
      await c.login('demo01');
      const friend = await c.post('/chat/getUserById', { destId: '10002', userId: '10001' });
      assert.equal(friend.data.mobile, '13800000002');
      assert.equal(friend.data.remark, '小李');
      const c3 = new Client(server.base);
      await c3.login('demo03');
      const stranger = await c3.post('/chat/getUserById', { destId: '10004', userId: '10003' });
      assert.equal(stranger.data.mobile, '138****0004');
      assert.equal(stranger.data.account, undefined);
      const anonymous = await new Client(server.base).post('/chat/getUserById', { destId: '10001', userId: '88888888' });
      assert.equal(anonymous.code, 1);
      assert.equal(anonymous.data.mobile, '138****0001');
      assert.equal(anonymous.data.realName, '**娜');
      assert.equal((await c.post('/chat/getUserById', { destId: '5', userId: '10001' })).code, 0);
    });

    it('lists group members for members only', async () => {
      const c = new Client(server.base);
      await c.login('demo03');
      const r = await c.post('/chat/getGroupMember', { groupId: '20001', userId: '10003', version: '20170203' });
      assert.deepEqual(r.data.info.map((m) => m.id), [10001, 10002, 10003, 10006]);
      assert.equal(r.data.info[1].markName, '博文');
      assert.equal((await c.post('/chat/getGroupMember', { groupId: '20002', userId: '10003' })).code, 0);
      assert.equal((await c.post('/chat/getGroupById', { groupId: '20001', userId: '10003' })).data.name, '周末爬山群');
    });

    it('sets the VoIP token with the session and clears it without', async () => {
      const c = new Client(server.base);
      await c.login('demo02');
      assert.equal((await c.post('/chat/updateDeviceToken', { account: 'demo02', userId: '10002', deviceToken: 'abc' })).code, 1);
      const other = new Client(server.base);
      assert.equal((await other.post('/chat/updateDeviceToken', { account: 'demo02', userId: '10002', deviceToken: 'evil' })).code, '5');
      const state = await control(server.base, 'GET', 'state');
      assert.equal(state.users.find((u) => u.id === 10002).deviceToken, 'abc');
      assert.equal((await other.post('/chat/updateDeviceToken', { account: 'demo02', userId: '10002', deviceToken: '' })).code, 1);
      const after = await control(server.base, 'GET', 'state');
      assert.equal(after.users.find((u) => u.id === 10002).deviceToken, '');
    });
  });

  describe('uploads', () => {
    const jpeg = Buffer.from([0xff, 0xd8, 0xff, 0xe0, 1, 2, 3, 4, 0xff, 0xd9]);

    function form(parts, fields = { fileExt: 'png' }) {
      const fd = new FormData();
      for (const [k, v] of Object.entries(fields)) fd.append(k, v);
      for (const [name, bytes, type] of parts) fd.append('fileUpload', new Blob([bytes], { type }), name);
      return fd;
    }

    it('stores images, voice and video and serves them back', async () => {
      const c = new Client(server.base);
      await c.login('demo01');
      const r = await c.request('POST', '/tvdMobile/chat/uploadImage', { multipart: form([['headImage.jpg', jpeg, 'image/jpeg'], ['headImage.jpg', jpeg, 'image/jpeg']]) });
      assert.equal(r.body.code, 1);
      assert.equal(r.body.data.info.length, 2);
      const got = await fetch(r.body.data.info[0]);
      assert.equal(got.headers.get('content-type'), 'image/jpeg');
      assert.deepEqual(Buffer.from(await got.arrayBuffer()), jpeg);
      for (const [name, ext, type] of [['voice.amr', 'amr', 'audio/amr'], ['voice.wav', 'wav', 'audio/wav'], ['video.mp4', 'mp4', 'video/mp4']]) {
        const v = await c.request('POST', '/tvdMobile/chat/uploadImage', { multipart: form([[name, Buffer.from('#!AMR\n'), ext]], { fileExt: ext }) });
        assert.equal(v.body.code, 1);
        assert.ok(v.body.data.info[0].endsWith(`.${ext}`));
        assert.equal((await fetch(v.body.data.info[0])).headers.get('content-type'), type);
      }
    });

    it('takes one small picture without a session and nothing else', async () => {
      const c = new Client(server.base);
      assert.equal((await c.request('POST', '/tvdMobile/chat/uploadImage', { multipart: form([['headImage.jpg', jpeg, 'image/jpeg']]) })).body.code, 1);
      const voice = await c.request('POST', '/tvdMobile/chat/uploadImage', { multipart: form([['voice.amr', Buffer.from('x'), 'amr']], { fileExt: 'amr' }) });
      assert.equal(voice.body.code, '5');
    });

    it('refuses unknown kinds and serves no path outside its folder', async () => {
      const c = new Client(server.base);
      await c.login('demo01');
      const r = await c.request('POST', '/tvdMobile/chat/uploadImage', { multipart: form([['x.sh', Buffer.from('echo'), 'text/plain']], { fileExt: 'sh' }) });
      assert.deepEqual([r.body.code, r.body.data.info], [0, '不支持的文件类型']);
      for (const p of ['/tvdMobile/files/..%2F..%2Fetc%2Fpasswd', '/tvdMobile/files/../../index.js', '/tvdMobile/files/abc.jpg']) {
        assert.equal((await fetch(server.base + p)).status, 404, p);
      }
    });
  });

  describe('version service', () => {
    it('answers "no update" until told otherwise', async () => {
      const url = `http://127.0.0.1:${server.ports.version}/api/v1/app_version/update`;
      const ask = async () => (await fetch(url, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify({ mark: 'brisel_project', versionNumber: '1', type: 'IOS' }) })).json();
      assert.equal((await ask()).resultObject.isNew, 1);
      await control(server.base, 'POST', 'version', { isNew: 0, isForce: 1, content: '新版本', downloadAddress: 'http://127.0.0.1/download' });
      assert.deepEqual((await ask()).resultObject, { isNew: 0, isForce: 1, content: '新版本', downloadAddress: 'http://127.0.0.1/download' });
      await control(server.base, 'POST', 'version', { status: 200, body: [1, 2] });
      assert.deepEqual(await ask(), [1, 2]);
    });
  });

  it('answers unknown paths and broken bodies with JSON errors', async () => {
    const c = new Client(server.base);
    assert.equal((await c.request('POST', '/tvdMobile/chat/nothing')).status, 404);
    assert.equal((await c.request('POST', '/elsewhere')).status, 404);
    const bad = await fetch(`${server.base}/tvdMobile/chat/doLogin`, { method: 'POST', headers: { 'Content-Type': 'application/json' }, body: '{"mobile":' });
    assert.equal(bad.status, 400);
    assert.equal((await bad.json()).code, 0);
    const json = await c.request('POST', '/tvdMobile/chat/doLogin', { json: { mobile: 'demo01', pwd: 'demo1234' } });
    assert.equal(json.body.code, 1);
  });
});
