// The page around a program on the virtual PC: the monitor's canvas, the keyboard, the buttons
// (fullscreen, restart, screenshot), the text area of standard output. Loaded before the
// program's own script, which finds it as Module.mxPage.
'use strict';

var Module = (function () {
  var canvas = document.getElementById('screen');
  var monitor = document.getElementById('monitor');
  var context = canvas.getContext('2d');
  var output = document.getElementById('output');
  var status = document.getElementById('status');
  var decoder = new TextDecoder('utf-8');
  var pendingText = '';
  var keys = [];          // key events for the virtual PC, taken at its next step
  var pointer = [];       // mouse events for the virtual PC: motion in the mode's pixels, buttons
  var held = new Set();   // keys down on the virtual keyboard, let go if the page loses the keyboard
  var ended = false;
  var resumedAt = null;   // when the virtual PC's present step began
  var audio = null;       // the AudioContext, made at the first key or click (browsers want a gesture)
  var soundAt = 0;        // the AudioContext's time at which the next samples play
  var soundTail = new Int16Array(4 * 44100);  // the last four seconds of samples the program made
  var soundTailEnd = 0;                         // samples written into it so far

  var stats = {
    animationFrames: 0,   // steps the virtual PC has run
    framesShown: 0,       // frames drawn into the canvas
    lastFrameNumber: -1,  // the virtual PC's count of finished frames at the last one drawn
    monitorFrames: null,  // the frames the monitor had finished when the program ended
    virtualMs: 0,         // virtual time at the end of the last frame drawn
    runMs: 0,             // wall time the virtual PC has had the thread, in its steps
    firstStamp: null,     // the first animation frame's time stamp, when the pacing began
    firstVirtualMs: null, // virtual time of the frame shown before it
    lastStamp: null,      // the last one's
    lostMs: 0,            // wall time since the first that virtual time did not follow (gaps over a step)
    ended: false,
    exitStatus: null,
    error: null,
    scale: 0,             // the canvas's box: that many times the mode's picture (0: not a whole multiple)
    screenshots: [],      // the names the screenshot button gave its downloads
    sound: { received: 0, scheduled: 0, state: 'none' },  // samples the speaker made, and those given to Web Audio
    pointerMoves: 0,      // pointer motions over the canvas passed to the virtual PC
  };

  // Web Audio may start only from a user's key or click; until then the samples are not played.
  function startSound() {
    if (audio) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context();
    } catch (e) {
      stats.sound.state = 'unavailable: ' + e;
      return;
    }
    if (audio.state === 'suspended') audio.resume();
    stats.sound.state = audio.state;
    audio.onstatechange = function () { stats.sound.state = audio.state; };
  }

  function flushText() {
    if (!pendingText) return;
    output.value += pendingText;
    pendingText = '';
    output.scrollTop = output.scrollHeight;
  }

  function setStatus(text) {
    status.textContent = text;
  }

  function keyboardStatus() {
    if (ended) return;
    setStatus(document.activeElement === canvas
      ? 'Running. The picture has the keyboard: keys go to the virtual PC.'
      : 'Running. Click the picture to give it the keyboard.');
  }

  function keyEvent(e, down) {
    if (ended) return;
    e.preventDefault();  // while the picture has the keyboard, keys belong to the program
    if (e.repeat) return;  // the virtual keyboard repeats a held key itself
    if (down === held.has(e.code)) return;
    if (down) held.add(e.code); else held.delete(e.code);
    keys.push({ code: e.code, down: down, stamp: e.timeStamp });
  }

  canvas.addEventListener('keydown', function (e) { startSound(); keyEvent(e, true); });
  canvas.addEventListener('keyup', function (e) { keyEvent(e, false); });
  canvas.addEventListener('blur', function () {
    var now = performance.now();
    held.forEach(function (code) { keys.push({ code: code, down: false, stamp: now }); });
    held.clear();
    keyboardStatus();
  });
  canvas.addEventListener('focus', keyboardStatus);
  // The pointer over the picture is the PC's mouse: its motion in the mode's pixels (the canvas
  // holds them, CSS stretches them), its buttons. A click also asks for the pointer lock, where
  // the browser grants it (the pointer hidden and held; Escape gives it back).
  function buttonBit(b) { return b === 0 ? 1 : b === 2 ? 2 : b === 1 ? 4 : 0; }
  function pointerButton(e, down) {
    if (ended) return;
    var bit = buttonBit(e.button);
    if (bit) pointer.push({ dx: 0, dy: 0, button: bit, down: down, stamp: e.timeStamp });
  }
  canvas.addEventListener('pointerdown', function (e) {
    startSound();
    canvas.focus();
    if (canvas.requestPointerLock && document.pointerLockElement !== canvas) {
      try {
        var asked = canvas.requestPointerLock();
        if (asked && asked.catch) asked.catch(function () {});
      } catch (err) { /* no pointer lock here: the pointer's motion over the canvas serves */ }
    }
    pointerButton(e, true);
    e.preventDefault();
  });
  canvas.addEventListener('pointerup', function (e) { pointerButton(e, false); });
  canvas.addEventListener('pointermove', function (e) {
    if (ended || (!e.movementX && !e.movementY)) return;
    var r = canvas.getBoundingClientRect();
    if (!(r.width > 0 && r.height > 0)) return;
    stats.pointerMoves++;
    pointer.push({ dx: e.movementX * canvas.width / r.width, dy: e.movementY * canvas.height / r.height, button: 0, down: false, stamp: e.timeStamp });
  });
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.focus();
  keyboardStatus();

  // The mode's picture at scale 1: 4:3, whole pixels across, a row for every line (as the
  // window's, platform/host/picture_scale.h).
  function basePicture(w, h) {
    var m = 1;
    while (m * w * 3 < h * 4) m++;
    return { width: m * w, height: Math.round(m * w * 3 / 4) };
  }
  // The canvas's box: the largest whole multiple of the mode's picture that the width it is
  // given (and the height of the window, or of the screen in fullscreen) takes, counted in the
  // display's own pixels; where not even one fits, as wide as it can be at 4:3.
  function layout() {
    var full = document.fullscreenElement === monitor;
    var ratio = window.devicePixelRatio || 1;
    var areaW = (full ? window.innerWidth : monitor.clientWidth) * ratio;
    var areaH = (full ? window.innerHeight : Math.max(240, window.innerHeight - 140)) * ratio;
    var base = basePicture(canvas.width, canvas.height);
    var k = Math.floor(Math.min(areaW / base.width, areaH / base.height));
    var w, h;
    if (k >= 1) {
      w = k * base.width;
      h = k * base.height;
    } else {
      w = Math.min(areaW, areaH * 4 / 3);
      h = w * 3 / 4;
    }
    canvas.style.width = (w / ratio) + 'px';
    canvas.style.height = (h / ratio) + 'px';
    stats.scale = k >= 1 ? k : 0;
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', function () { layout(); canvas.focus(); });
  layout();

  document.getElementById('fullscreen').addEventListener('click', function () {
    if (document.fullscreenElement) document.exitFullscreen(); else monitor.requestFullscreen().catch(function () {});
    canvas.focus();
  });
  // The program again from its start, on a virtual PC just switched on: a page of its own.
  document.getElementById('restart').addEventListener('click', function () { location.reload(); });
  // The frame the canvas shows, at the mode's own pixels, as a PNG download.
  var shots = 0;
  document.getElementById('screenshot').addEventListener('click', function () {
    var name = page.programName + '-' + String(++shots).padStart(3, '0') + '.png';
    var w = canvas.width, h = canvas.height;
    canvas.toBlob(function (blob) {
      if (!blob) return;
      var link = document.createElement('a');
      link.download = name;
      link.href = URL.createObjectURL(blob);
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
      stats.screenshots.push(name);
      var said = 'Screenshot ' + name + ': ' + w + ' x ' + h + ', the mode\'s own pixels.';
      setStatus(ended ? status.textContent.replace(/ Screenshot .*$/, '') + ' ' + said : said);
    }, 'image/png');
    canvas.focus();
  });

  var page = {
    stats: stats,
    programName: document.body.dataset.program || 'program',
    showFrame: function (rgba, width, height, frameNumber, virtualMs) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;   // the canvas has the mode's pixels; its box is the monitor's 4:3
        canvas.height = height;
        layout();
      }
      context.putImageData(new ImageData(rgba, width, height), 0, 0);
      stats.framesShown++;
      if (stats.firstVirtualMs === null) stats.firstVirtualMs = virtualMs;
      stats.lastFrameNumber = frameNumber;
      stats.virtualMs = virtualMs;
    },
    nextAnimationFrame: function () {
      if (resumedAt !== null) stats.runMs += performance.now() - resumedAt;
      flushText();
      return new Promise(function (resolve) {
        requestAnimationFrame(function (stamp) {
          stats.animationFrames++;
          if (stats.firstStamp === null) stats.firstStamp = stamp;
          stats.lastStamp = stamp;
          resumedAt = performance.now();
          resolve(stamp);
        });
      });
    },
    // A frame's worth of the speaker's samples: played right after those before, a moment ahead
    // of the AudioContext's clock (and put back at that moment when they fell behind or ran
    // too far ahead, after a pause of the page).
    playSound: function (samples, rate) {
      var n = samples.length;
      stats.sound.received += n;
      for (var i = 0; i < n; ++i) soundTail[(soundTailEnd + i) % soundTail.length] = samples[i];
      soundTailEnd += n;
      if (!audio || audio.state !== 'running') return;
      var buffer = audio.createBuffer(1, n, rate);
      var channel = buffer.getChannelData(0);
      for (var k = 0; k < n; ++k) channel[k] = samples[k] / 32768;
      var source = audio.createBufferSource();
      source.buffer = buffer;
      source.connect(audio.destination);
      var now = audio.currentTime;
      if (soundAt < now + 0.01 || soundAt > now + 0.3) soundAt = now + 0.05;
      source.start(soundAt);
      soundAt += n / rate;
      stats.sound.scheduled += n;
    },
    // The last `count` samples the program made (at most four seconds), oldest first.
    soundTail: function (count) {
      var n = Math.min(count, soundTailEnd, soundTail.length), out = new Array(n);
      for (var i = 0; i < n; ++i) out[i] = soundTail[(soundTailEnd - n + i) % soundTail.length];
      return out;
    },
    takeMouse: function () {
      return pointer.shift() || null;
    },
    // Gamepad `i` (0 or 1) of the Gamepad API as the game port's stick: its first two axes and
    // buttons, or null when there is none.
    pad: function (i) {
      var pads = navigator.getGamepads ? navigator.getGamepads() : [];
      var p = pads && pads[i];
      if (!p || !p.connected) return null;
      var pressed = function (b) { return !!(b && (b.pressed || b.value > 0.5)); };
      return { x: p.axes[0] || 0, y: p.axes[1] || 0, a: pressed(p.buttons[0]), b: pressed(p.buttons[1]) };
    },
    takeKey: function () {
      return keys.shift() || null;
    },
    output: function (byte) {
      pendingText += decoder.decode(Uint8Array.of(byte), { stream: true });
    },
    programEnded: function (exitStatus) {
      if (ended) return;
      if (resumedAt !== null) stats.runMs += performance.now() - resumedAt;
      resumedAt = null;
      ended = true;
      stats.ended = true;
      stats.exitStatus = exitStatus;
      pendingText += decoder.decode();
      flushText();
      setStatus('The program has ended (exit status ' + exitStatus + ').');
    },
  };

  return {
    mxPage: page,
    // A program that leaves through exit() rather than returning ends here.
    onExit: function (exitStatus) { page.programEnded(exitStatus); },
    onAbort: function (what) {
      ended = true;
      stats.error = String(what);
      flushText();
      setStatus('The virtual PC stopped: ' + what);
    },
  };
})();
