// The recent-file list of the application's File menu.
#pragma once

#include "afxwin.h"

#include <vector>

// Shown names of the recent files are shortened to about this many characters.
#define AFX_ABBREV_FILENAME_LEN 30

class CRecentFileList {
  public:
    // nSize entries, kept in the settings section lpszSection as lpszEntryFormat ("File%d",
    // counted from 1); the menu items take the commands from ID_FILE_MRU_FILE1 + nStart.
    CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                    int nMaxDispLen = AFX_ABBREV_FILENAME_LEN);
    virtual ~CRecentFileList() = default;

    int GetSize() const { return static_cast<int>(m_arrNames.size()); }
    CString& operator[](int nIndex) { return m_arrNames.at(static_cast<size_t>(nIndex)); }
    // Puts a path first (its full form, once); the last entry drops off a full list.
    virtual void Add(LPCTSTR lpszPathName);
    virtual void Remove(int nIndex);
    // The name an entry shows: the file's name when it lies in lpszCurDir, else its path,
    // shortened to the display length. FALSE for an empty entry.
    BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                        BOOL bAtLeastName = TRUE) const;
    // Puts the entries into the menu at the update's item (the first entry's), or, with no
    // entries, the item's original text, disabled.
    virtual void UpdateMenu(CCmdUI* pCmdUI);
    virtual void ReadList();
    virtual void WriteList();

    std::vector<CString> m_arrNames;
    CString m_strSectionName;
    CString m_strEntryFormat;
    UINT m_nStart;
    int m_nMaxDisplayLength;
    CString m_strOriginal;  // the menu item's text before the entries replaced it
};
