// The shell's own page of the options sheet: the program's language (taking
// effect at the next start) and the language identifier for formatting.
#pragma once

#include <afxsheet.h>
#include <afxwin.h>

class YAtrium;

// The fonts, code page and character set registered for one language.
struct LanguageFonts {
  CString commonFontName;
  int commonFontSize = 0;
  CString dialogFontName;
  int dialogFontSize = 0;
  int charSet = 0;
  int codePage = 0;
};

// A language code names a resource file beside the program, so it must be
// exactly two ASCII letters: nothing else may reach a file name.
BOOL IsLanguageCode(const CString& code);

class YAtriumOptionPage : public CPropertyPage {
 public:
  explicit YAtriumOptionPage(YAtrium* app);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // OK without the dialog: checks the language named `languageName` ("" for
  // none chosen) and hands the choice to the shell. Returns the code handed over.
  CString Accept(int languageId, const CString& languageName);

  // The language's resource file beside the program and its registry key exist.
  BOOL IsLanguageInstalled(const CString& code) const;
  // The language's key; a missing key or value keeps what the shell holds now.
  LanguageFonts ReadLanguageFonts(const CString& code) const;

  const CString& GetStartLanguage() const { return m_strStartLanguage; }
  const CString& GetLanguageName() const { return m_strLanguageName; }
  int GetStartLanguageID() const { return m_nStartLanguageID; }

  // Reads the starting language (pending one first) and finds its display name.
  void ReadStartLanguage();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CString LanguageCodeOf(const CString& name) const;
  HKEY OpenLanguageKey(const CString& code) const;

  YAtrium* m_pApp;
  CComboBox m_comboLanguageID;
  CComboBox m_comboLanguage;
  CString m_strLanguageName;
  CString m_strStartLanguage;
  int m_nStartLanguageID = 0;
};
