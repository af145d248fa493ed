// Resource ids of Dravik_MFC (the framework's own ids are in afxres.h).
#pragma once

#define IDD_ABOUTBOX 100
#define IDR_MAINFRAME 128
