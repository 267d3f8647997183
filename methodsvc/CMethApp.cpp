/*
 * Brings the module up and down. InitInstance registers the class factories, borrows the resource
 * DLL for the title and the type names and lets it go again; ExitInstance gives the names back.
 */
#include "CMethApp.h"

#include "MethodTables.h"
#include "TypeNames.h"

#include <YRegistry.h>
#include <afxdisp.h>

#include <cstdlib>
#include <cstring>

CMethApp theMethApp;

namespace {

std::string LoadText(HINSTANCE res, UINT id) {
  char buf[4096];
  const int n = LoadStringA(res, id, buf, sizeof buf);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

}  // namespace

BOOL CMethApp::InitInstance() {
  COleObjectFactory::RegisterAll();
  m_hResDll = YRegistry::LoadResourceDll("methres", m_hInstance ? m_hInstance : AfxGetInstanceHandle());
  if (!m_hResDll) return FALSE;
  AfxSetResourceHandle(m_hResDll);
  char title[4096];
  if (LoadStringA(m_hResDll, 0xE000, title, sizeof title) > 0) {
    // MFC releases m_pszAppName with free, so the new title has to come from strdup.
    std::free(const_cast<char*>(m_pszAppName));
    m_pszAppName = strdup(title);
  }
  LoadTypeNames(ShippedMethodTables(), [&](int id) { return LoadText(m_hResDll, UINT(id)); });
  m_bNamesLoaded = true;
  // Nothing is read from the file afterwards; the module keeps the copies.
  AfxSetResourceHandle(m_hInstance ? m_hInstance : AfxGetInstanceHandle());
  FreeLibrary(m_hResDll);
  m_hResDll = NULL;
  return TRUE;
}

int CMethApp::ExitInstance() {
  // Still false when InitInstance gave up before the names were loaded.
  if (m_bNamesLoaded) {
    FreeTypeNames(ShippedMethodTables());
    m_bNamesLoaded = false;
  }
  return CWinApp::ExitInstance();
}
