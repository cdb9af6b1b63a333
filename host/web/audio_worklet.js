// SPDX-License-Identifier: MIT
// The sound output: a ring of the card's stereo frames, read at the output's
// rate with linear interpolation. It starts once a cushion is queued (and
// again after it ran dry) and drops the oldest frames when too much is
// queued, so latency stays bounded. The page's clock and the output's drift
// apart: the ring watches what is queued and trims its reading speed (at most
// 0.5 %) to keep the queue at its target, so it neither runs dry nor fills
// up over a long run. As an AudioWorklet module it registers
// the processor; loaded into the page it only defines the ring, for the
// ScriptProcessor used where worklets are missing.
'use strict';

class Mp64Ring {
  constructor() {
    this.capacity = 1 << 17;  // frames
    this.data = new Float32Array(this.capacity * 2);
    this.read = 0;   // frames read, in total
    this.write = 0;  // frames written, in total
    this.rate = 44100;
    this.pos = 0;    // fraction of a frame between read and read + 1
    this.playing = false;
    this.played = 0;
    this.audible = 0;
    this.underruns = 0;
    this.level = 0;  // the queue at each pull, smoothed, in seconds
    this.integral = 0;
    this.trim = 0;
  }
  // A queue off its target by the whole target reads 0.5 % faster or slower
  // at once; the lasting part of the drift is learnt within seconds.
  steer() {
    const target = 0.08;
    this.level += (this.queued() / this.rate - this.level) / 128;
    const error = (this.level - target) / target;
    this.integral = Math.max(-0.005, Math.min(0.005, this.integral + 0.000005 * error));
    this.trim = Math.max(-0.005, Math.min(0.005, 0.005 * error + this.integral));
  }
  queued() { return this.write - this.read; }
  push(frames, rate) {
    this.rate = rate;
    const n = frames.length >> 1;
    for (let i = 0; i < n; ++i) {
      const at = ((this.write + i) % this.capacity) * 2;
      this.data[at] = frames[2 * i];
      this.data[at + 1] = frames[2 * i + 1];
    }
    this.write += n;
    const ceiling = Math.floor(rate * 0.25), cushion = Math.floor(rate * 0.06);
    if (this.queued() > ceiling) this.read = this.write - cushion;
  }
  // Fills left and right (equal lengths) at outRate.
  pull(left, right, outRate) {
    if (!this.playing && this.queued() >= Math.floor(this.rate * 0.06)) {
      this.playing = true;
      this.level = this.queued() / this.rate;
    }
    if (this.playing) this.steer();
    const step = this.rate / outRate * (1 + this.trim);
    for (let i = 0; i < left.length; ++i) {
      if (!this.playing || this.queued() < 2) {
        if (this.playing) { this.playing = false; ++this.underruns; }
        left[i] = right[i] = 0;
        continue;
      }
      const a = (this.read % this.capacity) * 2, b = ((this.read + 1) % this.capacity) * 2;
      const f = this.pos;
      const l = this.data[a] + (this.data[b] - this.data[a]) * f;
      const r = this.data[a + 1] + (this.data[b + 1] - this.data[a + 1]) * f;
      left[i] = l;
      right[i] = r;
      ++this.played;
      if (Math.abs(l) > 1e-4 || Math.abs(r) > 1e-4) ++this.audible;
      this.pos += step;
      const whole = Math.floor(this.pos);
      this.pos -= whole;
      this.read += whole;
    }
  }
  stats() {
    return {played: this.played, audible: this.audible, underruns: this.underruns,
            queued: this.queued(), trim: this.trim};
  }
}

if (typeof registerProcessor === 'function') {
  class Mp64Output extends AudioWorkletProcessor {
    constructor() {
      super();
      this.ring = new Mp64Ring();
      this.blocks = 0;
      this.port.onmessage = (e) => this.ring.push(e.data.frames, e.data.rate);
    }
    process(inputs, outputs) {
      const out = outputs[0];
      const left = out[0], right = out[1] || new Float32Array(left.length);
      this.ring.pull(left, right, sampleRate);
      // About four reports a second.
      if (++this.blocks % 64 === 0) this.port.postMessage(this.ring.stats());
      return true;
    }
  }
  registerProcessor('mp64-output', Mp64Output);
}
