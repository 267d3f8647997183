/*
 * Makes the document class creatable at run time and routes both save commands to one update
 * handler.
 */
#include "YStdDoc.h"

IMPLEMENT_DYNCREATE(YStdDoc, CDocument)

BEGIN_MESSAGE_MAP(YStdDoc, CDocument)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateFileSave)
  ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateFileSave)
END_MESSAGE_MAP()

YStdDoc::~YStdDoc() = default;
