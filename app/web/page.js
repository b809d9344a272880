// The page around the game: checks for WebGL 2, loads the module and its data with a progress bar,
// turns the address into the game's command line, and keeps the trace the game writes.
//
// Address parameters (all optional): seed=N, frames=N, fixed=1 (every frame is 1/60 s, as headless),
// trace=1 (trace lines go to the console and window.quorralTrace), script=<JSON lines, URL-encoded>
// (the --input format), level=NAME (an index entry), autoplay=1 (the bot plays), sandbox=1,
// demo=render|animation, headless=1 (the whole run at once, nothing drawn: for measuring the engine alone).
(function () {
  'use strict';
  var cover = document.getElementById('cover');
  var fill = document.getElementById('fill');
  var statusLine = document.getElementById('status');
  var errors = [];

  window.quorralTrace = [];
  window.quorralFrames = 0;

  function fail(text) {
    cover.classList.add('failed');
    cover.style.display = 'flex';
    statusLine.textContent = text;
    window.quorralFailed = text;
  }

  var probe = document.createElement('canvas');
  if (!probe.getContext('webgl2')) {
    fail('Quorral needs WebGL 2, which this browser does not offer or has switched off.\n\n' +
         'Try a recent Chrome, Firefox, Edge or Safari, and make sure hardware acceleration is on.');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    fail('Quorral needs WebAssembly, which this browser does not offer.');
    return;
  }

  // Only the parameters below reach the command line, each as one argument.
  var query = new URLSearchParams(location.search);
  var args = [];
  [['seed', '--seed'], ['frames', '--frames'], ['demo', '--demo'], ['level', '--level']].forEach(function (p) {
    if (query.has(p[0])) args.push(p[1], query.get(p[0]));
  });
  if (query.get('fixed') === '1') args.push('--fixed-frames');
  if (query.get('sandbox') === '1') args.push('--sandbox');
  if (query.get('autoplay') === '1') args.push('--autoplay');
  if (query.get('headless') === '1') args.push('--headless');  // runs every frame inside main(), nothing drawn
  var tracing = query.get('trace') === '1';
  if (tracing) args.push('--trace', '-');  // the standard output, which reaches print() below
  var script = query.get('script');
  if (script !== null) args.push('--input', '/input.jsonl');

  var Module = window.Module = {
    arguments: args,
    canvas: document.getElementById('canvas'),
    preRun: [function () {
      if (script !== null) Module.FS.writeFile('/input.jsonl', script);
    }],
    print: function (line) {
      if (tracing && line.charAt(0) === '{') window.quorralTrace.push(line);
      console.log(line);
    },
    printErr: function (line) {
      errors.push(line);
      if (errors.length > 20) errors.shift();
      console.warn(line);
    },
    // Only a main() that returned calls this: a running game hands its frames to the page instead.
    onRuntimeInitialized: function () { window.quorralMainStartMs = performance.now(); },
    quit: function (status, toThrow) {
      window.quorralMainEndMs = performance.now();
      window.quorralExitStatus = status;
      if (status !== 0) fail('Quorral could not start:\n' + errors.join('\n'));
      throw toThrow;
    },
    onAbort: function (what) { fail('Quorral stopped: ' + what + '\n' + errors.join('\n')); },
    onFrame: function (frames, frameMs, width, height) {
      if (frames === 1) {
        window.quorralFirstFrameMs = performance.now();
        cover.style.display = 'none';
      }
      window.quorralFrames = frames;
      window.quorralSimMs = (window.quorralSimMs || 0) + frameMs;
      window.quorralCanvas = [width, height];
    }
  };

  // The module and its data are fetched here rather than by the loader, so one bar shows both.
  var parts = ['quorral.wasm', 'quorral.data'];
  var loaded = [0, 0], totals = [0, 0];
  function progress() {
    var total = totals[0] + totals[1], done = loaded[0] + loaded[1];
    if (total > 0) fill.style.width = Math.min(100, 100 * done / total).toFixed(1) + '%';
    statusLine.textContent = 'Loading... ' + (done / 1048576).toFixed(1) + ' MB' +
      (total > 0 ? ' of ' + (total / 1048576).toFixed(1) + ' MB' : '');
  }
  function download(i) {
    return fetch(parts[i]).then(function (response) {
      if (!response.ok) throw new Error(parts[i] + ': ' + response.status + ' ' + response.statusText);
      totals[i] = Number(response.headers.get('X-Unpacked-Length') || response.headers.get('Content-Length')) || 0;
      if (!response.body) return response.arrayBuffer();
      var reader = response.body.getReader(), chunks = [];
      function pump() {
        return reader.read().then(function (r) {
          if (r.done) {
            var bytes = new Uint8Array(loaded[i]), at = 0;
            chunks.forEach(function (c) { bytes.set(c, at); at += c.length; });
            return bytes.buffer;
          }
          chunks.push(r.value);
          loaded[i] += r.value.length;
          progress();
          return pump();
        });
      }
      return pump();
    });
  }
  Promise.all([download(0), download(1)]).then(function (buffers) {
    Module.wasmBinary = buffers[0];
    Module.getPreloadedPackage = function () { return buffers[1]; };
    statusLine.textContent = 'Starting...';
    var loader = document.createElement('script');
    loader.src = 'quorral.js';
    loader.onerror = function () { fail('Could not load quorral.js.'); };
    document.body.appendChild(loader);
  }).catch(function (e) { fail('Could not load the game: ' + e.message); });
})();
