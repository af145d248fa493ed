// Documents: their title and file, their views, opening and saving through Serialize, and
// closing with their frames.
#include <afxwin.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "AfxState.h"

// Ties a document to its views and its file. Views are listed in m_viewList and point back through
// m_pDocument; AddView and RemoveView change both sides together. Commands to save end in DoSave,
// which settles the name and calls OnSaveDocument, and closing asks SaveModified before
// OnCloseDocument takes the frames down. With m_bAutoDelete set, the document deletes itself when
// it is closed, which losing its last view also brings about, so callers must not use it after
// such a call.
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
ON_COMMAND(ID_FILE_SAVE, OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

void ReportFailure(UINT nIDPrompt, LPCTSTR path) {
    CString prompt;
    AfxFormatString1(prompt, nIDPrompt, path);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION);
}

}  // namespace

CDocument::~CDocument() {
    // Views may outlive the document, so their pointers to it are cleared rather than left
    // dangling.
    for (CView* view : m_viewList) view->m_pDocument = nullptr;
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(LPCTSTR lpszTitle) {
    m_strTitle = lpszTitle;
    UpdateFrameCounts();
}

void CDocument::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
    const std::string full = dvafx::FullPath(lpszPathName);
    m_strPathName = CString(full);
    m_bEmbedded = FALSE;
    const size_t slash = full.find_last_of('/');
    // The title is the part after the last slash: "/home/docs/plan.txt" gives "plan.txt". A path
    // without a slash is used whole.
    SetTitle(CString(slash == std::string::npos ? full : full.substr(slash + 1)));
    if (bAddToMRU && AfxGetApp()) AfxGetApp()->AddToRecentFileList(m_strPathName);
}

void CDocument::AddView(CView* pView) {
    // A view listed twice would be updated twice and leave an entry behind when removed.
    if (!pView || std::find(m_viewList.begin(), m_viewList.end(), pView) != m_viewList.end())
        return;
    m_viewList.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    const auto found = std::find(m_viewList.begin(), m_viewList.end(), pView);
    if (found == m_viewList.end()) return;
    m_viewList.erase(found);
    // Cleared before the document may close. OnCloseDocument can delete this object, so nothing
    // may follow it in this method.
    pView->m_pDocument = nullptr;
    // A document goes with its last view.
    if (m_bAutoDelete && m_viewList.empty()) OnCloseDocument();
}

POSITION CDocument::GetFirstViewPosition() const {
    return dvafx::FirstPosition(m_viewList.size());
}

CView* CDocument::GetNextView(POSITION& rPosition) const {
    return dvafx::NextAt(m_viewList, rPosition);
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // A copy is walked because OnUpdate may add or remove views, which would upset a loop over the
    // list itself.
    const std::vector<CView*> views = m_viewList;
    for (CView* view : views)
        if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
}

void CDocument::UpdateFrameCounts() {
    // A frame that holds several views of the document is collected once and so has its title set
    // once.
    std::vector<CFrameWnd*> frames;
    for (CView* view : m_viewList)
        if (CFrameWnd* frame = view->GetParentFrame();
            frame && std::find(frames.begin(), frames.end(), frame) == frames.end())
            frames.push_back(frame);
    for (CFrameWnd* frame : frames) frame->OnUpdateFrameTitle(TRUE);
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    m_strPathName.Empty();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnOpenDocument(LPCTSTR lpszPathName) {
    CFile file;
    // The file is opened before anything is thrown away, so a failed open leaves the contents and
    // the modified flag as they were.
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite)) {
        ReportFailure(AFX_IDP_FAILED_TO_OPEN_DOC, lpszPathName);
        return FALSE;
    }
    DeleteContents();
    SetModifiedFlag(TRUE);  // changed while it is read
    {
        // The inner block ends the archive's life before the file it reads from is closed.
        CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete);
        archive.m_pDocument = this;
        Serialize(archive);
    }
    file.Close();
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCTSTR lpszPathName) {
    // A new file beside the target, renamed over it once it is whole.
    char resolved[4096];
    if (!lpszPathName || DvResolvePath(lpszPathName, resolved, sizeof resolved) == 0) {
        ReportFailure(AFX_IDP_FAILED_TO_SAVE_DOC, lpszPathName ? lpszPathName : "");
        return FALSE;
    }
    const std::string target = resolved;
    // mkstemp replaces the six X with characters that make the name unique. Being in the target's
    // own directory keeps the rename within one file system, where it replaces the target in a
    // single step.
    std::string temporary = target + ".XXXXXX";
    const int descriptor = mkstemp(temporary.data());
    bool saved = descriptor >= 0;
    if (saved) {
        // The new file keeps the permissions of the one it replaces (else the usual ones).
        struct stat old {};
        // The mask can be read only by setting it, so it is set to 0 and put back at once. With a
        // mask of 022 a file that did not exist before gets 0666 & ~022 = 0644, instead of the
        // owner-only access mkstemp gives.
        const mode_t mask = umask(0);
        umask(mask);
        fchmod(descriptor,
               stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~mask));
        close(descriptor);
        CFile file;
        saved = file.Open(temporary.c_str(), CFile::modeCreate | CFile::modeWrite);
        if (saved) {
            CArchive archive(&file, CArchive::store | CArchive::bNoFlushOnDelete);
            archive.m_pDocument = this;
            Serialize(archive);
            // The archive is told not to flush when it is destroyed, so the rest of the buffer is
            // written here, before IsGood is asked, and an error in that last write counts too.
            archive.Flush();
            saved = archive.IsGood();
        }
        file.Close();
        // The rename is reached only when the writing went well. In the other cases the temporary
        // file is removed and the old target keeps its contents.
        saved = saved && std::rename(temporary.c_str(), target.c_str()) == 0;
        if (!saved) std::remove(temporary.c_str());
    }
    if (!saved) {
        ReportFailure(AFX_IDP_FAILED_TO_SAVE_DOC, lpszPathName);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument() {
    // The frames go first; the document must not be deleted by its last view meanwhile.
    const BOOL autoDelete = m_bAutoDelete;
    m_bAutoDelete = FALSE;
    // Each turn takes at least the front view off the list, through its frame, its window or the
    // RemoveView below, so the loop comes to an end. The front is read afresh because destroying a
    // frame may remove several views.
    while (!m_viewList.empty()) {
        CView* view = m_viewList.front();
        CFrameWnd* frame = view->GetParentFrame();
        if (frame) {
            PreCloseFrame(frame);
            frame->DestroyWindow();
        } else if (view->m_hWnd) {
            view->DestroyWindow();
        }
        // A view that is still listed (it had no window left) is dropped.
        if (!m_viewList.empty() && m_viewList.front() == view) RemoveView(view);
    }
    m_bAutoDelete = autoDelete;
    DeleteContents();
    // The flag was put back above to the value it had on entry. Nothing may touch the object after
    // this line.
    if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd*) {
    return SaveModified();
}

BOOL CDocument::SaveModified() {
    // TRUE means the caller may go on and discard the contents, either because they are saved or
    // because the user chose not to. FALSE comes from Cancel or from a save that failed or was
    // itself cancelled.
    if (!IsModified()) return TRUE;
    CString prompt;
    AfxFormatString1(prompt, AFX_IDP_ASK_TO_SAVE,
                     m_strPathName.IsEmpty() ? m_strTitle : m_strPathName);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDCANCEL:
            return FALSE;
        case IDYES:
            return DoFileSave();
        default:
            return TRUE;
    }
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

// With an empty name the user is asked for one, starting from the current path. bReplace makes the
// saved file the document's own; without it the file is a copy and the path and title stay.
BOOL CDocument::DoSave(LPCTSTR lpszPathName, BOOL bReplace) {
    CString name = lpszPathName;
    if (name.IsEmpty()) {
        name = m_strPathName;
        // A document never saved is offered its title plus the template's extension: "Untitled"
        // and ".txt" give "Untitled.txt".
        if (bReplace && name.IsEmpty()) {
            name = m_strTitle;
            CString extension;
            if (m_pDocTemplate && m_pDocTemplate->GetDocString(extension, CDocTemplate::filterExt))
                name += extension;
        }
        if (!AfxGetApp() || !AfxGetApp()->DoPromptFileName(
                                name, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE, m_pDocTemplate))
            return FALSE;
    }
    if (!OnSaveDocument(name)) return FALSE;
    // The new path is adopted only after the save succeeded, so a failure leaves the document tied
    // to its former file.
    if (bReplace) SetPathName(name);
    return TRUE;
}

BOOL CDocument::DoFileSave() {
    // A null path makes DoSave ask for a name, so the first save of a new document works like Save
    // As.
    return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCTSTR>(m_strPathName));
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    DoSave(nullptr);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    // The document's own handlers come before those of its template, which sees only what the
    // document did not take.
    if (CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::AssertValid() const {
    CCmdTarget::AssertValid();
    // The view is marked as possibly unused because ASSERT may expand to nothing, which would
    // leave the loop body empty.
    for ([[maybe_unused]] const CView* view : m_viewList) {
        ASSERT(view);
        ASSERT(view->m_pDocument == this);
    }
}

void CDocument::Dump(CDumpContext& dc) const {
    CCmdTarget::Dump(dc);
    dc << "m_strTitle = " << m_strTitle << "\n";
    dc << "m_strPathName = " << m_strPathName << "\n";
    dc << "m_bModified = " << m_bModified << "\n";
    dc << "views: " << static_cast<int>(m_viewList.size()) << "\n";
}
