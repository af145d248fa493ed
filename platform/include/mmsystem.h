// winmm: result codes and the multimedia file functions (mmio), which read RIFF files through a
// buffer and descend into and ascend out of their chunks; the wave format records (mmreg.h).
#pragma once

#include "mmreg.h"
#include "windef.h"

extern "C" {

using MMRESULT = UINT;
using FOURCC = DWORD;
using HPSTR = char*;
DECLARE_HANDLE(HMMIO);
DECLARE_HANDLE(HTASK);

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_INVALHANDLE 5
#define MMSYSERR_NOMEM 7
#define MMSYSERR_NOTSUPPORTED 8
#define MMSYSERR_INVALFLAG 10
#define MMSYSERR_INVALPARAM 11

#define MMIOERR_BASE 256
#define MMIOERR_FILENOTFOUND (MMIOERR_BASE + 1)
#define MMIOERR_OUTOFMEMORY (MMIOERR_BASE + 2)
#define MMIOERR_CANNOTOPEN (MMIOERR_BASE + 3)
#define MMIOERR_CANNOTCLOSE (MMIOERR_BASE + 4)
#define MMIOERR_CANNOTREAD (MMIOERR_BASE + 5)
#define MMIOERR_CANNOTWRITE (MMIOERR_BASE + 6)
#define MMIOERR_CANNOTSEEK (MMIOERR_BASE + 7)
#define MMIOERR_CANNOTEXPAND (MMIOERR_BASE + 8)
#define MMIOERR_CHUNKNOTFOUND (MMIOERR_BASE + 9)
#define MMIOERR_UNBUFFERED (MMIOERR_BASE + 10)
#define MMIOERR_PATHNOTFOUND (MMIOERR_BASE + 11)
#define MMIOERR_ACCESSDENIED (MMIOERR_BASE + 12)
#define MMIOERR_SHARINGVIOLATION (MMIOERR_BASE + 13)
#define MMIOERR_NETWORKERROR (MMIOERR_BASE + 14)
#define MMIOERR_TOOMANYOPENFILES (MMIOERR_BASE + 15)
#define MMIOERR_INVALIDFILE (MMIOERR_BASE + 16)

// Four-character codes, first character in the lowest byte.
#define mmioFOURCC(ch0, ch1, ch2, ch3)                     \
    (static_cast<FOURCC>(static_cast<BYTE>(ch0)) |         \
     (static_cast<FOURCC>(static_cast<BYTE>(ch1)) << 8) |  \
     (static_cast<FOURCC>(static_cast<BYTE>(ch2)) << 16) | \
     (static_cast<FOURCC>(static_cast<BYTE>(ch3)) << 24))
#define MAKEFOURCC(ch0, ch1, ch2, ch3) mmioFOURCC(ch0, ch1, ch2, ch3)
#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')

// Open flags.
#define MMIO_READ 0x00000000
#define MMIO_WRITE 0x00000001
#define MMIO_READWRITE 0x00000002
#define MMIO_COMPAT 0x00000000
#define MMIO_EXCLUSIVE 0x00000010
#define MMIO_DENYWRITE 0x00000020
#define MMIO_DENYREAD 0x00000030
#define MMIO_DENYNONE 0x00000040
#define MMIO_CREATE 0x00001000
#define MMIO_PARSE 0x00000100
#define MMIO_DELETE 0x00000200
#define MMIO_EXIST 0x00004000
#define MMIO_ALLOCBUF 0x00010000
#define MMIO_GETTEMP 0x00020000
#define MMIO_DIRTY 0x10000000
// Chunk search and creation flags.
#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040
#define MMIO_CREATERIFF 0x0020
#define MMIO_CREATELIST 0x0040
// The buffer size that MMIO_ALLOCBUF gives when none is asked for.
#define MMIO_DEFAULTBUFFER 8192

#ifndef SEEK_SET
#define SEEK_SET 0
#define SEEK_CUR 1
#define SEEK_END 2
#endif

using LPMMIOPROC = LRESULT(CALLBACK*)(LPSTR info, UINT message, LPARAM param1, LPARAM param2);

// The state of an open file; mmioGetInfo gives a copy whose buffer pointers a program may use
// for direct access (read bytes from pchNext up to pchEndRead, refill with mmioAdvance, hand
// pchNext back with mmioSetInfo).
struct MMIOINFO {
    DWORD dwFlags;
    FOURCC fccIOProc;
    LPMMIOPROC pIOProc;
    UINT wErrorRet;
    HTASK htask;
    LONG cchBuffer;
    HPSTR pchBuffer;
    HPSTR pchNext;
    HPSTR pchEndRead;
    HPSTR pchEndWrite;
    LONG lBufOffset;
    LONG lDiskOffset;
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
};
using LPMMIOINFO = MMIOINFO*;
using LPCMMIOINFO = const MMIOINFO*;

// A RIFF chunk: identifier, size of its data, form or list type ("RIFF" and "LIST" only), file
// offset of its data, flags.
struct MMCKINFO {
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;
    DWORD dwDataOffset;
    DWORD dwFlags;
};
using LPMMCKINFO = MMCKINFO*;
using LPCMMCKINFO = const MMCKINFO*;
static_assert(sizeof(MMCKINFO) == 20, "MMCKINFO is five DWORDs");

// Multimedia file I/O. Only reading is offered: opening with MMIO_WRITE, MMIO_READWRITE,
// MMIO_CREATE, MMIO_PARSE, MMIO_DELETE, MMIO_EXIST or MMIO_GETTEMP, or with an I/O procedure or
// a buffer of the caller's, fails with MMSYSERR_NOTSUPPORTED in wErrorRet.
DRAVIK_PLATFORM_API HMMIO WINAPI mmioOpenA(LPCSTR fileName, LPMMIOINFO info, DWORD flags);
DRAVIK_PLATFORM_API MMRESULT WINAPI mmioClose(HMMIO file, UINT flags);
DRAVIK_PLATFORM_API LONG WINAPI mmioRead(HMMIO file, HPSTR buffer, LONG bytes);
DRAVIK_PLATFORM_API LONG WINAPI mmioSeek(HMMIO file, LONG offset, int origin);
DRAVIK_PLATFORM_API MMRESULT WINAPI mmioGetInfo(HMMIO file, LPMMIOINFO info, UINT flags);
DRAVIK_PLATFORM_API MMRESULT WINAPI mmioSetInfo(HMMIO file, LPCMMIOINFO info, UINT flags);
DRAVIK_PLATFORM_API MMRESULT WINAPI mmioAdvance(HMMIO file, LPMMIOINFO info, UINT flags);
DRAVIK_PLATFORM_API MMRESULT WINAPI mmioDescend(HMMIO file, LPMMCKINFO chunk,
                                                const MMCKINFO* parent, UINT flags);
DRAVIK_PLATFORM_API MMRESULT WINAPI mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);
#define mmioOpen mmioOpenA

}  // extern "C"
