// The plug-in's page of the general options sheet: whether a new model view
// shows its overview, the delay before a new connection starts, and the
// directory of report scripts, kept in the shell's profile.
#pragma once

#include <afxsheet.h>

class YAppOptionPage : public CPropertyPage {
 public:
  YAppOptionPage();
  BOOL OnInitDialog() override;
  void OnOK() override;

  // Where the values live and what they are when nothing is stored.
  static constexpr const char* kProfile = "KEST-Atrium";
  static constexpr int kDefaultOverview = 1;
  static constexpr int kDefaultEdgeTimer = 300;
};
