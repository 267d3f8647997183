// What the view asks about a name: the notification to the controller's
// interactions while a new item is named, and the document manager's check
// whether a definition already carries a name.
#pragma once

#include <afxwin.h>
#include <modeldb.h>

#include <YAbsNotifyIA.h>

constexpr int kNotifyNameUniqueCheck = 1009;
constexpr long kNameTaken = 5001;

class YNameUniqueCheck : public YAbsNotifyIA {
 public:
  YNameUniqueCheck() : YAbsNotifyIA(kNotifyNameUniqueCheck) {}
  ~YNameUniqueCheck() override;

  B_Occ m_occ;
  CString m_strName;
  B_Language m_language;
  B_ObjOcc m_replacementOcc;
  int32_t m_bRefused = 0;
  int32_t m_bReplaced = 0;
  int32_t m_bDropNew = 0;
};

// The document manager's name check as the view calls it: kNameTaken when a
// definition of that object type already has the name in that language.
class YNameCheck {
 public:
  virtual ~YNameCheck() = default;
  virtual long CheckName(CString const& name, long objType, B_Language const& language, long reserved) = 0;
};
