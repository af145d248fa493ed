// Modal dialogs from dialog templates: DoModal runs the platform's dialog box with AfxDlgProc,
// which gives the dialog's messages to the dialog object and its message map.
#include <afxwin.h>

#include "AfxState.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)),
      m_nIDHelp(nIDTemplate),
      m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

INT_PTR CDialog::DoModal() {
    if (!m_lpszTemplateName) return -1;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    const INT_PTR result = ::DialogBoxParamA(AfxGetResourceHandle(), m_lpszTemplateName,
                                             parent ? parent->m_hWnd : nullptr, AfxDlgProc,
                                             reinterpret_cast<LPARAM>(this));
    // The dialog's window is gone; the object no longer stands for it.
    Detach();
    if (result == -1) TRACE("Warning: the dialog could not be made\n");
    return result;
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::EndDialog(int nResult) {
    ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange exchange(this, bSaveAndValidate);
    DoDataExchange(&exchange);
    return !exchange.m_bFailed;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        if (!dialog || !dialog->Attach(hWnd)) return TRUE;
        return dialog->OnInitDialog();
    }
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd) return FALSE;
    if (message == WM_NCDESTROY) {
        pWnd->Detach();
        return FALSE;
    }
    // Messages the map does not take go to the dialog's own handling (FALSE).
    const MSG msg{hWnd, message, wParam, lParam, 0, {}};
    const MSG*& current = dvafx::CurrentMessage();
    const MSG* previous = current;
    current = &msg;
    LRESULT result = 0;
    const BOOL handled = pWnd->OnWndMsg(message, wParam, lParam, &result);
    current = previous;
    if (!handled) return FALSE;
    return message == WM_COMMAND ? TRUE : static_cast<INT_PTR>(result);
}
