// Notification 1009: a new object is about to get the name the user typed. The
// view fills the first four fields; the controller answers in the other three
// (all 0 on entry). Users link iastack and modeldb.
#pragma once

#include <afx.h>
#include <modeldb.h>
#include <view/NotifyCodes.h>
#include <YAbsNotifyIA.h>

#include <cstdint>

class YNameUniqueCheck : public YAbsNotifyIA {
 public:
  YNameUniqueCheck() : YAbsNotifyIA(kNotifyNameUnique) {}

  B_Occ m_occ;               // the new occurrence
  CString m_strName;         // the typed name
  B_Language m_language;     // the document's data language
  B_ObjOcc m_replacementOcc; // takes the new one's place when m_bReplaced
  int32_t m_bRefused = 0;    // nonzero: the editor stays open
  int32_t m_bReplaced = 0;
  int32_t m_bDropNew = 0;    // nonzero: the new occurrence is removed
};
