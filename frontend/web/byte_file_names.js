// File names are byte strings, as on DOS and on Linux: each byte of a C path
// is one character (U+0000-U+00FF) of the name in the emscripten file system,
// and back, so Shift JIS names pass through unchanged instead of being read
// as UTF-8 (which turns what is not UTF-8 into other bytes).
mergeInto(LibraryManager.library, {
  byteFileNames__deps: ['$SYSCALLS'],
  byteFileNames__postset: 'SYSCALLS.getStr = function(ptr) {' +
    '  var name = "";' +
    '  for (var byte = HEAPU8[ptr]; byte; byte = HEAPU8[++ptr]) name += String.fromCharCode(byte);' +
    '  return name;' +
    '};',
  byteFileNames: function() {},

  // The directory listing, writing each name back as its bytes.
  __syscall_getdents64__deps: ['$FS', '$SYSCALLS'],
  __syscall_getdents64: function(fd, dirp, count) {
    var stream = SYSCALLS.getStreamFromFD(fd);
    if (!stream.getdents) stream.getdents = FS.readdir(stream.path);
    var size = {{{ C_STRUCTS.dirent.__size__ }}};
    var pos = 0;
    var index = Math.floor(FS.llseek(stream, 0, {{{ cDefine('SEEK_CUR') }}}) / size);
    while (index < stream.getdents.length && pos + size <= count) {
      var name = stream.getdents[index];
      var node = name === '.' ? stream.node
               : name === '..' ? FS.lookupPath(stream.path, { parent: true }).node
               : FS.lookupNode(stream.node, name);
      var type = FS.isDir(node.mode) ? 4 : FS.isChrdev(node.mode) ? 2 : FS.isLink(node.mode) ? 10 : 8;
      {{{ makeSetValue('dirp + pos', C_STRUCTS.dirent.d_ino, 'node.id', 'i64') }}};
      {{{ makeSetValue('dirp + pos', C_STRUCTS.dirent.d_off, '(index + 1) * size', 'i64') }}};
      {{{ makeSetValue('dirp + pos', C_STRUCTS.dirent.d_reclen, 'size', 'i16') }}};
      {{{ makeSetValue('dirp + pos', C_STRUCTS.dirent.d_type, 'type', 'i8') }}};
      var out = dirp + pos + {{{ C_STRUCTS.dirent.d_name }}};
      var length = Math.min(name.length, 255);
      for (var i = 0; i < length; ++i) HEAPU8[out + i] = name.charCodeAt(i) & 0xFF;
      HEAPU8[out + length] = 0;
      pos += size;
      index += 1;
    }
    FS.llseek(stream, index * size, {{{ cDefine('SEEK_SET') }}});
    return pos;
  },
});
