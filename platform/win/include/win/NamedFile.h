// Reading a file whose path the user named (a project to open, a file to import, a picture, a
// library, a trace file): the open never waits, and only a regular file is read. A FIFO that
// another user planted, a device, a socket or a folder at the name is refused with the reason,
// so that no such name can hang the program in open() or read() for ever.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

// open(2) for reading: O_RDONLY with O_CLOEXEC and O_NOCTTY, opened without blocking, then, once
// the descriptor is known to be a regular file, switched back to blocking reads. `flags` may add
// O_NOFOLLOW, and O_RDWR for a file that is read and then written in place. -1 with errno on failure: EISDIR for a
// folder, EINVAL for anything else that is not a regular file (a FIFO, a device, a socket).
int ZelOpenNamedFile(const char* path, int flags = 0);

// fopen(3) "rb" through ZelOpenNamedFile; nullptr with errno on failure.
std::FILE* ZelFopenNamedFile(const char* path);

// The whole of the file at `path` through ZelOpenNamedFile. 0, or the errno of the refusal or of
// the failed read; EFBIG for a file larger than `limit` bytes.
int ZelReadNamedFile(const char* path, std::string& bytes, std::size_t limit = static_cast<std::size_t>(-1));

// "a folder", "not a regular file (a FIFO, a device or a socket)" or the system's text: why the
// file was not read, for a message that names the file.
std::string ZelNamedFileRefusalText(int error);
