// The application framework's base: run-time classes, CObject, CString, files and archives, and
// the diagnostics (TRACE, ASSERT, ASSERT_VALID, AssertValid and Dump), which are active in debug
// builds (_DEBUG, set whenever NDEBUG is not).
#pragma once

#include <windows.h>

#include <tchar.h>

#include <cstdio>
#include <string>

#if !defined(NDEBUG) && !defined(_DEBUG)
#define _DEBUG 1
#endif

#define AFXAPI
#define AFX_CDECL
#define afx_msg

class CObject;
class CArchive;
class CDumpContext;

// ---- Run-time classes -------------------------------------------------------------------------

// What DECLARE_DYNAMIC and DECLARE_DYNCREATE give a class: its name, size, base and, for a
// dynamically creatable class, a function that makes one.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    CObject* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class; null when it is not dynamically creatable.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* pBaseClass) const;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)               \
  public:                                         \
    static const CRuntimeClass class##class_name; \
    const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
    DECLARE_DYNAMIC(class_name)       \
    static CObject* PASCAL CreateObject();

#define IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, pfnNew)                            \
    const CRuntimeClass class_name::class##class_name = {                                       \
        #class_name, sizeof(class class_name), 0xFFFF, pfnNew, RUNTIME_CLASS(base_class_name)}; \
    const CRuntimeClass* class_name::GetRuntimeClass() const {                                  \
        return RUNTIME_CLASS(class_name);                                                       \
    }

#define IMPLEMENT_DYNAMIC(class_name, base_class_name) \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class_name) \
    CObject* PASCAL class_name::CreateObject() {         \
        return new class_name;                           \
    }                                                    \
    IMPLEMENT_RUNTIMECLASS_(class_name, base_class_name, class_name::CreateObject)

// ---- CObject ----------------------------------------------------------------------------------

class CObject {
  public:
    virtual ~CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    virtual const CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* pClass) const;
    // Reads or writes the object's data; the base keeps none.
    virtual void Serialize(CArchive& ar);
    // Checks the object's invariants (debug builds; a failure ends the program).
    virtual void AssertValid() const;
    // Writes a description of the object (debug builds).
    virtual void Dump(CDumpContext& dc) const;

    static const CRuntimeClass classCObject;

  protected:
    CObject() = default;
};

// ---- CString ----------------------------------------------------------------------------------

// A text of narrow (UTF-8) characters.
class CString {
  public:
    CString() = default;
    CString(LPCTSTR text) : m_text(text ? text : "") {}  // NOLINT: converts as the original does
    CString(LPCTSTR text, int length) : m_text(text ? std::string(text, length) : "") {}
    CString(const std::string& text) : m_text(text) {}  // NOLINT

    operator LPCTSTR() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    TCHAR GetAt(int index) const { return m_text.at(static_cast<size_t>(index)); }

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    // Positions of a character or a text; -1 when absent.
    int Find(TCHAR ch, int start = 0) const;
    int Find(LPCTSTR text, int start = 0) const;
    int ReverseFind(TCHAR ch) const;
    int Replace(LPCTSTR from, LPCTSTR to);

    // The string of the program's resources (or the framework's own); FALSE when there is none.
    BOOL LoadString(UINT nID);
    void Format(LPCTSTR format, ...) __attribute__((format(printf, 2, 3)));

    CString& operator=(LPCTSTR text) {
        m_text = text ? text : "";
        return *this;
    }
    CString& operator+=(const CString& other) {
        m_text += other.m_text;
        return *this;
    }
    CString& operator+=(LPCTSTR text) {
        if (text) m_text += text;
        return *this;
    }
    CString& operator+=(TCHAR ch) {
        m_text += ch;
        return *this;
    }
    friend CString operator+(const CString& a, const CString& b) {
        return CString(a.m_text + b.m_text);
    }
    friend CString operator+(const CString& a, LPCTSTR b) { return a + CString(b); }
    friend CString operator+(LPCTSTR a, const CString& b) { return CString(a) + b; }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCTSTR b) { return a.m_text == (b ? b : ""); }
    friend bool operator!=(const CString& a, const CString& b) { return !(a == b); }
    friend bool operator!=(const CString& a, LPCTSTR b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_text < b.m_text; }

  private:
    std::string m_text;
};

// Field iSubString of a text whose fields are separated by chSep; FALSE when there are fewer.
BOOL AFXAPI AfxExtractSubString(CString& rString, LPCTSTR lpszFullString, int iSubString,
                                TCHAR chSep = '\n');

// ---- Files and archives -----------------------------------------------------------------------

// A file opened through the platform's file calls (Windows paths work).
class CFile : public CObject {
  public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyWrite = 0x0020,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeBinary = 0x8000,
    };

    CFile() = default;
    ~CFile() override;

    // FALSE when the file cannot be opened (or created).
    virtual BOOL Open(LPCTSTR lpszFileName, UINT nOpenFlags);
    // Bytes read: fewer at the end of the file.
    virtual UINT Read(void* lpBuf, UINT nCount);
    // FALSE when not every byte could be written.
    virtual BOOL Write(const void* lpBuf, UINT nCount);
    virtual void Close();
    CString GetFilePath() const { return m_strFileName; }
    BOOL IsOpen() const { return m_hFile != nullptr; }

    HANDLE m_hFile = nullptr;

  protected:
    CString m_strFileName;
};

// Reads or writes an object's data through a file. Reads past the end give fewer bytes.
class CArchive {
  public:
    enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2 };

    CArchive(CFile* pFile, UINT nMode);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    BOOL IsLoading() const { return (m_nMode & load) != 0; }
    BOOL IsStoring() const { return (m_nMode & load) == 0; }
    UINT Read(void* lpBuf, UINT nMax);
    void Write(const void* lpBuf, UINT nMax);
    void Flush() {}
    void Close();
    CFile* GetFile() const { return m_pFile; }
    // FALSE once a write has failed.
    BOOL IsGood() const { return m_bGood; }

    class CDocument* m_pDocument = nullptr;

  private:
    CFile* m_pFile;
    UINT m_nMode;
    BOOL m_bGood = TRUE;
};

// ---- Diagnostics ------------------------------------------------------------------------------

// Where Dump writes: standard error unless given another stream.
class CDumpContext {
  public:
    explicit CDumpContext(std::FILE* stream = nullptr) : m_stream(stream) {}
    CDumpContext& operator<<(LPCTSTR text);
    CDumpContext& operator<<(const CString& text) { return *this << static_cast<LPCTSTR>(text); }
    CDumpContext& operator<<(int value);
    CDumpContext& operator<<(UINT value);
    CDumpContext& operator<<(long value);
    CDumpContext& operator<<(const void* pointer);
    void Flush();

  private:
    std::FILE* Stream() const { return m_stream ? m_stream : stderr; }
    std::FILE* m_stream;
};

extern CDumpContext afxDump;

void AFX_CDECL AfxTrace(LPCTSTR lpszFormat, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void AFXAPI AfxAssertFailedLine(LPCSTR lpszFileName, int nLine);
void AFXAPI AfxAssertValidObject(const CObject* pOb, LPCSTR lpszFileName, int nLine);

#ifdef _DEBUG
#define TRACE ::AfxTrace
#define ASSERT(f) ((f) ? (void)0 : ::AfxAssertFailedLine(__FILE__, __LINE__))
#define VERIFY(f) ASSERT(f)
#define ASSERT_VALID(pOb) (::AfxAssertValidObject((pOb), __FILE__, __LINE__))
#else
#define TRACE(...) ((void)0)
#define ASSERT(f) ((void)0)
#define VERIFY(f) ((void)(f))
#define ASSERT_VALID(pOb) ((void)0)
#endif
#define TRACE0(text) TRACE("%s", text)
