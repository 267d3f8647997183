// The report generator: runs a definition's script and collects what the
// script outputs. Its IDispatch carries the calls the scripts make.
#pragma once

#include <report/IReportDefinition.h>

class B_Database;

interface IReportGenerator : public IUnknown {
  // The definition the output goes to (the generator keeps a reference), or
  // 0; a run starts with it.
  STDMETHOD_(void, SetDefinition)(IReportDefinition* definition) PURE;  // 3
  STDMETHOD_(IReportDefinition*, GetDefinition)() PURE;                 // 4: borrowed
  // A run starts: what is output from here on is what EndRun keeps or drops.
  STDMETHOD_(void, BeginRun)() PURE;                                    // 5
  // The document context the database calls of a script read: an open
  // database (borrowed: the caller keeps it open while the generator uses
  // it), the locale id of the data language, and the method (an object
  // answering IObj and IModel for type names; may be 0). 0 for the database
  // leaves the scripts without one.
  STDMETHOD_(void, SetContext)(B_Database* database, long localeId, IUnknown* method) PURE;  // 6
  // The names of the script calls received since the last BeginRun, one a
  // line, in order (a test hook).
  STDMETHOD_(void, GetCallRecord)(CString* out) PURE;                   // 7
  // The user name of the current login, as scripts read it (never a password).
  STDMETHOD_(void, SetLogin)(CString user) PURE;                        // 8
  STDMETHOD_(void, Reserved9)() PURE;                                   // 9
  STDMETHOD_(void, Reserved10)() PURE;                                  // 10
  STDMETHOD_(void, Reserved11)() PURE;                                  // 11
  STDMETHOD_(void, Reserved12)() PURE;                                  // 12
  STDMETHOD_(void, Reserved13)() PURE;                                  // 13
  STDMETHOD_(void, Reserved14)() PURE;                                  // 14
  // The code of the last run's end: kReportRunDone, kReportRunError or
  // kReportRunCancelled; kReportRunDone before any run.
  STDMETHOD_(long, GetLastRunCode)() PURE;                              // 15
  // Ends the run in progress: kReportRunError and kReportRunCancelled
  // discard what it output, any other code keeps it.
  STDMETHOD_(void, EndRun)(long code) PURE;                             // 16
};
