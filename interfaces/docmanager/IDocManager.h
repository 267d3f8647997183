// The document manager: the process's one database connection service and
// method manager, created on the first request, and the list of open
// documents. Unless noted an operation answers 0 when done and 1 when not.
// The object also answers IDatabaseConnect by QueryInterface, which is how the
// document core reaches the connection service through AtriumInfo.
#pragma once

#include <docmanager/DocManagerIds.h>

interface IBaseDoc;
interface IBaseDocKey;
interface IDatabaseConnect;

interface IDocManager : public IUnknown {
  // "Kest.DbConnect.4", created on the first request; one reference for the caller.
  STDMETHOD(GetDatabaseConnect)(IDatabaseConnect** out) PURE;             // 3
  // Enters an open document with its key (both held while registered); a
  // document already registered takes the new key.
  STDMETHOD(RegisterDocument)(IBaseDoc* document, IBaseDocKey* key) PURE;  // 4
  // 1 when the document was not registered.
  STDMETHOD(UnregisterDocument)(IBaseDoc* document) PURE;                  // 5
  // "Kest.MethodManager.4" (its IMethodManager as IUnknown), created with the
  // connection service; one reference for the caller.
  STDMETHOD(GetMethodManager)(IUnknown** out) PURE;                        // 6
  STDMETHOD_(long, GetDocumentCount)() PURE;                               // 7
  // The registered document whose key IsEqual the given key; one reference
  // for the caller. 1 with *out null when none.
  STDMETHOD(FindDocument)(IBaseDocKey* key, IBaseDoc** out) PURE;          // 8
};

// Reached from the document manager by QueryInterface.
interface IDocManagerExt : public IUnknown {
  // The document object of the database the document belongs to (one per
  // server and database, shared by its documents); it answers INameCheck.
  // One reference for the caller; 1 with *out null for a document without a
  // database (a file document, or one that does not tell its context).
  STDMETHOD(GetDocumentObject)(IBaseDoc* document, IUnknown** object) PURE;  // 3
};
