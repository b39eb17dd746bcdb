// The game's data on the page: fetches the web pack (data/, made by the native build's
// cake_webpack) into the game's file system at /data.
//
// Before the game starts: data/scene-files.json, then the files every start reads (the indexes,
// the scene files, the prefabs, the build settings) and the first scene's pages and sounds. Once
// it runs: every other scene's files in the background, in the order the scenes come, a few at a
// time; fetchFirst() (called by the game when a scene comes next) puts that scene's files at the
// head of the queue. A file is written into the file system only when all of it has come, so the
// game sees a file as either whole or absent.
//
//   cakeData.start(Module, {scene, onProgress, onFail});  // in Module.preRun
//   cakeData.stats()  -> {start_files, start_bytes, files, bytes, total_files, queued, failed}
//   cakeData.has(file), cakeData.list()
var cakeData = (function() {
  'use strict';
  const kParallel = 4;
  const kRetries = 3;
  let fs = null;
  let list = null;
  const have = new Set();     // written into /data
  const pending = new Set();  // being fetched
  let queue = [];
  let inflight = 0;
  const stats = {start_files: 0, start_bytes: 0, files: 0, bytes: 0, total_files: 0, queued: 0,
                 failed: []};

  function put(file, bytes) {
    const path = '/data/' + file;
    fs.mkdirTree(path.substring(0, path.lastIndexOf('/')));
    fs.writeFile(path, new Uint8Array(bytes));
  }

  // One file into /data; resolves with its size in bytes.
  function fetchOne(file, tries) {
    pending.add(file);
    return fetch('data/' + encodeURI(file)).then(function(r) {
      if (!r.ok) throw new Error('HTTP ' + r.status);
      return r.arrayBuffer();
    }).then(function(bytes) {
      put(file, bytes);
      pending.delete(file);
      have.add(file);
      stats.files += 1;
      stats.bytes += bytes.byteLength;
      return bytes.byteLength;
    }, function(e) {
      pending.delete(file);
      if (tries > 1) {
        console.warn('[warn] data: ' + file + ': ' + e.message + '; trying again');
        return new Promise(function(resolve) { setTimeout(resolve, 1000); })
            .then(function() { return fetchOne(file, tries - 1); });
      }
      // The game goes on without it: an empty file is what it finds, tells about (the page's
      // pictures show the checker, the sound stays silent) and does not wait for.
      console.error('[error] data: ' + file + ' could not be fetched (' + e.message +
                    '); the game goes on without it');
      stats.failed.push(file);
      put(file, new ArrayBuffer(0));
      have.add(file);
      throw e;
    });
  }

  function pump() {
    while (inflight < kParallel && queue.length > 0) {
      const file = queue.shift();
      if (have.has(file) || pending.has(file)) continue;
      inflight += 1;
      fetchOne(file, kRetries).catch(function() {}).then(function() {
        inflight -= 1;
        pump();
      });
    }
    stats.queued = queue.length;
  }

  function scene_files(name) {
    const s = list && list.scenes && list.scenes[name];
    return s ? s.files.map(function(f) { return f[0]; }) : [];
  }

  return {
    start: function(module, options) {
      fs = module.FS;
      module.addRunDependency('cake-data');
      fetch('data/scene-files.json').then(function(r) {
        if (!r.ok) throw new Error('data/scene-files.json: HTTP ' + r.status);
        return r.arrayBuffer();
      }).then(function(bytes) {
        put('scene-files.json', bytes);
        have.add('scene-files.json');
        stats.files += 1;
        stats.bytes += bytes.byteLength;
        list = JSON.parse(new TextDecoder().decode(bytes));
        const order = list.order || [];
        // The first scene: the one asked for, else the build's first (a name the list does not
        // know, an alias, gets the build's first scene's files; the game waits for the rest).
        let first = options.scene && list.scenes[options.scene] ? options.scene : order[0];
        const before = (list.start || []).concat(scene_files(first));
        const all = new Set(before);
        for (const name of order) for (const f of scene_files(name)) all.add(f);
        stats.total_files = all.size + 1;
        let done = 0;
        return Promise.all(before.map(function(file) {
          return fetchOne(file, kRetries).then(function(n) {
            stats.start_files += 1;
            stats.start_bytes += n;
            done += 1;
            if (options.onProgress) options.onProgress(done / before.length);
          });
        })).then(function() {
          // The rest, scene by scene in the order they come.
          for (const name of order)
            for (const f of scene_files(name))
              if (!have.has(f)) queue.push(f);
          stats.start_files += 1;
          stats.start_bytes += bytes.byteLength;
          module.removeRunDependency('cake-data');
          pump();
        });
      }).catch(function(e) {
        if (options.onFail) options.onFail(e.message);
      });
    },
    // These files are needed next: they go before every other file still to come.
    fetchFirst: function(files) {
      const first = files.filter(function(f) { return !have.has(f); });
      const set = new Set(first);
      queue = first.concat(queue.filter(function(f) { return !set.has(f); }));
      pump();
    },
    stats: function() { return JSON.parse(JSON.stringify(stats)); },
    // Whether the file (relative to data/) has come.
    has: function(file) { return have.has(file); },
    // The list (data/scene-files.json) once read.
    list: function() { return list; },
  };
})();
