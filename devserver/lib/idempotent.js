'use strict';

const { nowMs, text } = require('./util');

// Money requests carrying an "idempotencyKey" run once per user and path: a repeat (also one that
// arrives while the first still runs) gets the first reply and moves nothing. The kept replies live
// in the state (the newest KEPT_REPLIES), the running ones per state object.
const KEPT_REPLIES = 200;
const MAX_KEY = 64;
const runningByState = new WeakMap();

function once(state, fail, path, user, fields, run) {
  const key = text(fields.idempotencyKey);
  if (!key) return run();
  if (key.length > MAX_KEY) return fail(0, '参数错误');
  if (!runningByState.has(state)) runningByState.set(state, new Map());
  const running = runningByState.get(state);
  const slot = `${user.id}|${path}|${key}`;
  const kept = (state.data.idempotentReplies ??= {});
  if (kept[slot]) return kept[slot].reply;
  if (running.has(slot)) return running.get(slot);
  const work = (async () => {
    try {
      const reply = await run();
      kept[slot] = { reply, time: nowMs() };
      const slots = Object.keys(kept);
      if (slots.length > KEPT_REPLIES) {
        slots.sort((x, y) => kept[x].time - kept[y].time);
        for (const old of slots.slice(0, slots.length - KEPT_REPLIES)) delete kept[old];
      }
      state.changed();
      return reply;
    } finally {
      running.delete(slot);
    }
  })();
  running.set(slot, work);
  return work;
}

module.exports = { once, KEPT_REPLIES };
