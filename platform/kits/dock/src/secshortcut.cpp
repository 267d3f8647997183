// Shortcut tables and their file: a line "KEST-SHORTCUTS 1", then one line
// per shortcut "<command id> <key text>", in the table's order.
#include "secshortcut.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Keeps an accelerator table as an editable list, turns its keys into text and back, stores it in
// a text file and installs it on a frame. The list is filled from a frame, an accelerator handle,
// a file or single additions, and edits reach a frame only through ApplyTo. KeyText and
// ParseKeyText are inverses built on one name table, and Save and Load depend on them, so a change
// to one needs the matching change in the other.
struct KeyName {
  WORD vk;
  const char* name;
};
// These names are written to shortcut files, so after renaming one, stored lines with the old name
// no longer parse and are skipped.
const KeyName kKeyNames[] = {
    {VK_BACK, "Backspace"}, {VK_TAB, "Tab"},      {VK_RETURN, "Enter"}, {VK_ESCAPE, "Esc"},    {VK_SPACE, "Space"},
    {VK_PRIOR, "PgUp"},     {VK_NEXT, "PgDn"},    {VK_END, "End"},      {VK_HOME, "Home"},     {VK_LEFT, "Left"},
    {VK_UP, "Up"},          {VK_RIGHT, "Right"},  {VK_DOWN, "Down"},    {VK_INSERT, "Ins"},    {VK_DELETE, "Del"},
    {VK_ADD, "Num +"},      {VK_SUBTRACT, "Num -"}, {VK_MULTIPLY, "Num *"}, {VK_DIVIDE, "Num /"},
};

const char kHeader[] = "KEST-SHORTCUTS 1";
const size_t kMaxEntries = 4096;  // more than any program defines

}  // namespace

SECShortcutTable::SECShortcutTable() = default;
SECShortcutTable::~SECShortcutTable() = default;

BOOL SECShortcutTable::CopyFromFrame(CFrameWnd* pFrame) {
  // NULL stands for the main window; if that is not a frame, the call fails and the list is left
  // as it was.
  if (pFrame == NULL) pFrame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  return pFrame != NULL && CopyFromAccel(pFrame->m_hAccelTable);
}

BOOL SECShortcutTable::CopyFromAccel(HACCEL hAccel) {
  m_accel.clear();
  if (hAccel == NULL) return FALSE;
  // A NULL buffer asks only for the number of entries. The list is already cleared by then, so a
  // failure leaves it empty.
  int n = ::CopyAcceleratorTableA(hAccel, NULL, 0);
  if (n <= 0) return n == 0;
  m_accel.resize(static_cast<size_t>(n));
  ::CopyAcceleratorTableA(hAccel, m_accel.data(), n);
  return TRUE;
}

void SECShortcutTable::Add(BYTE fVirt, WORD key, WORD cmd) {
  ACCEL a;
  a.fVirt = fVirt;
  a.key = key;
  a.cmd = cmd;
  m_accel.push_back(a);
}

void SECShortcutTable::RemoveCommand(UINT nCmdID) {
  std::erase_if(m_accel, [nCmdID](const ACCEL& a) { return a.cmd == nCmdID; });
}

CString SECShortcutTable::KeyText(const ACCEL& accel) {
  CString text;
  if (accel.fVirt & FCONTROL) text += "Ctrl+";
  if (accel.fVirt & FSHIFT) text += "Shift+";
  if (accel.fVirt & FALT) text += "Alt+";
  if (!(accel.fVirt & FVIRTKEY)) {
    // A character shortcut: the character itself, quoted.
    CString c;
    c.Format("'%c'", static_cast<char>(accel.key));
    return text + c;
  }
  WORD vk = accel.key;
  // Virtual key codes of digits and capital letters equal their character codes, so Ctrl and Shift
  // with 'S' give "Ctrl+Shift+S".
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
    text += static_cast<char>(vk);
    return text;
  }
  if (vk >= VK_F1 && vk <= VK_F24) {
    CString f;
    f.Format("F%d", vk - VK_F1 + 1);
    return text + f;
  }
  for (const KeyName& k : kKeyNames)
    if (k.vk == vk) return text + k.name;
  // Keys without a name are written in hexadecimal, which ParseKeyText reads back.
  CString hex;
  hex.Format("0x%02X", vk);
  return text + hex;
}

// Fills fVirt and key only on success and leaves cmd to the caller. "Ctrl+Num +" loses "Ctrl+" and
// then matches the name "Num +".
BOOL SECShortcutTable::ParseKeyText(LPCTSTR lpszText, ACCEL& accel) {
  if (lpszText == NULL) return FALSE;
  std::string s = lpszText;
  BYTE fVirt = 0;
  // Modifiers first, each ending in "+" (a key named "+" stays a key).
  for (;;) {
    if (s.rfind("Ctrl+", 0) == 0) fVirt |= FCONTROL, s.erase(0, 5);
    else if (s.rfind("Shift+", 0) == 0) fVirt |= FSHIFT, s.erase(0, 6);
    else if (s.rfind("Alt+", 0) == 0) fVirt |= FALT, s.erase(0, 4);
    else break;
  }
  if (s.size() == 3 && s[0] == '\'' && s[2] == '\'') {
    accel.fVirt = fVirt;
    accel.key = static_cast<unsigned char>(s[1]);
    return TRUE;
  }
  fVirt |= FVIRTKEY;
  WORD vk = 0;
  if (s.size() == 1 && (std::isdigit(static_cast<unsigned char>(s[0])) || (s[0] >= 'A' && s[0] <= 'Z'))) {
    vk = static_cast<WORD>(s[0]);
  } else if (s.size() >= 2 && s[0] == 'F' && std::isdigit(static_cast<unsigned char>(s[1]))) {
    int n = std::atoi(s.c_str() + 1);
    if (n < 1 || n > 24) return FALSE;
    // "F5" gives n = 5 and so VK_F1 + 4; numbers outside 1 to 24 are refused.
    vk = static_cast<WORD>(VK_F1 + n - 1);
  } else if (s.rfind("0x", 0) == 0 && s.size() > 2) {
    char* end = NULL;
    long v = std::strtol(s.c_str() + 2, &end, 16);
    // The whole rest must be hexadecimal digits with a value from 1 to 0xFF; 0 is kept to mean no
    // key.
    if (*end != '\0' || v <= 0 || v > 0xFF) return FALSE;
    vk = static_cast<WORD>(v);
  } else {
    for (const KeyName& k : kKeyNames)
      if (s == k.name) vk = k.vk;
  }
  if (vk == 0) return FALSE;
  accel.fVirt = fVirt;
  accel.key = vk;
  return TRUE;
}

CString SECShortcutTable::GetKeyText(UINT nCmdID) const {
  // Searched from the end, so with several shortcuts for a command the last one added is shown.
  for (auto it = m_accel.rbegin(); it != m_accel.rend(); ++it)
    if (it->cmd == nCmdID) return KeyText(*it);
  return CString();
}

BOOL SECShortcutTable::Save(LPCTSTR lpszPath) const {
  if (lpszPath == NULL) return FALSE;
  // Written beside the file and renamed over it, so a failed write keeps the old file.
  std::string tmp = std::string(lpszPath) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (f == NULL) return FALSE;
  bool ok = std::fprintf(f, "%s\n", kHeader) > 0;
  for (const ACCEL& a : m_accel) ok = ok && std::fprintf(f, "%u %s\n", a.cmd, static_cast<LPCTSTR>(KeyText(a))) > 0;
  // fclose stands first so that it runs even after a failed write; its result also reports errors
  // from flushing the buffer.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || std::rename(tmp.c_str(), lpszPath) != 0) {
    std::remove(tmp.c_str());
    return FALSE;
  }
  return TRUE;
}

BOOL SECShortcutTable::Load(LPCTSTR lpszPath) {
  if (lpszPath == NULL) return FALSE;
  FILE* f = std::fopen(lpszPath, "r");
  if (f == NULL) return FALSE;
  char line[512];
  std::vector<ACCEL> read;
  // Only the header's own length is compared, which lets the line ending follow it.
  bool ok = std::fgets(line, sizeof line, f) != NULL && std::strncmp(line, kHeader, sizeof kHeader - 1) == 0;
  while (ok && std::fgets(line, sizeof line, f) != NULL) {
    std::string s = line;
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    if (s.empty()) continue;
    // The number must end exactly at the first space. The rest is key text and may hold spaces
    // itself, as in "57603 Ctrl+Num +".
    size_t space = s.find(' ');
    char* end = NULL;
    unsigned long cmd = std::strtoul(s.c_str(), &end, 10);
    ACCEL a;
    // A line that is not a shortcut is passed over; the others still count.
    if (space == std::string::npos || end != s.c_str() + space || cmd == 0 || cmd > 0xFFFF) continue;
    if (!ParseKeyText(s.c_str() + space + 1, a)) continue;
    a.cmd = static_cast<WORD>(cmd);
    if (read.size() >= kMaxEntries) break;
    read.push_back(a);
  }
  std::fclose(f);
  if (!ok) return FALSE;
  // The list is replaced only here, so an unreadable file or a wrong header leaves the old
  // shortcuts in place.
  m_accel = std::move(read);
  return TRUE;
}

BOOL SECShortcutTable::ApplyTo(CFrameWnd* pFrame) const {
  if (pFrame == NULL || m_accel.empty()) return FALSE;
  // The new table is made before the old one is destroyed, so a failure leaves the frame with its
  // working shortcuts.
  HACCEL hNew = ::CreateAcceleratorTableA(const_cast<ACCEL*>(m_accel.data()), static_cast<int>(m_accel.size()));
  if (hNew == NULL) return FALSE;
  // The frame's own table goes; a template's shared one belongs to the template.
  if (pFrame->m_bOwnsAccel && pFrame->m_hAccelTable != NULL) ::DestroyAcceleratorTable(pFrame->m_hAccelTable);
  pFrame->m_hAccelTable = hNew;
  // Marks the table as the frame's own, so the next ApplyTo destroys it.
  pFrame->m_bOwnsAccel = TRUE;
  return TRUE;
}

BOOL SECShortcutTable::LoadAndApply(LPCTSTR lpszPath, CFrameWnd* pFrame) {
  return Load(lpszPath) && ApplyTo(pFrame);
}
