// Resources of Dravik_MFC (Korean, 0x0412), registered for the program's module before WinMain.
#include <afxres.h>
#include <dravik_resources.h>

#include "resource.h"

namespace {

// Icon 128 at 32 x 32 and 16 x 16: a window with a "D" in it.
// clang-format off
const DvIconImage kIcon32 = {32, 32, {
    "................................",
    "................................",
    "..0000000000000000000000000000..",
    "..0444444444444444444444444440..",
    "..04fff44444444444444444449990..",
    "..04fff44444444444444444449990..",
    "..0444444444444444444444444440..",
    "..0000000000000000000000000000..",
    "..0ffffffffffffffffffffffffff0..",
    "..0ffffffffffffffffffffffffff0..",
    "..0ffff222222222fffffffffffff0..",
    "..0ffff2222222222ffffffffffff0..",
    "..0ffff22222222222fffffffffff0..",
    "..0ffff2222ffff2222ffffffffff0..",
    "..0ffff2222fffff2222fffffffff0..",
    "..0ffff2222ffffff2222ffffffff0..",
    "..0ffff2222ffffff2222ffffffff0..",
    "..0ffff2222ffffff2222ffffffff0..",
    "..0ffff2222ffffff2222ffffffff0..",
    "..0ffff2222fffff2222fffffffff0..",
    "..0ffff2222ffff2222ffffffffff0..",
    "..0ffff22222222222fffffffffff0..",
    "..0ffff2222222222ffffffffffff0..",
    "..0ffff222222222fffffffffffff0..",
    "..0ffffffffffffffffffffffffff0..",
    "..0888888888888888888888888880..",
    "..0877777777777777777777777780..",
    "..0888888888888888888888888880..",
    "..0000000000000000000000000000..",
    "................................",
    "................................",
    "................................",
}};

// Drawn anew for 16 x 16, not scaled down: the title bar shrinks from four rows to one and the
// status strip from three rows to one, which leaves room for a readable letter. Each string is one
// row and each character one pixel, so an edit must keep 16 strings of 16 characters.
const DvIconImage kIcon16 = {16, 16, {
    "................",
    "0000000000000000",
    "0444444444449990",
    "0000000000000000",
    "0ffffffffffffff0",
    "0ff222222ffffff0",
    "0ff2222222fffff0",
    "0ff22ff222fffff0",
    "0ff22fff22fffff0",
    "0ff22ff222fffff0",
    "0ff2222222fffff0",
    "0ff222222ffffff0",
    "0ffffffffffffff0",
    "0888888888888880",
    "0000000000000000",
    "................",
}};

// The images of toolbar 128's buttons, 16 x 15 pixels each on the button face (7): new, open,
// save, cut, copy, paste, print and about. Bitmap 128 holds them side by side.
const char* const kButtonImages[8][15] = {
    // New
    {
        "7777777777777777",
        "7700000000777777",
        "770ffffff0f07777",
        "770ffffff0ff0777",
        "770ffffff0000077",
        "770ffffffffff077",
        "770ffffffffff077",
        "770ffffffffff077",
        "770ffffffffff077",
        "770ffffffffff077",
        "770ffffffffff077",
        "770ffffffffff077",
        "770ffffffffff077",
        "7700000000000077",
        "7777777777777777",
    },
    // Open
    {
        "7777777777777777",
        "7777777777777777",
        "7777777777000777",
        "7000007777770707",
        "0bbbbb0777777007",
        "0bbbbb0000000777",
        "0bbbbbbbbbbbb077",
        "0bbbb00000000000",
        "0bbb033333333330",
        "0bb0333333333077",
        "0b03333333330777",
        "0033333333307777",
        "0000000000000777",
        "7777777777777777",
        "7777777777777777",
    },
    // Save
    {
        "7777777777777777",
        "7000000000000077",
        "7044000000004077",
        "7044000000004077",
        "7044000000004077",
        "7044000000004077",
        "7044444444444077",
        "7044444444444077",
        "7044000000044077",
        "7044000007044077",
        "7044000007044077",
        "7044000007044077",
        "7704000000044077",
        "7770000000000077",
        "7777777777777777",
    },
    // Cut
    {
        "7777777777777777",
        "7777077777077777",
        "7777077777077777",
        "7777077777077777",
        "7777707770777777",
        "7777707770777777",
        "7777770707777777",
        "7777777077777777",
        "7777770707777777",
        "7774440777444777",
        "7747774747774777",
        "7747774747774777",
        "7747774777747777",
        "7774447777444777",
        "7777777777777777",
    },
    // Copy
    {
        "7777777777777777",
        "0000000777777777",
        "0fffff0777777777",
        "0f000f0777777777",
        "0fffff0000000007",
        "0f000f0fffffff07",
        "0fffff0f00000f07",
        "0f000f0fffffff07",
        "0fffff0f00000f07",
        "0000000fffffff07",
        "7777770f00000f07",
        "7777770fffffff07",
        "7777770000000007",
        "7777777777777777",
        "7777777777777777",
    },
    // Paste
    {
        "7777777777777777",
        "7777000007777777",
        "7000bbbbb0007777",
        "0330b000b0330777",
        "0333333333330777",
        "0333300000000077",
        "033330fffffff077",
        "033330f00000f077",
        "033330fffffff077",
        "033330f00000f077",
        "033330fffffff077",
        "033330f00000f077",
        "000000fffffff077",
        "7777700000000077",
        "7777777777777777",
    },
    // Print
    {
        "7777777777777777",
        "7777000000000777",
        "77770ffffff0f077",
        "777700000000ff07",
        "7777777777777777",
        "7000000000000007",
        "0777777777777770",
        "0777777777a77770",
        "0888888888888880",
        "0777777777777770",
        "7000000000000007",
        "7770ffffffff0777",
        "7770000000000777",
        "7777777777777777",
        "7777777777777777",
    },
    // About
    {
        "7777777777777777",
        "7777700000777777",
        "7777044444077777",
        "7770440004407777",
        "7770440004407777",
        "7777777044077777",
        "7777770440777777",
        "7777704407777777",
        "7777704407777777",
        "7777777777777777",
        "7777704407777777",
        "7777704407777777",
        "7777777777777777",
        "7777777777777777",
        "7777777777777777",
    },
};
// clang-format on

DvBitmapResource ToolbarBitmap() {
    // The strip is 128 pixels wide because eight images of 16 pixels stand side by side, and 15
    // high like each image. Adding a button image means raising this width by 16 and the first
    // bound of kButtonImages by one. The rows start empty and are filled below.
    DvBitmapResource bitmap{IDR_MAINFRAME, 128, 15, {}};
    // The images are stored one after another, but a bitmap needs whole rows across all of them,
    // so the outer loop goes over rows and the inner one over images.
    for (int row = 0; row < 15; ++row) {
        std::string line;
        // Image n fills columns 16n to 16n + 15: New (0) takes 0 to 15, Open (1) takes 16 to 31
        // and About (7) takes 112 to 127. In row 1 the strip therefore begins with New's
        // "7700000000777777", followed by Open's sixteen 7s. A string of another length would
        // shift every image to its right.
        for (const auto& image : kButtonImages) line += image[row];
        bitmap.rows.push_back(line);
    }
    return bitmap;
}

// Gathers the program's resources into one set. The framework finds most of them through a single
// id: the document template is built with IDR_MAINFRAME and uses it for its string, menu,
// accelerators and icon, and the main frame loads its toolbar by the same number. Sharing the id
// is possible because each resource type has its own numbering, but changing it for one type alone
// would break that link.
DvResourceSet Resources() {
    // A command's string has the same id as the command, which is how the framework finds it. The
    // part before the newline is the prompt in the status bar, and the part after it is the tip
    // shown over a toolbar button. Strings without a newline, such as those for the system menu,
    // give a prompt only.
    DvResourceSet set;
    // The document template's string: window title, no document name, new-file name "Tolvan",
    // no filter name or extension, file type id and file type name.
    set.strings = {
        {IDR_MAINFRAME, "Dravik_MFC\n\nTolvan\n\n\nDravikMFC.Document\nTolvan Document"},
        {AFX_IDS_APP_TITLE, "Dravik_MFC"},
        {AFX_IDS_IDLEMESSAGE, "준비"},
        {ID_FILE_NEW, "새 문서를 작성합니다\n새 파일"},
        {ID_FILE_OPEN, "기존 문서를 엽니다\n열기"},
        {ID_FILE_CLOSE, "현재 열린 문서를 닫습니다\n닫기"},
        {ID_FILE_SAVE, "현재 열린 문서를 저장합니다\n저장"},
        {ID_FILE_SAVE_AS, "현재 열린 문서를 다른 이름으로 저장합니다\n다른 이름으로 저장"},
        {ID_EDIT_CLEAR, "선택 부분을 지웁니다\n지우기"},
        {ID_EDIT_CLEAR_ALL, "모든 것을 지웁니다\n모두 지우기"},
        {ID_EDIT_COPY, "선택 부분을 복사하여 클립보드에 넣습니다\n복사"},
        {ID_EDIT_CUT, "선택 부분을 잘라내어 클립보드에 넣습니다\n잘라내기"},
        {ID_EDIT_FIND, "지정한 문자열을 찾습니다\n찾기"},
        {ID_EDIT_PASTE, "클립보드의 내용을 붙여 넣습니다\n붙여넣기"},
        {ID_EDIT_REPEAT, "마지막으로 실행한 동작을 반복합니다\n반복"},
        {ID_EDIT_REPLACE, "지정한 문자열을 다른 문자열로 바꿉니다\n바꾸기"},
        {ID_EDIT_SELECT_ALL, "문서 전체를 선택합니다\n전체 선택"},
        {ID_EDIT_UNDO, "마지막으로 한 동작을 취소합니다\n실행 취소"},
        {ID_EDIT_REDO, "이전에 취소한 동작을 다시 수행합니다\n다시 실행"},
        {ID_WINDOW_SPLIT, "현재 열린 창을 나눕니다\n나누기"},
        {ID_APP_ABOUT, "프로그램 정보와 버전 정보, 저작권 정보를 표시합니다\n정보"},
        {ID_APP_EXIT, "응용 프로그램을 종료하기 위해 문서를 저장할 것인지 묻습니다\n종료"},
        {ID_NEXT_PANE, "다음 창으로 전환합니다\n다음 창"},
        {ID_PREV_PANE, "이전 창으로 전환합니다\n이전 창"},
        {ID_INDICATOR_EXT, "EXT"},
        {ID_INDICATOR_CAPS, "CAP"},
        {ID_INDICATOR_NUM, "NUM"},
        {ID_INDICATOR_SCRL, "SCRL"},
        {ID_INDICATOR_OVR, "OVR"},
        {ID_INDICATOR_REC, "REC"},
        {ID_VIEW_TOOLBAR, "도구 모음을 보이거나 감춥니다\n도구 모음 전환"},
        {ID_VIEW_STATUS_BAR, "상태 표시줄을 표시하거나 감춥니다\n상태 표시줄 전환"},
        {AFX_IDS_SCSIZE, "창의 크기를 변경합니다"},
        {AFX_IDS_SCMOVE, "창의 위치를 변경합니다"},
        {AFX_IDS_SCMINIMIZE, "창을 아이콘으로 줄여서 표시합니다"},
        {AFX_IDS_SCMAXIMIZE, "창을 최대 크기로 확장합니다"},
        {AFX_IDS_SCNEXTWINDOW, "다음 문서 창으로 전환합니다"},
        {AFX_IDS_SCPREVWINDOW, "이전 문서 창으로 전환합니다"},
        {AFX_IDS_SCCLOSE, "현재 열린 창을 닫고 문서를 저장할 것인지를 묻습니다"},
        {AFX_IDS_SCRESTORE, "창을 원래 크기로 복원합니다"},
        {AFX_IDS_SCTASKLIST, "작업 목록을 활성화합니다"},
    };
    // Adds sixteen strings, one for each id the framework sets aside for recent files; the loop
    // relies on these ids being consecutive. InitInstance asks for a list of 4, so the first four
    // are the ones in use. This has to follow the assignment above, which replaces the whole list
    // and would discard entries added earlier.
    for (UINT id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE16; ++id)
        set.strings.push_back({id, "이 문서를 엽니다"});

    // The text after a tab only shows a shortcut; the key itself works through the accelerator
    // table below, so the two must be changed together. That table also has older key pairs for
    // the same commands, for example Alt+Backspace beside Ctrl+Z for undo. The greyed recent-file
    // entry holds a place: the framework finds it by ID_FILE_MRU_FILE1 and puts the real file
    // names there once the list has some. Separators carry the id 0 because they send no command.
    set.menus = {
        {IDR_MAINFRAME,
         {
             {"파일(&F)",
              {
                  {"새 파일(&N)\tCtrl+N", ID_FILE_NEW},
                  {"열기(&O)...\tCtrl+O", ID_FILE_OPEN},
                  {"저장(&S)\tCtrl+S", ID_FILE_SAVE},
                  {"다른 이름으로 저장(&A)...", ID_FILE_SAVE_AS},
                  {"", 0, MF_SEPARATOR},
                  {"최근 파일", ID_FILE_MRU_FILE1, MF_GRAYED},
                  {"", 0, MF_SEPARATOR},
                  {"종료(&X)", ID_APP_EXIT},
              }},
             {"편집(&E)",
              {
                  {"취소(&U)\tCtrl+Z", ID_EDIT_UNDO},
                  {"", 0, MF_SEPARATOR},
                  {"잘라내기(&T)\tCtrl+X", ID_EDIT_CUT},
                  {"복사(&C)\tCtrl+C", ID_EDIT_COPY},
                  {"붙여넣기(&P)\tCtrl+V", ID_EDIT_PASTE},
              }},
             {"보기(&V)",
              {
                  {"도구 모음(&T)", ID_VIEW_TOOLBAR},
                  {"상태 표시줄(&S)", ID_VIEW_STATUS_BAR},
              }},
             {"도움말(&H)", {{"Dravik_MFC 정보(&A)...", ID_APP_ABOUT}}},
         }},
    };

    // clang-format off
    set.accelerators = {
        {IDR_MAINFRAME,
         {
             {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
             {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
             {FVIRTKEY | FCONTROL, 'S', ID_FILE_SAVE},
             {FVIRTKEY | FCONTROL, 'Z', ID_EDIT_UNDO},
             {FVIRTKEY | FCONTROL, 'X', ID_EDIT_CUT},
             {FVIRTKEY | FCONTROL, 'C', ID_EDIT_COPY},
             {FVIRTKEY | FCONTROL, 'V', ID_EDIT_PASTE},
             {FVIRTKEY | FALT, VK_BACK, ID_EDIT_UNDO},
             {FVIRTKEY | FSHIFT, VK_DELETE, ID_EDIT_CUT},
             {FVIRTKEY | FCONTROL, VK_INSERT, ID_EDIT_COPY},
             {FVIRTKEY | FSHIFT, VK_INSERT, ID_EDIT_PASTE},
             {FVIRTKEY, VK_F6, ID_NEXT_PANE},
             {FVIRTKEY | FSHIFT, VK_F6, ID_PREV_PANE},
         }},
    };
    // clang-format on

    set.toolbars = {
        {IDR_MAINFRAME,
         16,
         15,
         {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY,
          ID_EDIT_PASTE, ID_SEPARATOR, ID_FILE_PRINT, ID_SEPARATOR, ID_APP_ABOUT}},
    };
    // Must have the same id as the toolbar above, since LoadToolBar reads the button list and then
    // the bitmap under one number. Buttons take images from left to right and separators take
    // none: of the 11 entries 3 are separators, which leaves 8 buttons for the 8 images. Print,
    // the ninth entry, thus gets image 6. Inserting or moving a button calls for the same change
    // in kButtonImages.
    set.bitmaps = {ToolbarBitmap()};
    // Used by the frame window and, through the icon control of the dialog below, by the About
    // box.
    set.icons = {{IDR_MAINFRAME, {kIcon32, kIcon16}}};

    // CAboutDlg opens this template by its id. The position 0, 0 is not a screen corner here: the
    // framework centres a dialog whose template leaves it at zero. The OK button needs no handler
    // in CAboutDlg, because CDialog closes itself on IDOK. Sizes are in dialog units and so follow
    // the font named here; another font or point size changes the whole box.
    set.dialogs = {
        {IDD_ABOUTBOX,
         "Dravik_MFC 정보",
         WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
         0,
         0,
         235,
         55,
         "굴림",
         9,
         {
             {"STATIC", "", IDC_STATIC, SS_ICON, 11, 17, 20, 20, IDR_MAINFRAME},
             {"STATIC", "Dravik_MFC 버전 1.0", IDC_STATIC, SS_NOPREFIX | WS_GROUP, 40, 10, 119, 8,
              0},
             {"STATIC", "Dravik 엔진의 MFC 예제 프로그램", IDC_STATIC, WS_GROUP, 40, 25, 119, 8, 0},
             {"BUTTON", "확인", IDOK, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 178, 7, 50, 14, 0},
         }},
    };

    // The version stands here four times, as two groups of numbers and as the FileVersion and
    // ProductVersion texts, and again in the About box text. Nothing derives one from another, so
    // a new version has to be entered in each place.
    set.versions = {
        {VS_VERSION_INFO,
         {1, 0, 0, 1},
         {1, 0, 0, 1},
         VOS__WINDOWS32,
         VFT_APP,
         0x0412,
         1200,
         {
             {"CompanyName", ""},
             {"FileDescription", "Dravik_MFC MFC 응용 프로그램"},
             {"FileVersion", "1, 0, 0, 1"},
             {"InternalName", "Dravik_MFC"},
             {"LegalCopyright", "Dravik 엔진 예제 프로그램"},
             {"LegalTrademarks", ""},
             {"OriginalFilename", "Dravik_MFC.EXE"},
             {"ProductName", "Dravik_MFC 응용 프로그램"},
             {"ProductVersion", "1, 0, 0, 1"},
         }},
    };
    return set;
}

// Runs during static initialization, so the set is registered before the framework starts to look
// for strings, menus or the toolbar. theApp is built in the same phase by another unit, in no
// fixed order relative to this one, so Resources must not depend on it. The icons and button
// images have to stay defined above this line.
[[maybe_unused]] const bool registered = DvRegisterResources(DvProgramInstance(), Resources());

}  // namespace
