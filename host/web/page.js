// SPDX-License-Identifier: MIT
// The page's half of the host (browser_page.h is the other): the canvas, the
// input queue, the sleep that gives the browser its turn, the sound output,
// the kept files' download links and the status line. Loaded before mp64.js.
'use strict';
(function () {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const soundButton = document.getElementById('sound');
  const muteButton = document.getElementById('mute');
  const volumeSlider = document.getElementById('volume');
  const restartButton = document.getElementById('restart');
  const files = document.getElementById('files');
  const context = canvas.getContext('2d', {alpha: false});
  let image = null;

  // Counters for the status line and for tests (window.mp64Stats).
  const stats = {
    presented: 0, retraces: 0, audioFrames: 0, sleeps: 0, shown: 0,
    audioSent: 0, audioPlayed: 0, audioAudible: 0, audioUnderruns: 0, audioState: 'off',
    ended: null, error: null, volume: 100, muted: false,
  };
  window.mp64Stats = stats;

  // --- input ----------------------------------------------------------------
  const inputs = [];
  let wake = null;
  function queue(e) {
    inputs.push(e);
    if (wake) wake();
  }
  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) |
        (e.getModifierState && e.getModifierState('AltGraph') ? 8 : 0) |
        (e.getModifierState && e.getModifierState('NumLock') ? 16 : 0);
  }
  // F11 and F12 stay the browser's (full screen, developer tools), as do the
  // system's own chords; every other key belongs to the reader while the
  // canvas has the focus, Tab, the function keys and the arrows included.
  function browserOwns(e) {
    return e.code === 'F11' || e.code === 'F12' || e.metaKey;
  }
  canvas.addEventListener('keydown', function (e) {
    startSound();
    if (browserOwns(e)) return;
    e.preventDefault();
    if (e.altKey && e.code === 'Enter') { toggleFullScreen(); return; }
    queue({kind: 1, code: e.code, key: e.key, modifiers: modifiers(e)});
  });
  canvas.addEventListener('keyup', function (e) {
    if (!browserOwns(e)) e.preventDefault();  // a lone Alt would open the menu bar
  });
  function pointer(kind) {
    return function (e) {
      if (kind === 3) { canvas.focus(); startSound(); canvas.setPointerCapture(e.pointerId); }
      e.preventDefault();
      queue({kind: kind, x: e.offsetX, y: e.offsetY, width: canvas.clientWidth,
             height: canvas.clientHeight, button: e.button});
    };
  }
  canvas.addEventListener('pointermove', pointer(2));
  canvas.addEventListener('pointerdown', pointer(3));
  canvas.addEventListener('pointerup', pointer(4));
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.addEventListener('blur', function () { queue({kind: 5}); });

  // The program's turn ends here until the time is up or input arrives. A
  // zero sleep is one trip through the event loop (a message, which unlike
  // a timeout the browser does not stretch to 4 ms).
  const turn = new MessageChannel();
  let turnDone = null;
  turn.port1.onmessage = function () { const f = turnDone; turnDone = null; if (f) f(); };
  function sleep(ms) {
    return new Promise(function (resolve) {
      let timer = 0;
      const finish = function () {
        if (wake !== finish) return;
        wake = null;
        if (timer) clearTimeout(timer);
        resolve();
      };
      wake = finish;
      if (ms <= 0 || inputs.length > 0) {
        turnDone = finish;
        turn.port2.postMessage(0);
      } else {
        timer = setTimeout(finish, ms);
      }
    });
  }

  // --- picture ----------------------------------------------------------------
  function show(pixels, width, height) {
    if (canvas.width !== width || canvas.height !== height || !image) {
      canvas.width = width;
      canvas.height = height;
      image = context.createImageData(width, height);
    }
    image.data.set(pixels);
    context.putImageData(image, 0, 0);
    ++stats.shown;
  }
  function toggleFullScreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().then(function () { canvas.focus(); });
  }
  document.getElementById('fullscreen').addEventListener('click', toggleFullScreen);

  // --- sound ------------------------------------------------------------------
  // Browsers let a page play only after the user did something on it, so
  // the output starts at the first key or click; until then the card's
  // samples are dropped.
  let audio = null, feed = null;
  function startSound() {
    if (audio) {
      if (audio.state === 'suspended') audio.resume();
      return;
    }
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context({latencyHint: 'interactive'});
    audio.onstatechange = function () { stats.audioState = audio.state; };
    stats.audioState = audio.state;
    if (audio.audioWorklet) {
      audio.audioWorklet.addModule('audio_worklet.js').then(function () {
        const node = new AudioWorkletNode(audio, 'mp64-output', {outputChannelCount: [2]});
        node.port.onmessage = function (e) { soundStats(e.data); };
        node.connect(output());
        feed = function (frames, rate) { node.port.postMessage({frames: frames, rate: rate}, [frames.buffer]); };
      });
    } else {
      // No worklets outside a secure context: the older processor node, on this thread.
      const ring = new Mp64Ring();
      const node = audio.createScriptProcessor(2048, 0, 2);
      node.onaudioprocess = function (e) {
        ring.pull(e.outputBuffer.getChannelData(0), e.outputBuffer.getChannelData(1), audio.sampleRate);
        soundStats(ring.stats());
      };
      node.connect(output());
      feed = function (frames, rate) { ring.push(frames, rate); };
    }
    if (audio.state === 'suspended') audio.resume();
  }
  function soundStats(s) {
    stats.audioPlayed = s.played;
    stats.audioAudible = s.audible;
    stats.audioUnderruns = s.underruns;
  }
  // An output with nothing to play for two seconds (no card, or none
  // started yet) is suspended, so the audio thread does not run for silence;
  // the next samples resume it.
  let lastPlay = 0, idleSuspended = false;
  setInterval(function () {
    if (!audio || audio.state !== 'running' || performance.now() - lastPlay < 2000) return;
    idleSuspended = true;
    audio.suspend();
  }, 1000);
  function play(frames, rate) {
    if (!feed || !audio) return;
    if (idleSuspended) {
      idleSuspended = false;
      audio.resume();
    } else if (audio.state !== 'running') {
      return;
    }
    lastPlay = performance.now();
    stats.audioSent += frames.length / 2;
    feed(frames, rate);
  }
  soundButton.addEventListener('click', function () { startSound(); canvas.focus(); });

  // Volume and mute: a gain after the sound output, kept in this browser.
  let gain = null;
  function output() {
    if (!gain) {
      gain = audio.createGain();
      gain.connect(audio.destination);
      applyVolume();
    }
    return gain;
  }
  function applyVolume() {
    muteButton.setAttribute('aria-pressed', stats.muted ? 'true' : 'false');
    muteButton.textContent = stats.muted ? 'Unmute' : 'Mute';
    volumeSlider.value = String(stats.volume);
    if (gain) gain.gain.value = stats.muted ? 0 : stats.volume / 100;
    try {
      localStorage.setItem('mp64.volume', String(stats.volume));
      localStorage.setItem('mp64.muted', stats.muted ? '1' : '0');
    } catch (e) { /* storage may be off; the setting lasts for this visit */ }
  }
  try {
    const v = parseInt(localStorage.getItem('mp64.volume'), 10);
    if (v >= 0 && v <= 100) stats.volume = v;
    stats.muted = localStorage.getItem('mp64.muted') === '1';
  } catch (e) { /* no storage */ }
  applyVolume();
  muteButton.addEventListener('click', function () {
    stats.muted = !stats.muted;
    applyVolume();
    canvas.focus();
  });
  volumeSlider.addEventListener('input', function () {
    stats.volume = parseInt(volumeSlider.value, 10) || 0;
    stats.muted = false;
    applyVolume();
  });
  volumeSlider.addEventListener('change', function () { canvas.focus(); });

  // --- kept files ---------------------------------------------------------------
  const links = new Map();
  function isExport(name) {
    return /^MP64CIKK\.\d{3}$/i.test(name) || /^MPPIC\d{3}\.PCX$/i.test(name);
  }
  function keepFile(dir, name) {
    const data = Module.mp64Files.keep(dir, name);
    if (!isExport(name)) return;
    let entry = links.get(name);
    if (!entry) {
      const item = document.createElement('li');
      const a = document.createElement('a');
      a.download = name;
      a.textContent = name;
      item.appendChild(a);
      files.appendChild(item);
      entry = {a: a, url: null};
      links.set(name, entry);
      document.getElementById('exports').hidden = false;
    }
    if (entry.url) URL.revokeObjectURL(entry.url);
    entry.url = URL.createObjectURL(new Blob([data], {type: 'application/octet-stream'}));
    entry.a.href = entry.url;
  }

  // --- status -------------------------------------------------------------------
  let last = null;
  function report(r) {
    const now = performance.now();
    if (last && now > last.at) {
      const s = (now - last.at) / 1000;
      stats.fps = (r.presented - last.presented) / s;
      stats.retraceRate = (r.retraces - last.retraces) / s;
    }
    last = {at: now, presented: r.presented, retraces: r.retraces};
    Object.assign(stats, r);
    if (stats.queryProblem) {
      status.textContent = stats.queryProblem;
      return;
    }
    // The same line again would still cost the browser a layout and a paint.
    const line = 'picture ' + Math.round(stats.retraceRate || 0) + ' Hz, ' +
        Math.round(stats.fps || 0) + ' new frames/s · sound ' + stats.audioState;
    if (status.textContent !== line) status.textContent = line;
  }
  function ended(code) {
    stats.ended = code;
    status.textContent = 'The reader has ended (exit code ' + code + ').';
    restartButton.hidden = false;
    restartButton.focus();
  }
  // A new start is a new page: the files kept in this browser come along.
  restartButton.addEventListener('click', function () { location.reload(); });
  function failed(message) {
    stats.error = message;
    status.textContent = 'The reader cannot start: ' + message;
  }

  // The words after "?" are the reader's command line: "?--card sb16 M". A
  // query that does not decode ("?%") is said on the page, and the reader
  // starts with no options.
  let query = '';
  if (location.search.length > 1) {
    try {
      query = decodeURIComponent(location.search.slice(1).replace(/\+/g, ' '));
    } catch (e) {
      stats.queryProblem = 'The options after "?" in the address are not valid (' + e.message +
          '); the reader starts without them.';
      status.textContent = stats.queryProblem;
    }
  }
  window.Module = {
    arguments: query.split(/\s+/).filter(function (w) { return w.length > 0; }),
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    mp64: {
      show: show, play: play, sleep: sleep, keepFile: keepFile, report: report, ended: ended,
      failed: failed,
      inputWaiting: function () { return inputs.length; },
      nextInput: function () { return inputs.shift(); },
    },
    onAbort: function (what) { failed('stopped: ' + what); },
  };
  canvas.focus();
})();
