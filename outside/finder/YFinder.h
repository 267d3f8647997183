// The find engine: searches the names of models or object definitions of the
// find view's scope in slices on a timer of its own hidden window, so the user
// can go on working, and reports each hit to the view's window.
#pragma once

#include <modeldb.h>
#include <unknwn.h>
#include <windows.h>

#include <list>
#include <memory>
#include <set>
#include <string>


// Matches a name against the criteria: * and ? are wildcards (? one
// character); mode 0 contains, 1 the whole name, 2 starts with.
bool FindMatches(const std::string& pattern, const std::string& name, bool caseSensitive, long mode);

class YFinder {
 public:
  static constexpr int kSlice = 50;  // candidates per tick
  static constexpr UINT kTickMs = 10;

  // languageId: the data language's locale; 0 takes the database's first language.
  explicit YFinder(long languageId = 0);
  ~YFinder();
  YFinder(const YFinder&) = delete;
  YFinder& operator=(const YFinder&) = delete;

  // Reads the criteria, kind and scope of the view (anything answering
  // IFindView) and posts WM_FIND_START; false when the view cannot be read or
  // the scope's database cannot be opened (nothing is posted then).
  bool Start(IUnknown* view);
  // Stops at once; posts WM_FIND_FINISH when a search was running.
  void Stop();
  // Stops for good without a message: the view went away.
  void Abandon();
  bool IsRunning() const { return m_bRunning; }
  // One slice of the search; the timer calls it.
  void Step();

 private:
  void Finish(bool post);
  bool Alive() const { return m_hView && ::IsWindow(m_hView); }

  long m_lLanguage;
  HWND m_hWindow = nullptr;  // the hidden window of the timer
  HWND m_hView = nullptr;
  bool m_bRunning = false;
  long m_lKind = 0;
  std::string m_pattern;
  bool m_bCase = false;
  long m_lMode = 0;
  std::unique_ptr<B_Database> m_db;
  B_Language m_language;
  std::list<B_DbObject> m_candidates;
  std::set<uint32_t> m_groups;  // empty: every group
};
