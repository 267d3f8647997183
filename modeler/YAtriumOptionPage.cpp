/*
 * Fills two lists, one with the installed Windows locales and one with the languages named in the
 * registry, and hands the user's choice to the shell. ReadStartLanguage sets the values to fall
 * back on, so it has to run before OnOK or Accept. A display name is turned into a two-letter
 * code, the code is checked against a file and a registry key, and the fonts found there go to the
 * shell with it. Accept holds this last part and needs no dialog window.
 */
#include "YAtriumOptionPage.h"

#include <YRegistry.h>
#include <kest/modules.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "YAtrium.h"
#include "res/resource.h"

// The letters are compared by range, so the answer does not depend on the current locale. "de" and
// "DE" pass, while "d1" and "deu" do not.
BOOL IsLanguageCode(const CString& code) {
  if (code.GetLength() != 2) return FALSE;
  for (int i = 0; i < 2; ++i) {
    const char c = code[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return FALSE;
  }
  return TRUE;
}

namespace {

// A locale found while the page fills its list.
struct LocaleRecord {
  LANGID id;
  CString name;
};
// The enumeration callback has no parameter for user data, so the list reaches it through this
// pointer, which is set only while OnInitDialog enumerates.
std::vector<LocaleRecord>* g_pLocales = nullptr;

// The locale arrives as hexadecimal text: "00000409" becomes 0x409, which is 1033. An entry that
// cannot be read is left out, and TRUE is still returned because FALSE would end the enumeration.
BOOL CALLBACK CollectLocale(LPSTR text) {
  unsigned locale = 0;
  if (g_pLocales == nullptr || std::sscanf(text, "%x", &locale) != 1) return TRUE;
  char name[256] = {};
  char id[16] = {};
  if (GetLocaleInfoA(locale, LOCALE_SLANGUAGE, name, sizeof name) <= 0) return TRUE;
  unsigned langId = 0;
  if (GetLocaleInfoA(locale, LOCALE_ILANGUAGE, id, sizeof id) <= 0 || std::sscanf(id, "%x", &langId) != 1)
    return TRUE;
  g_pLocales->push_back({static_cast<LANGID>(langId), CString(name)});
  return TRUE;
}

BOOL QueryText(HKEY key, const char* value, CString* out) {
  char buffer[257] = {};
  DWORD type = 0;
  DWORD bytes = 256;
  if (RegQueryValueExA(key, value, NULL, &type, reinterpret_cast<BYTE*>(buffer), &bytes) != ERROR_SUCCESS ||
      type != REG_SZ)
    return FALSE;
  // Registry text need not end in a zero, so one is added. At most 256 bytes are read into 257,
  // which leaves room for it. A longer value makes the query fail, and *out keeps what it held.
  buffer[bytes < 256 ? bytes : 256] = '\0';
  *out = buffer;
  return TRUE;
}

// As with QueryText, a missing value or one of another type leaves *out untouched, which
// ReadLanguageFonts relies on.
BOOL QueryNumber(HKEY key, const char* value, int* out) {
  DWORD number = 0;
  DWORD type = 0;
  DWORD bytes = sizeof number;
  if (RegQueryValueExA(key, value, NULL, &type, reinterpret_cast<BYTE*>(&number), &bytes) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return FALSE;
  *out = static_cast<int>(number);
  return TRUE;
}

}  // namespace

YAtriumOptionPage::YAtriumOptionPage(YAtrium* app) : CPropertyPage(IDD_OPTIONS_LANGUAGE), m_pApp(app) {}

void YAtriumOptionPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LANGUAGE_ID, m_comboLanguageID);
  DDX_Control(pDX, IDC_LANGUAGE, m_comboLanguage);
}

void YAtriumOptionPage::ReadStartLanguage() {
  CString app;
  YRegistry::GetAppName(app);
  int languageId = static_cast<int>(YRegistry::GetProfileInt(app, "International", "LanguageID", 0));
  CString code = YRegistry::GetProfileString(app, "International", "InitialLanguage", "xx");
  m_strStartLanguage = code;
  // A choice made earlier in this run but not yet in effect takes the place of the registry
  // values.
  if (m_pApp->IsLanguageChanged()) m_pApp->GetPendingLanguage(&languageId, &code);
  m_nStartLanguageID = languageId;
  m_strStartLanguage = code;

  m_strLanguageName.Empty();
  HKEY key = YRegistry::GetSectionKey(app, "Languages");
  if (key == NULL) return;
  for (DWORD index = 0;; ++index) {
    char name[257] = {};
    char data[257] = {};
    DWORD nameLength = 256;
    DWORD dataBytes = 256;
    DWORD type = 0;
    if (RegEnumValueA(key, index, name, &nameLength, NULL, &type, reinterpret_cast<BYTE*>(data), &dataBytes) !=
        ERROR_SUCCESS)
      break;
    data[dataBytes < 256 ? dataBytes : 256] = '\0';
    // The combo box has a window only while the page is shown. Without it the loop still finds the
    // display name.
    if (::IsWindow(m_comboLanguage.m_hWnd)) {
      const int item = m_comboLanguage.AddString(name);
      if (type == REG_SZ && code == data) m_comboLanguage.SetCurSel(item);
    }
    if (type == REG_SZ && code == data) m_strLanguageName = name;
  }
  RegCloseKey(key);
}

BOOL YAtriumOptionPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  std::vector<LocaleRecord> locales;
  g_pLocales = &locales;
  EnumSystemLocalesA(&CollectLocale, LCID_INSTALLED);
  g_pLocales = nullptr;

  // This has to follow the base class call, which attaches the combo boxes, and come before the
  // loop, which compares each locale with the starting identifier.
  ReadStartLanguage();
  for (const LocaleRecord& locale : locales) {
    const int item = m_comboLanguageID.AddString(locale.name);
    m_comboLanguageID.SetItemData(item, locale.id);
    if (locale.id == m_nStartLanguageID) m_comboLanguageID.SetCurSel(item);
  }
  return TRUE;
}

void YAtriumOptionPage::OnOK() {
  // A list without a selection keeps its starting value, so OK on an untouched page hands over
  // what was read.
  int languageId = m_nStartLanguageID;
  const int idItem = m_comboLanguageID.GetCurSel();
  if (idItem != CB_ERR) languageId = static_cast<int>(m_comboLanguageID.GetItemData(idItem));
  CString name = m_strLanguageName;
  const int nameItem = m_comboLanguage.GetCurSel();
  if (nameItem != CB_ERR) m_comboLanguage.GetLBText(nameItem, name);
  Accept(languageId, name);
  CPropertyPage::OnOK();
}

CString YAtriumOptionPage::LanguageCodeOf(const CString& name) const {
  CString app;
  YRegistry::GetAppName(app);
  if (name.IsEmpty()) return "xx";
  // The registry section maps display names to codes. An unknown name gives "xx", which has the
  // form of a code, so it is IsLanguageInstalled that has to turn it down.
  return YRegistry::GetProfileString(app, "Languages", name, "xx");
}

// The caller closes the returned key. NULL covers a malformed code as well as a missing key.
HKEY YAtriumOptionPage::OpenLanguageKey(const CString& code) const {
  if (!IsLanguageCode(code)) return NULL;
  CString app;
  YRegistry::GetAppName(app);
  HKEY root = YRegistry::GetAppRegistryKey(app);
  HKEY key = NULL;
  if (root == NULL || RegOpenKeyExA(root, CString("Languages\\") + code, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return NULL;
  return key;
}

BOOL YAtriumOptionPage::IsLanguageInstalled(const CString& code) const {
  if (!IsLanguageCode(code)) return FALSE;
  const CString file = m_pApp->GetProgramDir() + "KELD" + code + ".DLL";
  // Opening the file only proves that it exists and can be read. For "de" the name is KELDde.DLL
  // in the program's directory.
  FILE* f = std::fopen(kest::ResolveModulePath(file).c_str(), "rb");
  if (f == nullptr) return FALSE;
  std::fclose(f);
  HKEY key = OpenLanguageKey(code);
  if (key == NULL) return FALSE;
  RegCloseKey(key);
  return TRUE;
}

LanguageFonts YAtriumOptionPage::ReadLanguageFonts(const CString& code) const {
  LanguageFonts fonts;
  // The current values are filled in first, and each query below overwrites its field only on
  // success.
  m_pApp->GetCurrentLanguageFonts(&fonts);
  HKEY key = OpenLanguageKey(code);
  if (key == NULL) return fonts;
  QueryText(key, "CommonFontName", &fonts.commonFontName);
  QueryText(key, "DialogFontName", &fonts.dialogFontName);
  QueryNumber(key, "CodePage", &fonts.codePage);
  QueryNumber(key, "CommonFontSize", &fonts.commonFontSize);
  QueryNumber(key, "DialogFontSize", &fonts.dialogFontSize);
  QueryNumber(key, "CharSet", &fonts.charSet);
  RegCloseKey(key);
  return fonts;
}

CString YAtriumOptionPage::Accept(int languageId, const CString& languageName) {
  CString code = LanguageCodeOf(languageName);
  if (!IsLanguageInstalled(code)) {
    AfxMessageBox(IDS_LANGUAGE_NOT_INSTALLED, MB_OK);
    // Only the language falls back to the starting one; the chosen languageId is still handed
    // over.
    code = m_strStartLanguage;
  }
  const LanguageFonts fonts = ReadLanguageFonts(code);
  m_pApp->SetInternational(languageId, code, fonts.commonFontName, fonts.commonFontSize, fonts.dialogFontName,
                           fonts.dialogFontSize, fonts.charSet, fonts.codePage);
  return code;
}
