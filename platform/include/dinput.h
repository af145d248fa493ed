// DirectInput: the system keyboard as a device of its own, fed by the display's key events.
// Its state is 256 bytes indexed by DirectInput key code (the key's scan code, plus 0x80 for
// an extended key), 0x80 while the key is down; buffered reads give the key changes in order.
// A device set up for the foreground is acquired only while its window is the active one and
// is lost when the window stops being active: reads then fail with DIERR_INPUTLOST until it is
// acquired again.
#pragma once

#include "objbase.h"
#include "windows.h"

#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0700
#endif

#define DI_OK S_OK
#define DI_NOTATTACHED S_FALSE
#define DI_BUFFEROVERFLOW S_FALSE
#define DI_PROPNOEFFECT S_FALSE
#define DI_NOEFFECT S_FALSE

#define DIERR_OLDDIRECTINPUTVERSION (static_cast<HRESULT>(0x8007047Eu))
#define DIERR_BETADIRECTINPUTVERSION (static_cast<HRESULT>(0x80070481u))
#define DIERR_BADDRIVERVER (static_cast<HRESULT>(0x80070077u))
#define DIERR_DEVICENOTREG (static_cast<HRESULT>(0x80040154u))
#define DIERR_NOTFOUND (static_cast<HRESULT>(0x80070002u))
#define DIERR_OBJECTNOTFOUND DIERR_NOTFOUND
#define DIERR_INVALIDPARAM E_INVALIDARG
#define DIERR_NOINTERFACE E_NOINTERFACE
#define DIERR_GENERIC E_FAIL
#define DIERR_OUTOFMEMORY E_OUTOFMEMORY
#define DIERR_UNSUPPORTED E_NOTIMPL
#define DIERR_NOTINITIALIZED (static_cast<HRESULT>(0x80070015u))
#define DIERR_ALREADYINITIALIZED (static_cast<HRESULT>(0x800704DFu))
#define DIERR_NOAGGREGATION CLASS_E_NOAGGREGATION
#define DIERR_OTHERAPPHASPRIO E_ACCESSDENIED
#define DIERR_INPUTLOST (static_cast<HRESULT>(0x8007001Eu))
#define DIERR_ACQUIRED (static_cast<HRESULT>(0x800700AAu))
#define DIERR_NOTACQUIRED (static_cast<HRESULT>(0x8007000Cu))
#define DIERR_READONLY E_ACCESSDENIED
#define DIERR_HANDLEEXISTS E_ACCESSDENIED
#define DIERR_NOTBUFFERED (static_cast<HRESULT>(0x80040207u))

// Cooperative levels: one of exclusive and non-exclusive, one of foreground and background.
#define DISCL_EXCLUSIVE 0x00000001
#define DISCL_NONEXCLUSIVE 0x00000002
#define DISCL_FOREGROUND 0x00000004
#define DISCL_BACKGROUND 0x00000008
#define DISCL_NOWINKEY 0x00000010

// GetDeviceData flags.
#define DIGDD_PEEK 0x00000001

// Data formats.
#define DIDF_ABSAXIS 0x00000001
#define DIDF_RELAXIS 0x00000002
#define DIDFT_PSHBUTTON 0x00000004
#define DIDFT_TGLBUTTON 0x00000008
#define DIDFT_BUTTON (DIDFT_PSHBUTTON | DIDFT_TGLBUTTON)
#define DIDFT_OPTIONAL 0x80000000
#define DIDFT_MAKEINSTANCE(n) (static_cast<DWORD>(static_cast<WORD>(n)) << 8)
#define DIDFT_GETINSTANCE(n) (static_cast<WORD>((n) >> 8))

// Properties are named by small numbers in place of a GUID's address.
#define MAKEDIPROP(prop) (reinterpret_cast<const GUID*>(prop))
#define DIPROP_BUFFERSIZE MAKEDIPROP(1)
#define DIPH_DEVICE 0

// {89521360-AA8A-11CF-BFC7-444553540000}
inline constexpr IID IID_IDirectInputA = {
    0x89521360, 0xAA8A, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {5944E680-C92E-11CF-BFC7-444553540000}
inline constexpr IID IID_IDirectInputDeviceA = {
    0x5944E680, 0xC92E, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {6F1D2B61-D5A0-11CF-BFC7-444553540000}
inline constexpr GUID GUID_SysKeyboard = {
    0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {55728220-D33C-11CF-BFC7-444553540000}
inline constexpr GUID GUID_Key = {
    0x55728220, 0xD33C, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

struct DIOBJECTDATAFORMAT {
    const GUID* pguid;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
};
using LPCDIOBJECTDATAFORMAT = const DIOBJECTDATAFORMAT*;

// dwSize is sizeof(DIDATAFORMAT), dwObjSize sizeof(DIOBJECTDATAFORMAT).
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwObjSize;
    DWORD dwFlags;
    DWORD dwDataSize;
    DWORD dwNumObjs;
    const DIOBJECTDATAFORMAT* rgodf;
};
using LPCDIDATAFORMAT = const DIDATAFORMAT*;

// One buffered key change: the key's code in dwOfs, 0x80 (down) or 0 (up) in dwData. The
// record holds a pointer-sized field: its size is sizeof, never a number.
struct DIDEVICEOBJECTDATA {
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
    UINT_PTR uAppData;
};
using LPDIDEVICEOBJECTDATA = DIDEVICEOBJECTDATA*;

struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
using LPDIPROPHEADER = DIPROPHEADER*;
using LPCDIPROPHEADER = const DIPROPHEADER*;

struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

// A keyboard device. Acquisition is no count: one Unacquire ends any number of Acquires.
struct IDirectInputDeviceA : IUnknown {
    // DIPROP_BUFFERSIZE: the number of key changes the device keeps for GetDeviceData (0, the
    // default, keeps none); set while not acquired.
    virtual HRESULT STDMETHODCALLTYPE GetProperty(const GUID* property, LPDIPROPHEADER header) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetProperty(const GUID* property, LPCDIPROPHEADER header) = 0;
    virtual HRESULT STDMETHODCALLTYPE Acquire() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unacquire() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDeviceState(DWORD bytes, LPVOID state) = 0;
    // count: on entry the records the array holds, on return the records given. A null array
    // drops that many changes.
    virtual HRESULT STDMETHODCALLTYPE GetDeviceData(DWORD recordSize, LPDIDEVICEOBJECTDATA records,
                                                    LPDWORD count, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDataFormat(LPCDIDATAFORMAT format) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND window, DWORD flags) = 0;

  protected:
    ~IDirectInputDeviceA() = default;
};
using LPDIRECTINPUTDEVICEA = IDirectInputDeviceA*;
using LPDIRECTINPUTDEVICE = LPDIRECTINPUTDEVICEA;

// The DirectInput object. Each device holds a reference to it.
struct IDirectInputA : IUnknown {
    // GUID_SysKeyboard is the one device.
    virtual HRESULT STDMETHODCALLTYPE CreateDevice(REFGUID device, LPDIRECTINPUTDEVICEA* made,
                                                   LPUNKNOWN outer) = 0;

  protected:
    ~IDirectInputA() = default;
};
using LPDIRECTINPUTA = IDirectInputA*;
using LPDIRECTINPUT = LPDIRECTINPUTA;

extern "C" {

// The standard keyboard format: 256 key bytes, byte n for key code n.
DRAVIK_PLATFORM_API extern const DIDATAFORMAT c_dfDIKeyboard;

// Versions 0x0300 to 0x0700 are served; the instance is the caller's module (never null).
DRAVIK_PLATFORM_API HRESULT WINAPI DirectInputCreateA(HINSTANCE instance, DWORD version,
                                                      LPDIRECTINPUTA* directInput, LPUNKNOWN outer);

}  // extern "C"

// Key codes: the set-1 scan code, with 0x80 added for an extended (E0) key.
#define DIK_ESCAPE 0x01
#define DIK_1 0x02
#define DIK_2 0x03
#define DIK_3 0x04
#define DIK_4 0x05
#define DIK_5 0x06
#define DIK_6 0x07
#define DIK_7 0x08
#define DIK_8 0x09
#define DIK_9 0x0A
#define DIK_0 0x0B
#define DIK_MINUS 0x0C
#define DIK_EQUALS 0x0D
#define DIK_BACK 0x0E
#define DIK_TAB 0x0F
#define DIK_Q 0x10
#define DIK_W 0x11
#define DIK_E 0x12
#define DIK_R 0x13
#define DIK_T 0x14
#define DIK_Y 0x15
#define DIK_U 0x16
#define DIK_I 0x17
#define DIK_O 0x18
#define DIK_P 0x19
#define DIK_LBRACKET 0x1A
#define DIK_RBRACKET 0x1B
#define DIK_RETURN 0x1C
#define DIK_LCONTROL 0x1D
#define DIK_A 0x1E
#define DIK_S 0x1F
#define DIK_D 0x20
#define DIK_F 0x21
#define DIK_G 0x22
#define DIK_H 0x23
#define DIK_J 0x24
#define DIK_K 0x25
#define DIK_L 0x26
#define DIK_SEMICOLON 0x27
#define DIK_APOSTROPHE 0x28
#define DIK_GRAVE 0x29
#define DIK_LSHIFT 0x2A
#define DIK_BACKSLASH 0x2B
#define DIK_Z 0x2C
#define DIK_X 0x2D
#define DIK_C 0x2E
#define DIK_V 0x2F
#define DIK_B 0x30
#define DIK_N 0x31
#define DIK_M 0x32
#define DIK_COMMA 0x33
#define DIK_PERIOD 0x34
#define DIK_SLASH 0x35
#define DIK_RSHIFT 0x36
#define DIK_MULTIPLY 0x37
#define DIK_LMENU 0x38
#define DIK_SPACE 0x39
#define DIK_CAPITAL 0x3A
#define DIK_F1 0x3B
#define DIK_F2 0x3C
#define DIK_F3 0x3D
#define DIK_F4 0x3E
#define DIK_F5 0x3F
#define DIK_F6 0x40
#define DIK_F7 0x41
#define DIK_F8 0x42
#define DIK_F9 0x43
#define DIK_F10 0x44
#define DIK_NUMLOCK 0x45
#define DIK_SCROLL 0x46
#define DIK_NUMPAD7 0x47
#define DIK_NUMPAD8 0x48
#define DIK_NUMPAD9 0x49
#define DIK_SUBTRACT 0x4A
#define DIK_NUMPAD4 0x4B
#define DIK_NUMPAD5 0x4C
#define DIK_NUMPAD6 0x4D
#define DIK_ADD 0x4E
#define DIK_NUMPAD1 0x4F
#define DIK_NUMPAD2 0x50
#define DIK_NUMPAD3 0x51
#define DIK_NUMPAD0 0x52
#define DIK_DECIMAL 0x53
#define DIK_OEM_102 0x56
#define DIK_F11 0x57
#define DIK_F12 0x58
#define DIK_NUMPADENTER 0x9C
#define DIK_RCONTROL 0x9D
#define DIK_DIVIDE 0xB5
#define DIK_SYSRQ 0xB7
#define DIK_RMENU 0xB8
#define DIK_PAUSE 0xC5
#define DIK_HOME 0xC7
#define DIK_UP 0xC8
#define DIK_PRIOR 0xC9
#define DIK_LEFT 0xCB
#define DIK_RIGHT 0xCD
#define DIK_END 0xCF
#define DIK_DOWN 0xD0
#define DIK_NEXT 0xD1
#define DIK_INSERT 0xD2
#define DIK_DELETE 0xD3
#define DIK_LWIN 0xDB
#define DIK_RWIN 0xDC
#define DIK_APPS 0xDD
