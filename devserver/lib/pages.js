'use strict';

// Static pages of the operator's web host that the app opens in its web view.

const REGISTRATION_AGREEMENT_PATH = '/regist.html';

function registrationAgreementPage() {
  const sections = [
    ['一、服务内容', 'Norvane 为用户提供即时通讯、朋友圈、钱包等服务。用户注册后即可使用与其账号对应的各项服务。'],
    ['二、账号与安全', '用户应妥善保管账号和密码，不得将账号转让或出借他人。因用户保管不当造成的损失由用户自行承担。'],
    ['三、用户行为规范', '用户不得利用本服务发布违法、侵权或骚扰他人的内容，不得干扰服务的正常运行。'],
    ['四、隐私保护', '我们仅在提供服务所必需的范围内收集和使用用户信息，未经用户同意不会向第三方提供。'],
    ['五、协议的变更', '本协议可能随服务调整而更新，更新后的协议在本页面公布后生效。'],
  ];
  const body = sections.map(([title, text]) => `<h3>${title}</h3><p>${text}</p>`).join('\n');
  return `<!DOCTYPE html><html><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>注册协议</title>
<style>body{font-family:sans-serif;margin:16px;color:#333;line-height:1.6}h2{text-align:center;color:#00aff0}h3{font-size:16px;margin:18px 0 6px}p{font-size:14px;margin:0}</style>
</head><body><h2>用户注册协议</h2>
${body}
</body></html>`;
}

module.exports = { REGISTRATION_AGREEMENT_PATH, registrationAgreementPage };
