// Version records: the values of a version resource's fixed file information.
#pragma once

#define VS_VERSION_INFO 1

// File operating systems and types.
#define VOS_UNKNOWN 0x00000000u
#define VOS__WINDOWS32 0x00000004u
#define VOS_NT_WINDOWS32 0x00040004u
#define VFT_UNKNOWN 0x00000000u
#define VFT_APP 0x00000001u
#define VFT_DLL 0x00000002u
