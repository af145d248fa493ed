// Document templates: the document, frame and view classes of a kind of document with its
// strings, and the making of new and opened documents.
#include <afxwin.h>

#include "AfxState.h"

// Makes a document, its frame and its view from runtime classes and keeps track of the documents
// made. OpenDocumentFile drives the work: it gets a document, gets a frame for it, lets the
// document start empty or read a file, and then has the frame do its first update. CDocTemplate
// walks its documents through GetFirstDocPosition and GetNextDoc, which CSingleDocTemplate answers
// from m_pOnlyDoc. A document points back through m_pDocTemplate, and its destructor calls
// RemoveDocument to undo both links.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                           const CRuntimeClass* pFrameClass, const CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource),
      m_pDocClass(pDocClass),
      m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() = default;

BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
    return AfxExtractSubString(rString, m_strDocStrings, static_cast<int>(index));
}

void CDocTemplate::LoadTemplate() {
    // Strings already loaded are kept, so repeated calls do no further work.
    if (m_strDocStrings.IsEmpty() && !m_strDocStrings.LoadString(m_nIDResource))
        TRACE("Warning: no document strings for template %u\n", m_nIDResource);
}

CDocument* CDocTemplate::CreateNewDocument() {
    auto* document = dvafx::CreateObjectOf<CDocument>(m_pDocClass, RUNTIME_CLASS(CDocument));
    if (!document) return nullptr;
    AddDocument(document);
    return document;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    // The frame is given the view class and document through this context, which lives on the
    // stack and is valid only during LoadFrame.
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    auto* frame = dvafx::CreateObjectOf<CFrameWnd>(m_pFrameClass, RUNTIME_CLASS(CFrameWnd));
    if (!frame) return nullptr;
    // A frame that cannot be made has deleted itself.
    if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
        TRACE("Warning: the template could not create a frame\n");
        return nullptr;
    }
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    pDoc->m_pDocTemplate = nullptr;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // The documents are gathered before any is closed, since a closing document may delete itself
    // and leave the template's list in the middle of the walk.
    std::vector<CDocument*> documents;
    for (POSITION position = GetFirstDocPosition(); position;)
        documents.push_back(GetNextDoc(position));
    for (CDocument* document : documents) document->OnCloseDocument();
}

BOOL CDocTemplate::SaveAllModified() {
    // Stops at the first document that refuses, so later ones are not asked; those already saved
    // stay saved.
    for (POSITION position = GetFirstDocPosition(); position;)
        if (!GetNextDoc(position)->SaveModified()) return FALSE;
    return TRUE;
}

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, const CRuntimeClass* pDocClass,
                                       const CRuntimeClass* pFrameClass,
                                       const CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
    CDocTemplate::AddDocument(pDoc);
    m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
    CDocTemplate::RemoveDocument(pDoc);
    // The comparison keeps a document that is no longer the current one from clearing the link to
    // its successor.
    if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

POSITION CSingleDocTemplate::GetFirstDocPosition() const {
    // The position is a mere token: 1 means there is a document to fetch. GetNextDoc sets it to
    // null, so a walk makes one turn at most.
    return m_pOnlyDoc ? reinterpret_cast<POSITION>(uintptr_t{1}) : nullptr;
}

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
    rPos = nullptr;
    return m_pOnlyDoc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString title;
    // A template without a document name, or with an empty one, falls back on the general untitled
    // string.
    if (!GetDocString(title, docName) || title.IsEmpty()) title.LoadString(AFX_IDS_UNTITLED);
    pDocument->SetTitle(title);
}

// Returns the document, or null when the user cancels, something cannot be made or the file is not
// read. A document and frame made by this call are undone on failure, while a reused document
// stays.
CDocument* CSingleDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* document = m_pOnlyDoc;
    CFrameWnd* frame = nullptr;
    bool created = false;
    if (document) {
        // The one document is reused, once the user has had the chance to save it.
        if (!document->SaveModified()) return nullptr;
        CWnd* main = AfxGetMainWnd();
        // The existing main window serves a reused document only if it is a frame; otherwise frame
        // stays null and a new one is made below.
        if (main && main->IsKindOf(RUNTIME_CLASS(CFrameWnd))) frame = static_cast<CFrameWnd*>(main);
    } else {
        document = CreateNewDocument();
        created = true;
    }
    if (!document) {
        AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
        return nullptr;
    }
    if (!frame) {
        // The document must outlive a frame that fails (and takes its view with it).
        const BOOL autoDelete = document->m_bAutoDelete;
        // RemoveView closes a document that loses its last view while this flag is set. Clearing
        // it keeps the pointer valid for the lines below if the frame fails.
        document->m_bAutoDelete = FALSE;
        frame = CreateNewFrame(document, nullptr);
        document->m_bAutoDelete = autoDelete;
        if (!frame) {
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            if (created) delete document;
            return nullptr;
        }
    }
    if (!lpszPathName) {
        SetDefaultTitle(document);
        if (!bMakeVisible) document->m_bEmbedded = TRUE;
        if (!document->OnNewDocument()) {
            TRACE("CDocument::OnNewDocument returned FALSE\n");
            // The document is not deleted here: its view goes with the frame, and losing the last
            // view closes a document that deletes itself.
            if (created) frame->DestroyWindow();
            return nullptr;
        }
    } else {
        const BOOL wasModified = document->IsModified();
        // Cleared so that the flag can serve as a signal: CDocument::OnOpenDocument sets it once
        // the old contents are gone. If it is still clear after a failure, the contents are
        // untouched and the earlier value is put back.
        document->SetModifiedFlag(FALSE);
        if (!document->OnOpenDocument(lpszPathName)) {
            TRACE("CDocument::OnOpenDocument returned FALSE\n");
            if (created) {
                frame->DestroyWindow();
            } else if (!document->IsModified()) {
                document->SetModifiedFlag(wasModified);
            } else {
                // The document was emptied while it failed to read: it starts anew.
                SetDefaultTitle(document);
                document->OnNewDocument();
            }
            return nullptr;
        }
        // Done only after a successful read, so a failed open leaves the path, title and recent
        // file list alone.
        document->SetPathName(lpszPathName);
    }
    CWinApp* app = AfxGetApp();
    // Set before the first update of the frame, and only if the application has no main window
    // yet.
    if (created && app && !app->m_pMainWnd) app->m_pMainWnd = frame;
    InitialUpdateFrame(frame, document, bMakeVisible);
    return document;
}
