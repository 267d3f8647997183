// What the shell's tests share with their fake view and document plug-ins:
// the log of calls and the answers the fake documents give.
#pragma once

#include <afxwin.h>
#include <modeldoc/AtriumInfo.h>

#include <string>
#include <vector>

interface IBaseDocKey;

namespace shelltest {

struct DocControl {
  BOOL answerOpen = TRUE;
  BOOL answerNew = TRUE;
  int alive = 0;       // fake documents in existence
  int viewsAlive = 0;  // fake views in existence
  AtriumInfo lastInfo;
  // What the fake views answer for their selection; a kind below 0 is left
  // as the caller set it, as a view with a mixed selection does.
  long selectionAnswer = 1;
  long selectionKind = -1;
  // Items (without a database object) the fake views put into the selection.
  int selectionItems = 0;
  int itemsAlive = 0;
  // Set when a fake view was used after its document had gone.
  bool touchedDeleted = false;
};

std::vector<std::string>& Log();
DocControl& Docs();

}  // namespace shelltest
