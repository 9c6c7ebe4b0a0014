// The web backend's replacements for emscripten's own library functions.
mergeInto(LibraryManager.library, {
  // A file's data is safe once the browser's storage has it: fsync writes the folder's changes to
  // IndexedDB and waits. Emscripten's own version reports a failed write as success.
  fd_sync__sig: 'ii',
  fd_sync__deps: ['$FS'],
  fd_sync: function(fd) {
    var stream = FS.getStream(fd);
    if (!stream) return {{{ cDefine('EBADF') }}};
    return Asyncify.handleSleep(function(wakeUp) {
      var mount = stream.node.mount;
      if (!mount.type.syncfs) {
        wakeUp(0);
        return;
      }
      mount.type.syncfs(mount, false, function(error) {
        if (Module['storageWritten']) Module['storageWritten'](error);
        wakeUp(error ? {{{ cDefine('EIO') }}} : 0);
      });
    });
  },
});
