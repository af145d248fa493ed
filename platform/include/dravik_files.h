// The file layer's own functions: Windows paths on this file system, and saves that never lose
// the file they replace.
#pragma once

#include <cstddef>
#include <cstdio>

#include "windef.h"

extern "C" {

// Resolves a Windows or POSIX path to an existing file's name: '\' becomes '/', and when the
// exact path does not exist each component is matched without regard to case. A path whose
// components do not all exist resolves to the translated text with its existing prefix matched,
// so a new file can be created. Writes at most size bytes with the terminator; returns the
// length, or 0 when the result does not fit or path is null.
DRAVIK_PLATFORM_API size_t DvResolvePath(const char* path, char* out, size_t size);

// The stream opener that replaces a bare fopen, on paths resolved as DvResolvePath does. The
// reading modes open regular files only (a pipe, a device or a folder fails without blocking);
// "w" and "wb" give a save stream of DvOpenSave; the other modes ("w+", "a...") open the file
// as fopen does.
DRAVIK_PLATFORM_API FILE* DvOpenStream(const char* path, const char* mode);

// Opens a save stream for path (resolved as DvResolvePath does; a symbolic link is followed to
// the file it names, which the save replaces, keeping the link). The bytes go to a scratch file
// of a short name in the folder of that file; the target itself is not opened. fclose then puts
// the scratch file in the target's place with one rename when every write, the flush to disk
// and the close succeeded, with the target's permissions (a new file's: 0666 less the creation
// mask); on any failure it removes the scratch file, leaves the target as it was and returns
// EOF. The stream is unbuffered: each fwrite is one write of the file. Null (errno set) when
// the target names a folder or anything but a regular file, is a file this process may not
// write, or the scratch file cannot be made.
DRAVIK_PLATFORM_API FILE* DvOpenSave(const char* path);

// Closes a stream without saving: a save stream's scratch file is removed and its target left
// as it was; any other stream is closed as fclose does. 0, or EOF when the close failed.
DRAVIK_PLATFORM_API int DvDiscardStream(FILE* stream);

}  // extern "C"
