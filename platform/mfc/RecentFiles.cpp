// The recent-file list: full paths, most recent first, kept in the application's settings and
// shown in the File menu in place of its placeholder item.
#include <afxadv.h>

#include <algorithm>

#include "AfxState.h"
#include "Profile.h"

namespace {

// The entry name of index i: the format with its "%d" replaced by i + 1.
std::string EntryName(const CString& format, int index) {
    std::string name = format.str();
    const size_t at = name.find("%d");
    const std::string number = std::to_string(index + 1);
    if (at == std::string::npos) return name + number;
    return name.replace(at, 2, number);
}

}  // namespace

CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat,
                                 int nSize, int nMaxDispLen)
    : m_arrNames(static_cast<size_t>(std::clamp(nSize, 0, 16))),
      m_strSectionName(lpszSection),
      m_strEntryFormat(lpszEntryFormat),
      m_nStart(nStart),
      m_nMaxDisplayLength(nMaxDispLen) {}

void CRecentFileList::Add(LPCTSTR lpszPathName) {
    if (!lpszPathName || !*lpszPathName || m_arrNames.empty()) return;
    const CString path(dvafx::FullPath(lpszPathName));
    // The path moves to the front; the others move down over its old place or off the end.
    size_t at = m_arrNames.size() - 1;
    for (size_t i = 0; i < m_arrNames.size(); ++i)
        if (m_arrNames[i] == path) {
            at = i;
            break;
        }
    for (size_t i = at; i > 0; --i) m_arrNames[i] = m_arrNames[i - 1];
    m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex) {
    if (nIndex < 0 || nIndex >= GetSize()) return;
    m_arrNames.erase(m_arrNames.begin() + nIndex);
    m_arrNames.emplace_back();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL) const {
    if (nIndex < 0 || nIndex >= GetSize() || m_arrNames[static_cast<size_t>(nIndex)].IsEmpty())
        return FALSE;
    const std::string& path = m_arrNames[static_cast<size_t>(nIndex)].str();
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (lpszCurDir && nCurDir > 0 &&
        folder == std::string(lpszCurDir, static_cast<size_t>(nCurDir)))
        strName = CString(name);
    else if (static_cast<int>(path.size()) <= m_nMaxDisplayLength)
        strName = CString(path);
    else
        strName = CString(".../" + name);
    return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
    CMenu* menu = pCmdUI->m_pMenu;
    if (m_strOriginal.IsEmpty() && menu)
        menu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
    // The items of the entries after the first go; the first entry's item is this update's.
    if (menu)
        for (int i = 1; i < GetSize(); ++i)
            menu->DeleteMenu(pCmdUI->m_nID + static_cast<UINT>(i), MF_BYCOMMAND);
    if (m_arrNames.empty() || m_arrNames[0].IsEmpty()) {
        if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
        pCmdUI->Enable(FALSE);
        if (menu) pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
        return;
    }
    if (!menu) return;
    char folder[4096] = {};
    const DWORD folderLength = GetCurrentDirectoryA(sizeof folder, folder);
    int last = 0;
    for (int i = 0; i < GetSize(); ++i) {
        CString name;
        if (!GetDisplayName(name, i, folder, static_cast<int>(folderLength))) break;
        name.Replace("&", "&&");  // a '&' of the name is no mnemonic
        CString text;
        if (i < 9)
            text.Format("&%d %s", i + 1, static_cast<LPCTSTR>(name));
        else
            text.Format("%d %s", i + 1, static_cast<LPCTSTR>(name));
        const UINT position = pCmdUI->m_nIndex + static_cast<UINT>(i);
        const UINT id = pCmdUI->m_nID + static_cast<UINT>(i);
        if (i == 0)
            menu->ModifyMenu(position, MF_BYPOSITION | MF_STRING, id, text);
        else
            menu->InsertMenu(position, MF_BYPOSITION | MF_STRING, id, text);
        last = i;
    }
    // The menu's update goes on after the last entry.
    pCmdUI->m_nIndex += static_cast<UINT>(last);
    pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
    pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // Entries are read in order; empty and repeated ones are left out.
    std::vector<CString> names;
    for (int i = 0; i < GetSize(); ++i) {
        const auto value =
            app->Profile().Get(m_strSectionName.str(), EntryName(m_strEntryFormat, i));
        if (!value || value->empty()) continue;
        const CString name(*value);
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    names.resize(m_arrNames.size());
    m_arrNames = std::move(names);
}

void CRecentFileList::WriteList() {
    CWinApp* app = AfxGetApp();
    if (!app) return;
    // The whole section is written at once.
    dvafx::ProfileStore& profile = app->Profile();
    profile.Set(m_strSectionName.str(), nullptr, nullptr);
    for (int i = 0; i < GetSize(); ++i) {
        const CString& name = m_arrNames[static_cast<size_t>(i)];
        if (name.IsEmpty()) continue;
        const std::string entry = EntryName(m_strEntryFormat, i);
        profile.Set(m_strSectionName.str(), &entry, &name.str());
    }
    if (!profile.Save())
        TRACE("Warning: the recent-file list could not be written to %s\n", profile.Path().c_str());
}
