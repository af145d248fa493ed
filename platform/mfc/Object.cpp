// Run-time classes, CObject, CString, files and archives, and the diagnostics.
#include <afx.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "AfxState.h"

// ---- Run-time classes -------------------------------------------------------------------------

CObject* CRuntimeClass::CreateObject() const {
    if (!m_pfnCreateObject) {
        TRACE("Error: %s is not dynamically creatable\n", m_lpszClassName);
        return nullptr;
    }
    return m_pfnCreateObject();
}

// Classes are compared by the address of their descriptor, starting with this one, so a class
// counts as derived from itself. A null argument gives FALSE, because the walk stops before
// comparing null.
BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* pBaseClass) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == pBaseClass) return TRUE;
    return FALSE;
}

const CRuntimeClass CObject::classCObject = {"CObject", sizeof(CObject), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const {
    return &classCObject;
}

BOOL CObject::IsKindOf(const CRuntimeClass* pClass) const {
    return GetRuntimeClass()->IsDerivedFrom(pClass);
}

void CObject::Serialize(CArchive&) {}

void CObject::AssertValid() const {}

void CObject::Dump(CDumpContext& dc) const {
    dc << "a " << GetRuntimeClass()->m_lpszClassName << " at " << static_cast<const void*>(this)
       << "\n";
}

// ---- CString ----------------------------------------------------------------------------------

namespace {

// A count or position held within the text.
size_t Clamp(int value, size_t size) {
    // The sign is tested before the cast, since -1 would turn into a huge size_t. With size 5, -1
    // gives 0 and 9 gives 5.
    return value < 0 ? 0 : std::min(static_cast<size_t>(value), size);
}

}  // namespace

CString CString::Left(int count) const {
    return CString(m_text.substr(0, Clamp(count, m_text.size())));
}

CString CString::Mid(int first) const {
    return CString(m_text.substr(Clamp(first, m_text.size())));
}

CString CString::Mid(int first, int count) const {
    const size_t start = Clamp(first, m_text.size());
    // The count is held to what remains after start, so the two cannot overrun together: Mid(4, 9)
    // of "abcdef" starts at 4, takes 2 and gives "ef".
    return CString(m_text.substr(start, Clamp(count, m_text.size() - start)));
}

CString CString::Right(int count) const {
    const size_t n = Clamp(count, m_text.size());
    return CString(m_text.substr(m_text.size() - n));
}

int CString::Find(TCHAR ch, int start) const {
    const size_t at = m_text.find(ch, Clamp(start, m_text.size()));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(LPCTSTR text, int start) const {
    if (!text) return -1;
    const size_t at = m_text.find(text, Clamp(start, m_text.size()));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(TCHAR ch) const {
    const size_t at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// The search goes on behind the inserted text, so a replacement containing the searched text does
// not loop: "&" to "&&" in "a&b" replaces at 1 and resumes at 3. An empty from is refused, as it
// would match everywhere.
int CString::Replace(LPCTSTR from, LPCTSTR to) {
    if (!from || !*from) return 0;
    const std::string with = to ? to : "";
    const size_t length = std::strlen(from);
    int count = 0;
    for (size_t at = m_text.find(from); at != std::string::npos;
         at = m_text.find(from, at + with.size())) {
        m_text.replace(at, length, with);
        ++count;
    }
    return count;
}

// Loaded into a local first, so a missing string leaves the old text as it was.
BOOL CString::LoadString(UINT nID) {
    std::string text;
    if (!dvafx::LoadAfxString(nID, &text)) return FALSE;
    m_text = std::move(text);
    return TRUE;
}

// The first pass measures, the second writes. The list is copied because a va_list cannot be read
// twice. The arguments must not point into this string, whose text is overwritten before the
// second pass reads them.
void CString::Format(LPCTSTR format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list copy;
    va_copy(copy, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0) {
        m_text.clear();
    } else {
        // One extra character for the terminator vsnprintf writes: "abc" needs 4, and the resize
        // trims it to 3.
        m_text.assign(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(m_text.data(), m_text.size(), format, arguments);
        m_text.resize(static_cast<size_t>(length));
    }
    va_end(arguments);
}

// With "a,b,c" and ',' index 1 skips to position 2, ends at 3 and gives "b"; index 3 runs out of
// separators and returns FALSE. An empty part still returns TRUE. The source must not be rString's
// own text, which is emptied first.
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString,
                                TCHAR chSep) {
    rString.Empty();
    if (!lpszFullString || iSubString < 0) return FALSE;
    const std::string full = lpszFullString;
    size_t start = 0;
    for (int i = 0; i < iSubString; ++i) {
        const size_t next = full.find(chSep, start);
        if (next == std::string::npos) return FALSE;
        start = next + 1;
    }
    const size_t end = full.find(chSep, start);
    rString =
        CString(full.substr(start, end == std::string::npos ? std::string::npos : end - start));
    return TRUE;
}

// ---- Files and archives -----------------------------------------------------------------------

CFile::~CFile() {
    Close();
}

// A file already open is closed even if the new one then fails to open. Without modeCreate the
// file must exist; modeNoTruncate counts just together with modeCreate, and then keeps an existing
// file's content.
BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags) {
    Close();
    if (!lpszFileName) return FALSE;
    const UINT access = nOpenFlags & 0x3;
    const DWORD desired = access == modeRead    ? GENERIC_READ
                          : access == modeWrite ? GENERIC_WRITE
                                                : GENERIC_READ | GENERIC_WRITE;
    DWORD disposition = OPEN_EXISTING;
    if (nOpenFlags & modeCreate)
        disposition = (nOpenFlags & modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    HANDLE file = CreateFileA(lpszFileName, desired, FILE_SHARE_READ, nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // Stored on success alone, because the other methods take a non-null m_hFile as open and
    // INVALID_HANDLE_VALUE is not null.
    if (file == INVALID_HANDLE_VALUE || !file) return FALSE;
    m_hFile = file;
    m_strFileName = lpszFileName;
    return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
    DWORD read = 0;
    if (!m_hFile || !lpBuf || nCount == 0) return 0;
    if (!ReadFile(m_hFile, lpBuf, nCount, &read, nullptr)) return 0;
    return read;
}

BOOL CFile::Write(const void* lpBuf, UINT nCount) {
    if (nCount == 0) return TRUE;
    DWORD written = 0;
    if (!m_hFile || !lpBuf) return FALSE;
    return WriteFile(m_hFile, lpBuf, nCount, &written, nullptr) && written == nCount;
}

void CFile::Close() {
    if (m_hFile) CloseHandle(m_hFile);
    // Cleared so that a second Close, such as the destructor's, does not close the handle again.
    m_hFile = nullptr;
}

CArchive::CArchive(CFile* pFile, UINT nMode) : m_pFile(pFile), m_nMode(nMode) {}

CArchive::~CArchive() {
    Close();
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
    if (!m_pFile || !IsLoading()) return 0;
    return m_pFile->Read(lpBuf, nMax);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
    // The failure sticks: a later good write does not set m_bGood back, so one check after the
    // last write is enough.
    if (!m_pFile || !IsStoring() || !m_pFile->Write(lpBuf, nMax)) m_bGood = FALSE;
}

void CArchive::Close() {
    // Lets go of the file without closing it; that stays with the CFile.
    m_pFile = nullptr;
}

// ---- Diagnostics ------------------------------------------------------------------------------

CDumpContext afxDump;

CDumpContext& CDumpContext::operator<<(LPCTSTR text) {
    std::fputs(text ? text : "(null)", Stream());
    return *this;
}

CDumpContext& CDumpContext::operator<<(int value) {
    std::fprintf(Stream(), "%d", value);
    return *this;
}

CDumpContext& CDumpContext::operator<<(UINT value) {
    std::fprintf(Stream(), "%u", value);
    return *this;
}

CDumpContext& CDumpContext::operator<<(long value) {
    std::fprintf(Stream(), "%ld", value);
    return *this;
}

CDumpContext& CDumpContext::operator<<(const void* pointer) {
    std::fprintf(Stream(), "$%p", pointer);
    return *this;
}

void CDumpContext::Flush() {
    std::fflush(Stream());
}

void AFX_CDECL AfxTrace(LPCTSTR lpszFormat, ...) {
    va_list arguments;
    va_start(arguments, lpszFormat);
    std::vfprintf(stderr, lpszFormat, arguments);
    va_end(arguments);
}

void AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine) {
    std::fprintf(stderr, "Assertion failed: %s, line %d\n", lpszFileName, nLine);
    // abort need not flush streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine) {
    if (!pOb) {
        std::fprintf(stderr, "ASSERT_VALID of a null object\n");
        AfxAssertFailedLine(lpszFileName, nLine);
    }
    pOb->AssertValid();
}
