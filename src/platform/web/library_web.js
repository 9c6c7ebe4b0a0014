// The web backend's replacements for emscripten's own library functions.
mergeInto(LibraryManager.library, {
  // A file's data is safe once the browser's storage has it: fsync writes what this tab changed
  // in the folder of sets and waits (page.js). Emscripten's own reports a failed write as success.
  fd_sync__sig: 'ii',
  fd_sync__deps: ['$FS'],
  fd_sync: function(fd) {
    var stream = FS.getStream(fd);
    if (!stream) return {{{ cDefine('EBADF') }}};
    return Asyncify.handleSleep(function(wakeUp) {
      Module.web.keepSets().then(function(error) {
        if (Module['storageWritten']) Module['storageWritten'](error);
        wakeUp(error ? {{{ cDefine('EIO') }}} : 0);
      });
    });
  },

  // A file's status by the file itself: emscripten's own looks its name up again, which fails for a
  // file renamed since it was opened (as a save's new file is) and would tell of another file that
  // has taken the name.
  __syscall_fstat64__sig: 'iii',
  __syscall_fstat64__deps: ['$FS', '$SYSCALLS'],
  __syscall_fstat64: function(fd, buf) {
    var stream = FS.getStream(fd);
    if (!stream) return -{{{ cDefine('EBADF') }}};
    var node = stream.node;
    try {
      return SYSCALLS.doStat(function() { return node.node_ops.getattr(node); }, stream.path, buf);
    } catch (e) {
      if (!(e instanceof FS.ErrnoError)) throw e;
      return -e.errno;
    }
  },
});
