// SPDX-License-Identifier: MIT
// The page's files, inside the module (emcc --pre-js): the DOS folder /dos in
// memory with the issue's MP#64.EXE fetched from beside the page, and the
// kept files (the configuration, the exports) mirrored in /kept, a folder in
// the browser's IndexedDB that outlives the page.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  addRunDependency('mp64-files');
  FS.mkdir('/dos');
  FS.mkdir('/kept');
  FS.mount(IDBFS, {}, '/kept');
  const issue = fetch('MP%2364.EXE').then(function (r) {
    if (!r.ok) throw new Error('MP#64.EXE: HTTP ' + r.status);
    return r.arrayBuffer();
  });
  const stored = new Promise(function (resolve) {
    FS.syncfs(true, function (err) {
      if (err) console.warn('mp64: the browser storage could not be read', err);
      resolve();
    });
  });
  Promise.all([issue, stored]).then(function (done) {
    for (const name of FS.readdir('/kept')) {
      if (name === '.' || name === '..' || name.toUpperCase() === 'MP#64.EXE') continue;
      FS.writeFile('/dos/' + name, FS.readFile('/kept/' + name));
    }
    FS.writeFile('/dos/MP#64.EXE', new Uint8Array(done[0]));
    removeRunDependency('mp64-files');
  }).catch(function (e) {
    Module.mp64.failed(String(e && e.message || e));
  });
});

Module.mp64Files = (function () {
  let saving = false, again = false;
  function save() {
    if (saving) { again = true; return; }
    saving = true;
    FS.syncfs(false, function (err) {
      if (err) console.warn('mp64: the browser storage could not be written', err);
      saving = false;
      if (again) { again = false; save(); }
    });
  }
  return {
    // Copies dir/name into the stored folder and returns its bytes.
    keep: function (dir, name) {
      const data = FS.readFile(dir + '/' + name);
      FS.writeFile('/kept/' + name, data);
      save();
      return data;
    },
    // The stored files' names.
    list: function () {
      return FS.readdir('/kept').filter(function (n) { return n !== '.' && n !== '..'; });
    },
  };
})();
