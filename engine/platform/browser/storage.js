// Runs before main(): the browser's persistent storage (IndexedDB) is mounted where the store keeps
// its file ($XDG_DATA_HOME/quorral/progress) and read in first, so the store finds last visit's save.
//
// The records are read in here rather than by the file system's own loader, which gives up at the
// first record it cannot make a file of and leaves it there for every later visit. Here a damaged
// record is set aside as the store sets aside a damaged file: what it held goes to a file beside it,
// NAME.damaged-YYYYMMDD-HHMMSS, the record leaves the database in the same transaction, one line on
// the console says so, and everything else loads. A file whose folder record is missing keeps its
// place: the folder is made again.
var QuorralStorage = {
  ROOT: '/persistent',
  STORE: 'FILE_DATA',  // the file system's object store: records {timestamp: Date, mode, contents}
  FILE: 33206,         // S_IFREG | 0666, as the file system writes them
  FOLDER: 16895,       // S_IFDIR | 0777
  // What the store needs at its own paths: anything else there keeps it from starting.
  wanted: function (key) {
    if (key === QuorralStorage.ROOT + '/quorral') return 'folder';
    if (key === QuorralStorage.ROOT + '/quorral/progress') return 'file';
    return null;
  },

  stamp: function (d) {
    function two(n) { return (n < 10 ? '0' : '') + n; }
    return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
           two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds());
  },

  shown: function (key) {
    return typeof key === 'string' && /^[\x20-\x7e]*$/.test(key) ? key : JSON.stringify(String(key));
  },

  kindOf: function (value) {
    if (value === null) return 'null';
    if (Array.isArray(value)) return 'a list';
    if (ArrayBuffer.isView(value) || value instanceof ArrayBuffer) return 'raw bytes';
    return typeof value === 'object' ? 'an object' : 'a bare ' + typeof value;
  },

  // A path of this storage: ROOT/a/b, no empty, "." or ".." parts.
  isPath: function (key) {
    if (typeof key !== 'string' || key.indexOf(QuorralStorage.ROOT + '/') !== 0) return false;
    return key.slice(QuorralStorage.ROOT.length + 1).split('/').every(function (part) {
      return part !== '' && part !== '.' && part !== '..';
    });
  },

  // What is wrong with a record, or null for a file or folder record the file system can hold.
  problemOf: function (key, value) {
    if (!QuorralStorage.isPath(key)) return 'its name is not a path of the storage';
    if (typeof value !== 'object' || value === null || Array.isArray(value) || ArrayBuffer.isView(value))
      return 'it is ' + QuorralStorage.kindOf(value) + ', not a file record';
    if (!(value.timestamp instanceof Date) || isNaN(value.timestamp.getTime())) return 'it has no valid timestamp';
    var mode = value.mode;
    if (typeof mode !== 'number' || !(FS.isFile(mode) || FS.isDir(mode)))
      return 'mode ' + JSON.stringify(mode === undefined ? null : mode) + ' is neither a file nor a folder';
    if (FS.isFile(mode) && !QuorralStorage.isBytes(value.contents))
      return value.contents === undefined ? 'it has no contents'
                                          : 'its contents are ' + QuorralStorage.kindOf(value.contents) + ', not bytes';
    var wanted = QuorralStorage.wanted(key);
    if (wanted === 'file' && !FS.isFile(mode)) return 'a folder where the saved progress belongs';
    if (wanted === 'folder' && !FS.isDir(mode)) return 'a file where the folder of the saved progress belongs';
    return null;
  },

  // A file's contents: the file system stores whichever byte array it held (a file the game wrote
  // is a slice of the module's signed heap).
  isBytes: function (value) {
    return value instanceof Uint8Array || value instanceof Int8Array || value instanceof Uint8ClampedArray;
  },

  // What a damaged record held, as the bytes of the file it is set aside to.
  bytesOf: function (value) {
    var held = value !== null && typeof value === 'object' && 'contents' in value ? value.contents : value;
    if (ArrayBuffer.isView(held)) return new Uint8Array(held.buffer, held.byteOffset, held.byteLength);
    if (held instanceof ArrayBuffer) return new Uint8Array(held);
    var text;
    if (typeof held === 'string') text = held;
    else {
      try { text = JSON.stringify(value); } catch (e) { /* a cycle or a BigInt */ }
      if (typeof text !== 'string') text = String(value);
    }
    return new TextEncoder().encode(text);
  },

  exists: function (path) { return FS.analyzePath(path).exists; },

  // Writes a record into the mounted file system as the file system's own loader does.
  place: function (path, entry) {
    if (FS.isDir(entry.mode)) FS.mkdirTree(path, entry.mode);
    else FS.writeFile(path, new Uint8Array(entry.contents.buffer, entry.contents.byteOffset, entry.contents.byteLength), { canOwn: true });
    FS.chmod(path, entry.mode);
    FS.utime(path, entry.timestamp, entry.timestamp);
  },

  // Reads every record in, sets the damaged ones aside, and calls done(error) when the database
  // holds what the file system now does (or at once with the error of a storage that cannot open).
  load: function (done) {
    var S = QuorralStorage;
    IDBFS.getDB(S.ROOT, function (error, db) {
      if (error) return done(error);
      var transaction, records = [], taken = {};
      try {
        transaction = db.transaction([S.STORE], 'readwrite');
      } catch (e) {
        return done(e);
      }
      var store = transaction.objectStore(S.STORE);
      transaction.oncomplete = function () { done(null); };
      transaction.onabort = function () { done(transaction.error || 'reading it in was cut short'); };
      store.openCursor().onsuccess = function (event) {
        var cursor = event.target.result;
        if (cursor) {
          records.push({ key: cursor.primaryKey, value: cursor.value });
          if (typeof cursor.primaryKey === 'string') taken[cursor.primaryKey] = true;
          return cursor.continue();
        }
        var now = new Date(), moved = [];
        function aside(key) {
          var folder = S.ROOT, base = 'record';
          if (S.isPath(key)) {
            var cut = key.lastIndexOf('/');
            if (S.exists(key.slice(0, cut)) && FS.isDir(FS.stat(key.slice(0, cut)).mode)) folder = key.slice(0, cut);
            base = key.slice(cut + 1);
          }
          var name = folder + '/' + base + '.damaged-' + S.stamp(now);
          for (var n = 2; S.exists(name) || taken[name]; ++n) name = folder + '/' + base + '.damaged-' + S.stamp(now) + '-' + n;
          taken[name] = true;
          return name;
        }
        function put(path, entry) {
          S.place(path, entry);
          store.put(entry, path);
        }
        // Folders a file's record needs but the database lacks are made again, and stored.
        function makeFolders(path) {
          var parts = path.slice(S.ROOT.length + 1).split('/'), at = S.ROOT;
          for (var i = 0; i + 1 < parts.length; ++i) {
            at += '/' + parts[i];
            if (S.exists(at)) {
              if (!FS.isDir(FS.stat(at).mode)) return 'its folder ' + at + ' is a file';
              continue;
            }
            put(at, { timestamp: now, mode: S.FOLDER });
            console.warn('quorral: stored folder ' + at + ' was missing; made it again for ' + S.shown(path));
          }
          return null;
        }
        records.forEach(function (r) {
          try {
            setAsideOrPlace(r);
          } catch (e) {
            console.warn('quorral: stored record ' + S.shown(r.key) + ' could not be read in (' + e + '); left as it is');
          }
        });
        function setAsideOrPlace(r) {
          var key = r.key, value = r.value;
          // Under a folder set aside, a record moves with it.
          for (var m = 0; m < moved.length; ++m) {
            if (typeof key === 'string' && key.indexOf(moved[m][0] + '/') === 0) {
              store.delete(key);
              key = moved[m][1] + key.slice(moved[m][0].length);
              store.put(value, key);
              break;
            }
          }
          var problem = S.problemOf(key, value);
          if (!problem) problem = makeFolders(key);
          if (!problem) {
            try {
              S.place(key, value);
              return;
            } catch (e) {
              problem = 'the file system refused it (' + (e.code || e.message || e) + ')';
            }
          }
          var to = aside(key), folder = value !== null && typeof value === 'object' && FS.isDir(value.mode);
          store.delete(key);
          if (folder && S.isPath(key)) {
            put(to, { timestamp: now, mode: S.FOLDER });
            moved.push([key, to]);
          } else {
            put(to, { timestamp: now, mode: S.FILE, contents: S.bytesOf(value) });
          }
          console.warn('quorral: stored ' + (folder ? 'folder ' : 'file ') + S.shown(key) + ' is damaged (' + problem +
                       '); moved it to ' + to + (S.wanted(key) ? '; starting from defaults' : ''));
        }
      };
    });
  },
};

Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir(QuorralStorage.ROOT);
  FS.mount(IDBFS, {}, QuorralStorage.ROOT);
  ENV.XDG_DATA_HOME = QuorralStorage.ROOT;
  addRunDependency('storage');
  QuorralStorage.load(function (error) {
    // Without storage (a private window, a full disk) the game plays; its saves then report failure.
    if (error) {
      console.warn('quorral: no persistent storage (' + error + '); progress lasts this visit only');
      if (Module.onStorageMissing) Module.onStorageMissing(String(error));
    }
    removeRunDependency('storage');
  });
});
