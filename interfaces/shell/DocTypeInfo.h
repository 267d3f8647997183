// One document type as an application plug-in describes it. The record crosses
// into outside plug-ins, so its layout is fixed: 56 bytes, little-endian, no
// padding.
#pragma once

#include <cstddef>
#include <cstdint>

struct DocTypeInfo {
  uint32_t nResourceID;    // the template's resource id: the document type everywhere in the shell
  char szViewDll[16];      // view plug-in file, zero-terminated within the field
  char szDocDll[16];       // document plug-in file, zero-terminated within the field
  int32_t nTypeNumber;     // handed to the plug-in's key dialogs
  int32_t bOpenKeyDialog;  // nonzero: the plug-in offers the dialog that picks an existing document
  int32_t bNewKeyDialog;   // nonzero: the plug-in offers the dialog that defines a new document
  int32_t bNameEdit;       // nonzero: the plug-in is the application handed to the document core
  int32_t nSplitterStyle;  // style of a 2 x 2 dynamic splitter in the child frames; -1 none
};

static_assert(sizeof(DocTypeInfo) == 56);
static_assert(offsetof(DocTypeInfo, szViewDll) == 4);
static_assert(offsetof(DocTypeInfo, szDocDll) == 20);
static_assert(offsetof(DocTypeInfo, nTypeNumber) == 36);
static_assert(offsetof(DocTypeInfo, bOpenKeyDialog) == 40);
static_assert(offsetof(DocTypeInfo, bNewKeyDialog) == 44);
static_assert(offsetof(DocTypeInfo, bNameEdit) == 48);
static_assert(offsetof(DocTypeInfo, nSplitterStyle) == 52);
