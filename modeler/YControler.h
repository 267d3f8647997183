// Holds the controller component "KEST.CONTROLLER.4" from start-up to shut-down.
#pragma once

#include <afxwin.h>

class YControler : public CCmdTarget {
 public:
  YControler() = default;
  ~YControler() override { Release(); }
  YControler(const YControler&) = delete;
  YControler& operator=(const YControler&) = delete;

  // Throws YAtriumException code 4 with string 10010 when it cannot be created.
  void Create();
  void Release();
  // No reference added.
  IUnknown* GetUnknown() const { return m_pControler; }

 private:
  IUnknown* m_pControler = nullptr;  // one reference
};
