// The page around a program on the virtual PC: the monitor's canvas, the keyboard, the text area
// of standard output. Loaded before the program's own script, which finds it as Module.mxPage.
'use strict';

var Module = (function () {
  var canvas = document.getElementById('screen');
  var context = canvas.getContext('2d');
  var output = document.getElementById('output');
  var status = document.getElementById('status');
  var decoder = new TextDecoder('utf-8');
  var pendingText = '';
  var keys = [];          // key events for the virtual PC, taken at its next step
  var held = new Set();   // keys down on the virtual keyboard, let go if the page loses the keyboard
  var ended = false;
  var resumedAt = null;   // when the virtual PC's present step began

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
  };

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

  canvas.addEventListener('keydown', function (e) { keyEvent(e, true); });
  canvas.addEventListener('keyup', function (e) { keyEvent(e, false); });
  canvas.addEventListener('blur', function () {
    var now = performance.now();
    held.forEach(function (code) { keys.push({ code: code, down: false, stamp: now }); });
    held.clear();
    keyboardStatus();
  });
  canvas.addEventListener('focus', keyboardStatus);
  canvas.addEventListener('pointerdown', function () { canvas.focus(); });
  canvas.focus();
  keyboardStatus();

  var page = {
    stats: stats,
    programName: document.body.dataset.program || 'program',
    showFrame: function (rgba, width, height, frameNumber, virtualMs) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;   // the canvas has the mode's pixels; its box is the monitor's 4:3
        canvas.height = height;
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
