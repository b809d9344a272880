// Runs before main(): the browser's persistent storage (IndexedDB) is mounted where the store keeps
// its file ($XDG_DATA_HOME/quorral/progress) and read in first, so the store finds last session's save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var root = '/persistent';
  FS.mkdir(root);
  FS.mount(IDBFS, {}, root);
  ENV.XDG_DATA_HOME = root;
  addRunDependency('storage');
  FS.syncfs(true, function (error) {
    // Without storage (a private window, a full disk) the game plays; its saves then report failure.
    if (error) console.warn('quorral: no persistent storage (' + error + '); progress lasts this visit only');
    removeRunDependency('storage');
  });
});
