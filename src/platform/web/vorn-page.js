// The page around the game: sizes the canvas in device pixels, turns the visitor's first
// gesture into full screen and sound, passes input on to the saver's exit rules, feeds the
// sound worklet, and holds the settings panel. The saver itself runs in vorn.js/vorn.wasm.
(function () {
  'use strict';
  var PICTURE_KEY = 'Screen Vorn\\picture';  // the chosen picture: {name, data (base64)}
  var canvas = document.getElementById('game');
  var card = document.getElementById('card');
  var cardText = document.getElementById('card-text');
  var panel = document.getElementById('settings');
  var vorn = null;  // the module, once loaded
  var state = { armed: false, ended: false, digest: null, presents: 0 };
  window.vornPage = state;  // what tests look at

  // --- Canvas: its backing store in device pixels, so that nothing but our own code scales.
  var size = { width: 1, height: 1 };
  function setSize(width, height) {
    width = Math.max(1, Math.round(width));
    height = Math.max(1, Math.round(height));
    if (width === size.width && height === size.height) return;
    size.width = canvas.width = width;
    size.height = canvas.height = height;
    if (vorn) vorn._vorn_resize(width, height);
  }
  function measure(box) {
    var r = canvas.getBoundingClientRect();
    var width = r.width * devicePixelRatio, height = r.height * devicePixelRatio;
    // The exact device pixels where the browser tells them (fractional ratios round either
    // way); its answer is taken only when it agrees with the ratio in effect.
    if (box && Math.abs(box.inlineSize - width) < 1.5 && Math.abs(box.blockSize - height) < 1.5) {
      width = box.inlineSize;
      height = box.blockSize;
    }
    setSize(width, height);
  }
  if (window.ResizeObserver) {
    new ResizeObserver(function (entries) {
      var e = entries[0];
      measure(e.devicePixelContentBoxSize && e.devicePixelContentBoxSize[0]);
    }).observe(canvas);
  }
  window.addEventListener('resize', function () { measure(); });
  // A new device pixel ratio (the window moved to another screen, the page zoomed).
  (function watchRatio() {
    if (!window.matchMedia) return;
    matchMedia('(resolution: ' + devicePixelRatio + 'dppx)').addEventListener('change', function () {
      measure();
      watchRatio();
    }, { once: true });
  })();
  measure();

  // --- Sound: an AudioWorklet plays what the page posts to it; the mix is pulled from the
  // saver here, a little ahead of the worklet's clock.
  var RATE = 44100, LEAD = 0.12;
  var audio = null, node = null, pulled = 0, dropClock = 0;
  var sound = { posted: 0, peak: 0, record: /[?&]soundlog=1/.test(location.search), log: [], samples: [] };
  state.sound = sound;
  var WORKLET = [
    'class VornSound extends AudioWorkletProcessor {',
    '  constructor() { super(); this.queue = []; this.at = 0;',
    '    this.port.onmessage = (e) => this.queue.push(e.data); }',
    '  process(inputs, outputs) {',
    '    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];',
    '    for (let i = 0; i < left.length; i++) {',
    '      while (this.queue.length && this.at >= this.queue[0].length) { this.queue.shift(); this.at = 0; }',
    '      if (!this.queue.length) { left[i] = right[i] = 0; continue; }',
    '      const q = this.queue[0]; left[i] = q[this.at]; right[i] = q[this.at + 1]; this.at += 2;',
    '    }',
    '    return true; } }',
    'registerProcessor("vorn-sound", VornSound);'].join('\n');
  function startSound() {
    if (audio || !window.AudioContext || !window.AudioWorkletNode) return;
    try { audio = new AudioContext({ sampleRate: RATE }); } catch (e) { audio = null; return; }
    var url = URL.createObjectURL(new Blob([WORKLET], { type: 'text/javascript' }));
    audio.audioWorklet.addModule(url).then(function () {
      node = new AudioWorkletNode(audio, 'vorn-sound', { outputChannelCount: [2] });
      node.connect(audio.destination);
      pulled = Math.round(audio.currentTime * RATE);
    }).catch(function () { node = null; });
  }
  function pull(frames) {
    var at = vorn._vorn_sound_render(frames);
    if (!at) return null;
    var ints = vorn.HEAP16.subarray(at >> 1, (at >> 1) + frames * 2);
    if (sound.record && sound.samples.length < RATE * 2 * 20) {
      sound.log.push(frames);
      for (var i = 0; i < ints.length; i++) sound.samples.push(ints[i]);
    }
    return ints;
  }
  function pumpSound() {
    if (!vorn) return;
    var now = performance.now();
    if (node && audio.state === 'running') {
      var want = Math.round((audio.currentTime + LEAD) * RATE) - pulled;
      if (want <= 0) return;
      pulled += want;
      var ints = pull(want);
      if (!ints) return;
      var floats = new Float32Array(ints.length);
      for (var i = 0; i < ints.length; i++) {
        floats[i] = ints[i] / 32768;
        var a = Math.abs(ints[i]);
        if (a > sound.peak) sound.peak = a;
      }
      sound.posted += want;
      node.port.postMessage(floats, [floats.buffer]);
    } else {
      // Nothing plays yet: the mix goes on in time and is dropped, as a device would play it.
      if (!dropClock) dropClock = now;
      var due = Math.round((now - dropClock) * RATE / 1000);
      if (due > 0) { dropClock += due * 1000 / RATE; pull(Math.min(due, RATE)); }
    }
  }
  setInterval(pumpSound, 20);

  // --- The saver's start, its input and its end.
  function enterFullScreen() {
    var el = document.getElementById('stage');
    if (el.requestFullscreen) el.requestFullscreen().catch(function () {});
  }
  function gesture() {
    if (!vorn || !panel.hidden) return;
    inFullScreen = false;
    enterFullScreen();
    vorn._vorn_gesture();
    // Still inside the gesture, which the browser requires; only when the settings want sound.
    if (vorn._vorn_sound_rate() > 0) startSound();
    state.armed = true;
    state.ended = false;
    card.classList.add('faded');
    card.classList.remove('ended');
  }
  function armed() { return vorn && vorn._vorn_armed(); }

  document.addEventListener('keydown', function (e) {
    if (!vorn || !panel.hidden) return;
    if (armed()) {
      // The key that started the saver may still repeat; a new press is never a repeat.
      if (!e.repeat) vorn._vorn_key_down();
      e.preventDefault();
    } else if (!e.repeat) {
      e.preventDefault();
      gesture();
    }
  });
  function onStage(e) { return !card.contains(e.target) && !panel.contains(e.target); }
  document.addEventListener('pointerdown', function (e) {
    if (armed()) vorn._vorn_mouse_down();
    else if (onStage(e)) gesture();
  });
  document.addEventListener('pointermove', function () {
    if (armed()) vorn._vorn_mouse_move();
    else if (vorn && panel.hidden) showCard();
  });
  document.addEventListener('pointerup', function () {
    if (armed()) vorn._vorn_mouse_up();
  });
  // Leaving the full screen this run entered ends it (the browser's Escape); the end of an
  // earlier run's full screen, still on its way when a new gesture came, does not.
  var inFullScreen = false;
  document.addEventListener('fullscreenchange', function () {
    if (document.fullscreenElement) {
      inFullScreen = true;
    } else if (inFullScreen) {
      inFullScreen = false;
      if (vorn) vorn._vorn_full_screen_left();
    }
  });

  var fadeTimer = 0;
  function showCard() {
    card.classList.remove('faded');
    clearTimeout(fadeTimer);
    if (!state.ended) fadeTimer = setTimeout(function () { card.classList.add('faded'); }, 4000);
  }
  function ended() {
    state.armed = false;
    state.ended = true;
    cardText.innerHTML = '<b>Vorn</b> — click or press a key to play again';
    card.classList.add('ended');
    card.classList.remove('faded');
  }

  // --- Settings: read and written by the saver, kept in local storage.
  var pictureName = document.getElementById('picture-name');
  var chosen = null;  // {name, data} chosen in the panel, not yet stored
  function storedPicture() {
    try { return JSON.parse(localStorage.getItem(PICTURE_KEY) || 'null'); } catch (e) { return null; }
  }
  function givePicture(picture) {
    if (!picture || !picture.data) { vorn.ccall('vorn_set_picture', null, ['string', 'number', 'number'], ['', 0, 0]); return; }
    var bytes = atob(picture.data);
    var at = vorn._malloc(bytes.length);
    for (var i = 0; i < bytes.length; i++) vorn.HEAPU8[at + i] = bytes.charCodeAt(i);
    vorn.ccall('vorn_set_picture', null, ['string', 'number', 'number'], [picture.name, at, bytes.length]);
  }
  function openSettings() {
    var values = {};
    vorn.UTF8ToString(vorn._vorn_settings_text()).split('\n').forEach(function (line) {
      var eq = line.indexOf('=');
      if (eq > 0) values[line.slice(0, eq)] = line.slice(eq + 1);
    });
    var speed = document.getElementById('speed');
    speed.value = Math.min(10, Math.max(0, +values.speed));
    document.getElementById('speed-value').textContent = speed.value;
    document.getElementById('sound').checked = values.sound === '1';
    var kind = +values.background;
    if (!(kind >= 0 && kind <= 3)) kind = 3;
    panel.querySelector('input[name=background][value="' + kind + '"]').checked = true;
    document.getElementById('zoom').value = values.zoom;
    chosen = null;
    pictureName.textContent = values.picture || 'none';
    document.getElementById('settings-note').textContent = '';
    panel.hidden = false;
    card.classList.add('faded');
  }
  document.getElementById('speed').addEventListener('input', function (e) {
    document.getElementById('speed-value').textContent = e.target.value;
  });
  document.getElementById('picture').addEventListener('change', function (e) {
    var file = e.target.files[0];
    if (!file) return;
    var reader = new FileReader();
    reader.onload = function () {
      var bytes = new Uint8Array(reader.result), text = '';
      for (var i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      chosen = { name: file.name, data: btoa(text) };
      pictureName.textContent = file.name;
      panel.querySelector('input[name=background][value="2"]').checked = true;
    };
    reader.readAsArrayBuffer(file);
  });
  document.getElementById('open-settings').addEventListener('click', function (e) {
    e.stopPropagation();
    openSettings();
  });
  document.getElementById('settings-cancel').addEventListener('click', function () {
    panel.hidden = true;
    showCard();
  });
  panel.addEventListener('submit', function (e) {
    e.preventDefault();
    var name = pictureName.textContent === 'none' ? '' : pictureName.textContent;
    if (chosen) {
      try { localStorage.setItem(PICTURE_KEY, JSON.stringify(chosen)); } catch (err) {
        document.getElementById('settings-note').textContent = 'The picture is too large to keep in this browser.';
        return;
      }
    }
    vorn.ccall('vorn_settings_store', 'number', ['number', 'number', 'number', 'string', 'number'], [
      +document.getElementById('speed').value, document.getElementById('sound').checked ? 1 : 0,
      +panel.querySelector('input[name=background]:checked').value, name,
      +document.getElementById('zoom').value]);
    panel.hidden = true;
    givePicture(storedPicture());
    restart();
  });

  function restart() {
    state.armed = false;
    state.ended = false;
    cardText.innerHTML = '<b>Vorn</b> — click or press a key to play full screen';
    card.classList.remove('ended');
    vorn.ccall('vorn_start', null, ['number', 'number', 'string'], [size.width, size.height, location.search]);
    showCard();
  }

  function cannotRun(why) {
    cardText.textContent = 'Vorn cannot run here: ' + why;
    card.classList.add('ended');
    document.getElementById('open-settings').hidden = true;
  }
  if (typeof VornModule !== 'function' || typeof WebAssembly !== 'object') {
    cannotRun('this browser has no WebAssembly, or vorn.js is missing beside the page.');
    return;
  }
  VornModule({
    canvas: canvas,
    onPresent: function () { state.presents++; },
    onGameEnded: ended,
    onDigest: function (text) { state.digest = text; },
    onSoundPlay: function (item) { if (sound.record) sound.log.push(-1 - item); }
  }).then(function (module) {
    vorn = module;
    state.ready = true;
    state.status = function () {
      var values = {};
      vorn.UTF8ToString(vorn._vorn_status()).split('\n').forEach(function (line) {
        var eq = line.indexOf('=');
        if (eq > 0) values[line.slice(0, eq)] = line.slice(eq + 1);
      });
      values.armed = vorn._vorn_armed();
      values.ended = vorn._vorn_ended();
      values.fullScreen = !!document.fullscreenElement;
      return values;
    };
    givePicture(storedPicture());
    restart();
  }).catch(function (e) {
    cannotRun(location.protocol === 'file:'
      ? 'a page opened from disk cannot load vorn.wasm; open vorn.html, the one-file page, instead.'
      : 'the game did not load (' + e + ').');
  });
})();
