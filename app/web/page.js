// The page around the game: checks for WebGL 2, compiles the module while it downloads and loads its
// data with one progress bar, turns the address into the game's command line, keeps the trace the game
// writes, and makes the page behave as an app on a phone (full screen on the first tap, no scrolling,
// zooming or selecting, a service worker that keeps the build for offline visits).
//
// Address parameters (all optional): seed=N, frames=N, fixed=1 (every frame is 1/60 s, as headless),
// trace=1 (trace lines go to the console and window.quorralTrace), script=<JSON lines, URL-encoded>
// (the --input format), level=NAME (an index entry), autoplay=1 (the bot plays), sandbox=1,
// demo=render|animation, headless=1 (the whole run at once, nothing drawn: for measuring the engine alone).
(function () {
  'use strict';
  var build = JSON.parse(document.getElementById('build').textContent);
  var canvas = document.getElementById('canvas');
  var cover = document.getElementById('cover');
  var fill = document.getElementById('fill');
  var statusLine = document.getElementById('status');
  var notice = document.getElementById('notice');
  var errors = [];

  window.quorralBuild = build.build;
  window.quorralTrace = [];
  window.quorralFrames = 0;
  window.quorralStartup = [];

  function fail(text) {
    cover.classList.add('failed');
    cover.style.display = 'flex';
    statusLine.textContent = text;
    window.quorralFailed = text;
  }

  function tell(text) {
    notice.textContent = text;
    notice.hidden = false;
    setTimeout(function () { notice.style.opacity = '0'; }, 8000);
    setTimeout(function () { notice.hidden = true; }, 8600);
  }

  // The game's own context, made here, before the first paint: the module takes this one (a canvas has
  // one context of a kind, and asking again returns it), so making it costs no time after the page is
  // shown. The attributes are the game's (engine/platform/browser/window_app.cpp).
  // The canvas gets the size the game gives it (its box times the device's pixel ratio, at most 2:
  // engine/platform/browser/window_app.cpp) before its context is made, so that the context's buffers
  // are made at that size once rather than made and then resized while the game starts.
  var box = canvas.getBoundingClientRect(), ratio = Math.min(window.devicePixelRatio || 1, 2);
  canvas.width = Math.max(1, Math.floor(Math.max(box.width, 1) * ratio + 0.5));
  canvas.height = Math.max(1, Math.floor(Math.max(box.height, 1) * ratio + 0.5));
  if (!canvas.getContext('webgl2', { alpha: false, depth: true, stencil: false, antialias: false,
                                     premultipliedAlpha: true, preserveDrawingBuffer: false })) {
    fail('Quorral needs WebGL 2, which this browser does not offer or has switched off.\n\n' +
         'Try a recent Chrome, Firefox, Edge or Safari, and make sure hardware acceleration is on.');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    fail('Quorral needs WebAssembly, which this browser does not offer.');
    return;
  }

  // A file of this build that the host no longer has: a newer build replaced it meanwhile. The newer
  // page has every file it names, so one reload starts it whole.
  function gone(name) {
    if (sessionStorageGet('quorral-reloaded') === build.build) return false;
    sessionStorageSet('quorral-reloaded', build.build);
    location.reload();
    return true;
  }
  function sessionStorageGet(key) { try { return sessionStorage.getItem(key); } catch (e) { return null; } }
  function sessionStorageSet(key, value) { try { sessionStorage.setItem(key, value); } catch (e) { /* none */ } }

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

  // Both downloads count toward one bar, in the bytes the build says each file holds, up to
  // DOWNLOAD_SHARE of it; the game's start-up steps fill the rest.
  var DOWNLOAD_SHARE = 0.85;
  var total = build.wasm.size + build.data.size, loaded = [0, 0], shown = 0;
  // Whole hundredths, never backwards: each change is a frame for the browser to make, and the GPU it
  // draws with is compiling the game's shaders meanwhile.
  function bar(share) {
    share = Math.floor(share * 100) / 100;
    if (share <= shown) return;
    shown = share;
    fill.style.transform = 'scaleX(' + share + ')';
  }
  function progress() {
    var done = loaded[0] + loaded[1];
    bar(DOWNLOAD_SHARE * Math.min(1, done / total));
    statusLine.textContent = 'Loading... ' + (done / 1048576).toFixed(1) + ' MB of ' + (total / 1048576).toFixed(1) + ' MB';
  }
  function fetched(name) {
    return fetch(name).then(function (response) {
      if (!response.ok) {
        if (response.status === 404 && gone(name)) return new Promise(function () {});
        throw new Error(name + ': ' + response.status + ' ' + response.statusText);
      }
      return response;
    });
  }
  // Reads a body to its end, counting its bytes as slot i of the bar.
  function counted(response, i) {
    if (!response.body) return response.arrayBuffer().then(function (b) { loaded[i] = b.byteLength; progress(); return b; });
    var reader = response.body.getReader(), chunks = [], length = 0;
    function pump() {
      return reader.read().then(function (r) {
        if (r.done) {
          var bytes = new Uint8Array(length), at = 0;
          chunks.forEach(function (c) { bytes.set(c, at); at += c.length; });
          return bytes.buffer;
        }
        chunks.push(r.value);
        length += r.value.length;
        loaded[i] = length;
        progress();
        return pump();
      });
    }
    return pump();
  }

  // The downloads begin once the cover is on the screen (the browser reports its first contentful
  // paint), so nothing the page shows first waits on them. A hidden page paints nothing: it starts them
  // at once, as does a browser that does not report paints (after its next frame).
  var began = new Promise(function (resolve) {
    if (document.visibilityState === 'hidden') return resolve();
    var types = window.PerformanceObserver && PerformanceObserver.supportedEntryTypes;
    if (!types || types.indexOf('paint') < 0) {
      requestAnimationFrame(function () { setTimeout(resolve, 0); });
      return;
    }
    new PerformanceObserver(function (list, observer) {
      if (!list.getEntriesByName('first-contentful-paint').length) return;
      observer.disconnect();
      resolve();
    }).observe({ type: 'paint', buffered: true });
    document.addEventListener('visibilitychange', function () { if (document.visibilityState === 'hidden') resolve(); });
    setTimeout(resolve, 3000);  // whatever else happens
  });
  // The module compiles while it downloads; the bar counts a copy of the same bytes.
  var compiled = began.then(function () { return fetched(build.wasm.name); }).then(function (response) {
    if (typeof WebAssembly.compileStreaming !== 'function' || !response.body)
      return counted(response, 0).then(function (bytes) { return WebAssembly.compile(bytes); });
    counted(response.clone(), 0).catch(function () { /* the compile reports a broken download */ });
    return WebAssembly.compileStreaming(response);
  });
  var data = began.then(function () { return fetched(build.data.name); }).then(function (response) { return counted(response, 1); });

  var firstTap = true;
  var Module = window.Module = {
    arguments: args,
    canvas: canvas,
    locateFile: function (path) {
      if (path === 'quorral.wasm') return build.wasm.name;
      if (path === 'quorral.data') return build.data.name;
      return path;
    },
    instantiateWasm: function (imports, receive) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { receive(instance, module); });
      }).catch(function (e) { fail('Could not start the game: ' + e.message); });
      return {};
    },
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
    onStorageMissing: function () {
      tell('This browser keeps no storage for the page (a private window?): progress lasts this visit only.');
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
    // Each step of the game's start-up (reading a level, building a scene): the bar's last part, and
    // window.quorralStartup for the figures ([name, milliseconds, end after navigation] in order).
    onStartupStep: function (name, ms, ran, left) {
      window.quorralStartup.push([name, ms, performance.now()]);
      bar(DOWNLOAD_SHARE + (1 - DOWNLOAD_SHARE) * ran / (ran + left));
    },
    // realSeconds: the game's clock of real time, which a hidden page does not advance.
    onFrame: function (frames, frameMs, width, height, realSeconds) {
      if (frames === 1) {
        window.quorralFirstFrameMs = performance.now();
        cover.style.display = 'none';
        keep();
      }
      window.quorralFrames = frames;
      window.quorralSimMs = (window.quorralSimMs || 0) + frameMs;
      window.quorralCanvas = [width, height];
      window.quorralRealSeconds = realSeconds;
      if (pendingFullscreen && frames > pendingFullscreen) goFullscreen();
    }
  };

  data.then(function (bytes) {
    Module.getPreloadedPackage = function () { return bytes; };
    statusLine.textContent = 'Starting...';
    var loader = document.createElement('script');
    loader.src = build.loader.name;
    loader.onerror = function () { if (!gone(build.loader.name)) fail('Could not load ' + build.loader.name + '.'); };
    document.body.appendChild(loader);
  }).catch(function (e) { fail('Could not load the game: ' + e.message); });

  // The build is kept for the next visit once the game runs (so it does not compete with the first
  // download).
  function keep() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    // A visit asks for a newer build itself: a browser may skip its own check of a worker just seen.
    navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(function (registration) {
      return registration.update();
    }).catch(function (e) {
      console.warn('quorral: the page cannot be kept for offline visits (' + e.message + ')');
    });
  }

  // A phone's first tap asks for full screen, held upright. The tap itself is the game's: the request
  // waits until the frame after it has acted on it (the tap's permission lasts long enough).
  var pendingFullscreen = 0;
  var installed = matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
  function onFirstTap() {
    if (!firstTap) return;
    firstTap = false;
    if (installed || !matchMedia('(pointer: coarse)').matches || !document.documentElement.requestFullscreen) return;
    pendingFullscreen = window.quorralFrames + 1;
  }
  function goFullscreen() {
    pendingFullscreen = 0;
    if (document.fullscreenElement) return;
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
    }).catch(function () { /* the browser's choice */ });
  }
  canvas.addEventListener('touchend', onFirstTap);

  // Nothing of the page itself answers a finger: no pinch or double-tap zoom, no long-press menu or
  // selection (the game's canvas takes its own touches).
  function refuse(e) { e.preventDefault(); }
  document.addEventListener('contextmenu', refuse);
  document.addEventListener('dblclick', refuse);
  document.addEventListener('gesturestart', refuse);
  document.addEventListener('touchmove', function (e) { if (e.touches.length > 1) e.preventDefault(); }, { passive: false });
  document.addEventListener('wheel', function (e) { if (e.ctrlKey) e.preventDefault(); }, { passive: false });
})();
