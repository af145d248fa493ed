// Text macros of programs written for either character width; here text is narrow (UTF-8).
#pragma once

#include "windef.h"

#define _T(text) text
#define _TEXT(text) text
using _TCHAR = char;
