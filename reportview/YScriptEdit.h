// The script editor of a report view: the engine's edit window with a pointer
// back to its view, which hears the engine's notifications; Enter, Up and
// Down tell the parent that the text may have changed.
#pragma once

#include <basic/basicedit.h>

// Editor to view: Enter, Up or Down was pressed in the editor.
constexpr UINT WM_SOURCEMODIFIED = 0x600;

class YScriptEditOwner {
 public:
  virtual ~YScriptEditOwner() = default;
  // line: of the editor's text, 0 when the error is in another module.
  virtual void OnBasicError(int line, const CString& message) = 0;
  virtual void OnBasicEnd() = 0;
  virtual CWnd* OwnerWindow() = 0;
};

class YScriptEdit : public CBasicEdit {
 public:
  YScriptEdit() = default;
  // Null until the end of the owner's initial update.
  void SetOwner(YScriptEditOwner* owner) { m_pOwner = owner; }
  void OnBasicError(int line, const char* message) override;
  void OnBasicEnd() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  YScriptEditOwner* m_pOwner = nullptr;
};
