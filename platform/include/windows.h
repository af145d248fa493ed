// The Win32 platform layer as the engine and its hosts see it.
#pragma once

#include "windef.h"
#include "winbase.h"
#include "winuser.h"
#include "wingdi.h"
#include "mmsystem.h"
#include "winver.h"
#include "commdlg.h"

#define WIN32_LEAN_AND_MEAN_IGNORED 1

// The module instance of the running program (its resources register under it).
extern "C" DRAVIK_PLATFORM_API HINSTANCE DvProgramInstance(void);
