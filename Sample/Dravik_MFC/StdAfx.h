// The application framework's headers that every unit of Dravik_MFC includes.
#pragma once

#include <afxwin.h>  // core: application, frame, document, view, dialogs

#include <afxext.h>  // toolbar and status bar

#include <afxdisp.h>  // control containment
