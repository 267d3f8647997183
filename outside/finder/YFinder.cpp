/*
 * Runs a name search in small steps on the thread's message loop. Start reads everything it needs
 * from the view, lists the candidates and sets a timer on a hidden window; each tick enters Step,
 * which tests a slice of candidates and sends the hits to the view's window. The search ends
 * through Finish, whether the list ran out, the caller stopped it or the view went away, and only
 * the last case and a restart send no finish message.
 */
#include "YFinder.h"

#include <controls/IExplorerItem.h>
#include <controls/IFindView.h>
#include <kest/casemap.h>

#include <vector>

namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr const char* kClass = "KestFinderWindow";

LRESULT CALLBACK FinderProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && wp == kTimerId) {
    // The pointer is 0 until the constructor has stored it and again once the destructor has
    // cleared it, so a tick outside that span does nothing.
    if (auto* f = reinterpret_cast<YFinder*>(::GetWindowLongPtrA(h, GWLP_USERDATA))) f->Step();
    return 0;
  }
  return ::DefWindowProcA(h, msg, wp, lp);
}

// Glob match on UTF-8 bytes; ? takes one whole character.
bool Glob(const char* p, const char* s) {
  const char* star = nullptr;
  const char* resume = nullptr;
  auto next = [](const char* c) {
    ++c;
    while ((static_cast<unsigned char>(*c) & 0xC0) == 0x80) ++c;
    return c;
  };
  while (*s) {
    if (*p == '*') {
      star = ++p;
      resume = s;
    } else if (*p == '?') {
      ++p;
      s = next(s);
    } else if (*p && *p == *s) {
      ++p;
      ++s;
    } else if (star) {
      // Lets the last star take one more whole character and tries again from there; earlier stars
      // need no retry.
      p = star;
      resume = next(resume);
      s = resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  return *p == 0;
}

}  // namespace

bool FindMatches(const std::string& pattern, const std::string& name, bool caseSensitive, long mode) {
  std::string p = pattern, n = name;
  if (!caseSensitive) {
    kest::MapCaseUtf8(p.data(), p.size(), false);
    kest::MapCaseUtf8(n.data(), n.size(), false);
  }
  // With "voice", mode 0 gives "*voice*" and mode 2 "voice*"; other modes leave the pattern to
  // match the whole name. An empty pattern in mode 0 matches every name.
  if (mode == 0) p = "*" + p + "*";
  else if (mode == 2) p += "*";
  return Glob(p.c_str(), n.c_str());
}

namespace {
// Engines alive: the window class is registered while there are any, so a
// library loaded again after the last one went registers its own procedure.
int g_finders = 0;
}  // namespace

YFinder::YFinder(long languageId) : m_lLanguage(languageId) {
  if (g_finders++ == 0) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = FinderProc;
    wc.lpszClassName = kClass;
    ::UnregisterClassA(kClass, nullptr);  // one left behind names a procedure that may be gone
    ::RegisterClassA(&wc);
  }
  m_hWindow = ::CreateWindowExA(0, kClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  if (m_hWindow) ::SetWindowLongPtrA(m_hWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

YFinder::~YFinder() {
  // Stops the timer and drops the database before the window goes.
  Abandon();
  if (m_hWindow) {
    ::SetWindowLongPtrA(m_hWindow, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hWindow);
  }
  if (--g_finders == 0) ::UnregisterClassA(kClass, nullptr);
}

bool YFinder::Start(IUnknown* view) {
  // A search still running ends here without a finish message, even when the same view starts the
  // next one.
  Abandon();
  IFindView* fv = nullptr;
  if (!view || !m_hWindow || FAILED(view->QueryInterface(IID_IFindView, reinterpret_cast<void**>(&fv)))) return false;
  CString text;
  long option1 = 1, option2 = 0, kind = 0, scopeOption = 0;
  IExplorerItem* scope = nullptr;
  HWND target = nullptr;
  bool ok = fv->GetViewWindow(&target) == 0 && target && fv->GetCriteria(text, &option1, &option2) == 0 &&
            fv->GetSearchKind(&kind) == 0 && fv->GetScope(&scope, &scopeOption) == 0 && scope;
  fv->Release();
  // The scope may already hold a reference when a later condition fails, so this way out releases
  // it too.
  if (!ok || (kind != kExplModel && kind != kExplObjDef)) {
    if (scope) scope->Release();
    return false;
  }
  CString server, dbName;
  B_DbObject scopeObject;
  scope->GetServerName(server);
  scope->GetDatabaseName(dbName);
  bool hasObject = scope->GetDbObject(scopeObject) == 0;
  scope->Release();
  try {
    auto db = std::make_unique<B_Database>();
    db->OpenDb(server, dbName);
    B_KestRoot root = B_KestRoot::GetKestRoot(*db, 0);
    B_Language language = m_lLanguage ? root.GetLanguage(m_lLanguage, 0) : B_Language();
    // Reached for languageId 0 and for a locale the database does not have.
    if (!language.IsValid()) {
      std::list<B_Language> all;
      root.GetLanguages(all, 0);
      if (!all.empty()) language = all.front();
    }
    std::list<B_DbObject> candidates;
    if (kind == kExplModel) {
      std::list<B_Model> models;
      db->GetModels(models);
      candidates.assign(models.begin(), models.end());
    } else {
      db->GetDefinitions(candidates, kClsObjDef);
    }
    std::set<uint32_t> groups;
    if (scopeOption && hasObject && scopeObject.ClassID() == kClsGroup) {
      // The scope's group with every group below it.
      B_Group g;
      g.transform(db->GetObject(scopeObject.GetOID()));
      std::list<B_Group> all;
      db->GetGroups(all);
      groups.insert(g.GetOID().Value());
      // A child can be listed before its parent, so passes repeat until one adds nothing. With C
      // below B below A, listed as C, B and scope A, the first pass adds B, the second C, and the
      // third ends it.
      for (bool grew = true; grew;) {
        grew = false;
        for (auto& x : all) {
          B_Group p = x.Parent(0);
          if (p.IsValid() && groups.count(p.GetOID().Value()) && groups.insert(x.GetOID().Value()).second) grew = true;
        }
      }
    }
    // Members change only once all reads have succeeded; an exception before this leaves the
    // engine idle.
    m_db = std::move(db);
    m_language = language;
    m_candidates = std::move(candidates);
    m_groups = std::move(groups);
  } catch (const ex_Db&) {
    return false;
  }
  m_hView = target;
  m_lKind = kind;
  m_pattern = static_cast<const char*>(text);
  m_bCase = option1 == 0;
  m_lMode = option2;
  m_bRunning = true;
  ::PostMessageA(m_hView, WM_FIND_START, 0, 0);
  ::SetTimer(m_hWindow, kTimerId, kTickMs, nullptr);
  return true;
}

void YFinder::Step() {
  if (!m_bRunning) return;
  // m_bRunning is asked again each round because the view may call Stop while it handles a hit.
  // Misses count towards the slice as well.
  for (int n = 0; n < kSlice && m_bRunning && !m_candidates.empty(); ++n) {
    // A copy, since a Stop from the view clears the list while the hit is still in use.
    B_DbObject candidate = m_candidates.front();
    m_candidates.pop_front();
    try {
      if (!m_groups.empty()) {
        B_Definition d;
        B_Model m;
        uint32_t group = m.transform(candidate) ? m.Group(0).GetOID().Value()
                         : d.transform(candidate) ? d.Group(0).GetOID().Value()
                                                  : 0;
        if (!m_groups.count(group)) continue;
      }
      B_AttrDefObject owner;
      if (!owner.transform(candidate)) continue;
      B_AttrDef name = owner.FindAttrDef(1, m_language);
      if (!name.IsValid() || !FindMatches(m_pattern, name.ValueAsString(), m_bCase, m_lMode)) continue;
    } catch (const ex_Db&) {
      continue;  // gone or unreadable since the list was read
    }
    if (!Alive()) {
      Abandon();
      return;
    }
    // Sent, so the object is still ours while the view copies it.
    ::SendMessageA(m_hView, WM_FIND_ADDRESULT, static_cast<WPARAM>(m_lKind), reinterpret_cast<LPARAM>(&candidate));
  }
  if (m_bRunning && m_candidates.empty()) Finish(true);
}

void YFinder::Finish(bool post) {
  if (!m_bRunning) return;
  // Cleared first, so a further call returns above and no second finish is posted.
  m_bRunning = false;
  if (m_hWindow) ::KillTimer(m_hWindow, kTimerId);
  if (post && Alive()) ::PostMessageA(m_hView, WM_FIND_FINISH, 0, 0);
  m_candidates.clear();
  m_db.reset();
}

void YFinder::Stop() { Finish(true); }

void YFinder::Abandon() {
  Finish(false);
  m_hView = nullptr;
}
