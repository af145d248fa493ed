// Resource and command ids of Dravik_API.
#pragma once

#define IDS_APP_TITLE 103
#define IDD_ABOUTBOX 103
#define IDM_ABOUT 104
#define IDM_EXIT 105
#define IDI_DRAVIK_API 107
#define IDI_SMALL 108
#define IDC_DRAVIK_API 109
#define IDC_STATIC (-1)
#define IDC_ABOUT_ICON 2
