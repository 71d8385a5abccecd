// The page around the game: it keeps one tab in charge of the progress, keeps the progress store in
// IndexedDB, tells the player what the game cannot show, and offers hooks for the browser test.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const status = document.getElementById('status');
  const notice = document.getElementById('notice');
  const STORE_FOLDER = '/progress';
  const STORE_PATH = STORE_FOLDER + '/progress.db';
  const LOCK_NAME = 'haulage-progress';
  const timing = { navigationStart: 0 };
  const told = new Set();
  let storeMounted = false;
  let syncing = false;
  let syncAgain = false;
  let started = false;

  // A line over the game, each text once per page.
  function tell(text) {
    if (told.has(text)) return;
    told.add(text);
    notice.textContent = text;
    notice.hidden = false;
    clearTimeout(tell.timer);
    tell.timer = setTimeout(() => { notice.hidden = true; }, 10000);
  }
  notice.addEventListener('pointerdown', () => { notice.hidden = true; });

  // Copies the store file to IndexedDB; a copy asked for while one runs follows it.
  function persist() {
    if (!storeMounted) return;
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    Module.FS.syncfs(false, (error) => {
      syncing = false;
      if (error) tell('Progress cannot be saved in this browser (its storage is full or blocked): it will not be kept.');
      if (syncAgain) { syncAgain = false; persist(); }
    });
  }
  document.addEventListener('visibilitychange', () => { if (document.visibilityState === 'hidden') persist(); });
  window.addEventListener('pagehide', persist);

  // The store's folder in IndexedDB, read back into memory; null when this browser cannot keep it.
  function mountStore() {
    return new Promise((resolve) => {
      try {
        const FS = Module.FS;
        const IDBFS = Module.IDBFS || FS.filesystems.IDBFS;
        if (!window.indexedDB) { resolve(null); return; }
        FS.mkdir(STORE_FOLDER);
        FS.mount(IDBFS, {}, STORE_FOLDER);
        FS.syncfs(true, (error) => resolve(error ? null : STORE_PATH));
      } catch (e) {
        resolve(null);
      }
    });
  }

  // Whether no other tab of this page is running the game; the lock is held while the page lives.
  function claimProgress(wait) {
    if (navigator.locks) {
      return new Promise((resolve) => {
        navigator.locks.request(LOCK_NAME, wait ? {} : { ifAvailable: true }, (lock) => {
          resolve(!!lock);
          return lock ? new Promise(() => {}) : undefined;
        });
      });
    }
    // Pages served without https have no locks: the tabs ask each other instead.
    if (window.BroadcastChannel) {
      const channel = new BroadcastChannel(LOCK_NAME);
      let other = false;
      channel.onmessage = (e) => {
        if (e.data === 'who' && started) channel.postMessage('here');
        if (e.data === 'here') other = true;
      };
      channel.postMessage('who');
      return new Promise((resolve) => setTimeout(() => resolve(!other), 400));
    }
    return Promise.resolve(true);
  }

  // A page cannot close itself: once the game has quit (the back key on the menu) it shows its thanks
  // screen, whose button starts it again here, after its progress is in IndexedDB.
  function playAgain() {
    if (syncing || syncAgain) { setTimeout(playAgain, 50); return; }
    location.reload();
  }

  const runtimeReady = new Promise((resolve) => {
    window.Module = {
      canvas: document.getElementById('canvas'),
      print: (text) => console.log(text),
      // The game's own diagnostics (its standard error), not failures of the page.
      printErr: (text) => console.warn(text),
      onRuntimeInitialized: resolve,
      setStatus: () => {},
      haulagePersist: persist,
      haulageTell: tell,
      haulageReached: (milestone) => {
        timing[milestone] = performance.now();
        if (milestone === 'first_frame') status.textContent = '';
        if (milestone === 'ended') document.body.classList.add('ended');
        if (milestone === 'play_again') playAgain();
        if (milestone === 'failed') status.textContent = 'Haulage cannot run in this browser: it needs WebGL 2.';
      },
    };
  });

  async function startGame() {
    const storePath = await mountStore();
    storeMounted = storePath !== null;
    if (!storeMounted) tell('Progress will not be kept in this browser (private browsing, or no storage allowed).');
    const args = [];
    if (storePath) args.push('--store', storePath);
    const demo = parseInt(params.get('demo') || '0', 10);
    if (demo > 0) args.push('--demo', String(demo));
    started = true;
    Module.callMain(args);
    Module.canvas.focus();
    phoneHabits();
  }

  // The phone's own habits: its back gesture, a hidden page, tilt, full screen and a screen awake.
  function phoneHabits() {
    // One entry of our own in the history: going back from it is the game's back key.
    history.pushState({ haulage: true }, '');
    window.addEventListener('popstate', () => {
      Module._haulage_back();
      if (!document.body.classList.contains('ended')) history.pushState({ haulage: true }, '');
    });
    document.addEventListener('visibilitychange', () => {
      const visible = document.visibilityState !== 'hidden';
      Module._haulage_visible(visible ? 1 : 0);
      if (visible) keepAwake();
    });
    window.addEventListener('deviceorientation', (e) => {
      if (e.beta === null || e.gamma === null) return;
      tiltSeen = true;
      Module._haulage_tilt(e.beta, e.gamma, screenAngle());
    });
    document.addEventListener('pointerdown', firstTap, { once: true, capture: true });
  }

  let tiltSeen = false;
  let wakeLock = null;

  function screenAngle() {
    if (screen.orientation && typeof screen.orientation.angle === 'number') return screen.orientation.angle;
    return typeof window.orientation === 'number' ? (window.orientation + 360) % 360 : 0;
  }

  async function keepAwake() {
    if (!navigator.wakeLock || wakeLock || document.visibilityState === 'hidden') return;
    try {
      wakeLock = await navigator.wakeLock.request('screen');
      wakeLock.addEventListener('release', () => { wakeLock = null; });
    } catch (e) { /* refused (a low battery): the phone may sleep */ }
  }

  // What a browser allows only after a tap: the sensor's permission, full screen, landscape.
  async function firstTap() {
    keepAwake();
    const ask = window.DeviceOrientationEvent && DeviceOrientationEvent.requestPermission;
    if (ask) {
      try {
        if (await DeviceOrientationEvent.requestPermission() !== 'granted')
          tell('Tilt steering is off: this browser was not allowed to read the motion sensor.');
      } catch (e) {
        tell('Tilt steering is off: this browser was not allowed to read the motion sensor.');
      }
    } else if (!window.DeviceOrientationEvent) {
      tell('Tilt steering needs a motion sensor, and this device has none.');
    }
    try {
      if (document.documentElement.requestFullscreen && !document.fullscreenElement)
        await document.documentElement.requestFullscreen({ navigationUI: 'hide' });
      if (screen.orientation && screen.orientation.lock) await screen.orientation.lock('landscape');
    } catch (e) { /* not allowed here: the portrait hint asks the player to turn the phone */ }
    setTimeout(() => {
      if (!tiltSeen && !ask && 'ontouchstart' in window)
        tell('No motion sensor answered on this device: tilt steering cannot work here.');
    }, 3000);
  }

  // Offline after the first visit: the service worker keeps the game's files.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('service_worker.js').catch(() => {});
  }

  async function run() {
    let mine = await claimProgress(false);
    if (!mine) {
      status.textContent = 'Haulage is already open in another tab of this browser. Play on there; ' +
        'once that tab is closed, this one starts by itself.';
      window.haulage.secondTab = true;
      if (!navigator.locks) return;
      mine = await claimProgress(true);
      window.haulage.secondTab = false;
    }
    status.textContent = 'Loading Haulage…';
    await runtimeReady;
    await startGame();
  }

  window.addEventListener('error', (e) => { status.textContent = 'Haulage stopped: ' + e.message; });

  // Hooks for the browser test (headless browsers animate slowly, so it steps frames itself).
  window.haulage = {
    timing,
    secondTab: false,
    started: () => started,
    step: (frames) => Module._haulage_step(frames),
    state: () => JSON.parse(Module.ccall('haulage_state', 'string', [], [])),
    button: (name) => {
      const at = Module.ccall('haulage_button', 'string', ['string'], [name]);
      if (!at) return null;
      const [x, y] = at.split(',').map(Number);
      const canvas = Module.canvas.getBoundingClientRect();
      return { x: x + canvas.left, y: y + canvas.top };
    },
    // Every button, slider and driving control in view as {name, left, top, width, height} in CSS px of the page.
    buttons: () => {
      const canvas = Module.canvas.getBoundingClientRect();
      return JSON.parse(Module.ccall('haulage_buttons', 'string', [], []))
        .map(([name, x, y, w, h]) => ({ name, left: x + canvas.left, top: y + canvas.top, width: w, height: h }));
    },
    persisted: () => storeMounted && !syncing && !syncAgain,
  };

  run();
})();
