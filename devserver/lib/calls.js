'use strict';

const { text, intValue, nowMs } = require('./util');

// Call signalling on the realtime server: the time a call message is handed to a device, and the
// VoIP pushes that announce a call to a user none of whose devices is connected.
const CALL_TYPES = new Set([42, 43, 44, 45, 47, 48, 49]);
const INVITE_TYPES = new Set([42, 44]);
const MAX_PUSHES = 500;

// A call message as it is handed to a device now: "receiveTime" is that moment, so an invitation
// that waited in the queue shows its age.
function handedOver(msg) {
  if (!CALL_TYPES.has(intValue(msg.messageType))) return msg;
  return { ...msg, receiveTime: String(nowMs()) };
}

class VoipPushes {
  constructor() {
    this.list = [];
  }

  // An invitation ("1") or its withdrawal ("0") for a user without a connected device becomes the
  // VoIP push payload the platform's push service would carry.
  consider(receiver, msg, connected) {
    const type = intValue(msg.messageType);
    const content = text(msg.content);
    if (connected || !INVITE_TYPES.has(type) || (content !== '1' && content !== '0')) return null;
    const push = {
      userId: receiver.id,
      deviceToken: text(receiver.deviceToken),
      at: nowMs(),
      payload: { cmd: content === '1' ? 'call' : 'cancel', fromName: text(msg.fromName), messageType: String(type) },
    };
    this.list.push(push);
    if (this.list.length > MAX_PUSHES) this.list.shift();
    return push;
  }

  forUser(userId) {
    return userId === undefined || userId === null ? [...this.list] : this.list.filter((p) => p.userId === Number(userId));
  }

  clear() {
    this.list = [];
  }
}

// Control routes: GET voipPushes {userId?} lists the recorded pushes; POST voipPushes/clear forgets them.
function createCallControl({ realtime, userOf }) {
  return {
    'GET voipPushes': (body) => {
      const userId = body.userId === undefined || body.userId === '' ? null : userOf(body.userId).id;
      return { pushes: realtime.voipPushes.forUser(userId) };
    },
    'POST voipPushes/clear': () => {
      realtime.voipPushes.clear();
      return { cleared: true };
    },
  };
}

module.exports = { handedOver, VoipPushes, createCallControl };
