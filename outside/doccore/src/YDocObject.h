// The COM object behind one document: its base document, model interface,
// context, extra interface, file handler and change sink. The core owns one
// reference; views hold their own and may outlive the document, which then
// refuses everything.
#pragma once

#include <dbconnect/IDatabaseConnect.h>
#include <dbconnect/IDatabaseWatch.h>
#include <dockey/IBaseDocKey.h>
#include <doccore/IBaseDoc.h>
#include <modeldoc/IDocContext.h>
#include <modeldoc/IDocExtra.h>
#include <modeldoc/IFileHandler.h>
#include <modeldoc/IItemContainer.h>
#include <modeldoc/IModelDoc.h>
#include <modeldoc/IReportDocument.h>
#include <modeldb.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

enum class DocKind { Closed, Database, Model, File, Items };

class YDocItem;

class YDocObject final : public IBaseDoc,
                         public IModelDoc,
                         public IDocContext,
                         public IDocExtra,
                         public IFileHandler,
                         public IItemContainer,
                         public IReportDocument,
                         public IDatabaseWatchSink {
 public:
  YDocObject();

  // Opens what the key names; throws ex_Db or answers false. With items, the
  // key's ids name the items of an attribute document instead of a model.
  bool Open(IBaseDocKey* key, IUnknown* docManager, bool create, bool items = false);
  // Commits open brackets, releases locks and the database; idempotent.
  void Close();
  DocKind Kind() const { return m_kind; }
  bool MaySave() const { return m_bMaySave; }
  void MarkSaved() { m_bModified = false; }
  int Depth() const { return m_nDepth; }

  // IUnknown (shared by every part)
  STDMETHOD(QueryInterface)(REFIID iid, void** out) override;
  STDMETHOD_(ULONG, AddRef)() override;
  STDMETHOD_(ULONG, Release)() override;

  // IBaseDoc
  STDMETHOD_(long, Reserved3)() override { return 1; }
  STDMETHOD_(long, Reserved4)() override { return 1; }
  STDMETHOD_(long, GetPathName)(CString& text) override;
  STDMETHOD_(BOOL, IsModified)() override;
  STDMETHOD_(long, SaveDocument)(CString path) override;
  STDMETHOD_(long, Reserved8)() override { return 1; }
  STDMETHOD_(long, UpdateAllViews)(IBaseView* sender, long hint, void* data) override;
  STDMETHOD_(long, Reserved10)() override { return 1; }
  STDMETHOD_(long, Reserved11)() override { return 1; }
  STDMETHOD_(long, Reserved12)() override { return 1; }
  STDMETHOD_(long, Lock)(DocLockType kind, long reserved) override;
  STDMETHOD_(long, Unlock)(DocLockType kind, long reserved) override;
  STDMETHOD_(long, Reserved15)() override { return 1; }
  STDMETHOD_(long, RegisterView)(IBaseView* view) override;
  STDMETHOD_(long, UnregisterView)(IBaseView* view) override;

  // IModelDoc
  STDMETHOD_(long, AttrValueCreated)(B_AttrOcc& occ) override;
  STDMETHOD_(long, GetAttrDef)(const B_AttrOcc& occ, B_AttrDef& out) override;
  STDMETHOD_(long, GetModelObjects)(ostk::list<B_DbObject>& out) override;
  STDMETHOD_(long, Reserved6)() override { return 1; }
  STDMETHOD_(long, Reserved7)() override { return 1; }
  STDMETHOD_(long, Reserved9)() override { return 1; }
  STDMETHOD_(long, Reserved13)() override { return 1; }
  STDMETHOD_(B_Model*, GetModel)() override;
  STDMETHOD_(long, GetModelTypeNum)() override;
  STDMETHOD_(long, Reserved16)() override { return 1; }
  STDMETHOD_(long, CreateObjOcc)(B_ObjOcc& out, long objectType, ObjOccPlacement* placement) override;
  STDMETHOD_(long, DeleteObjOcc)(B_ObjOcc& occ) override;
  STDMETHOD_(long, SetObjOccPosition)(B_ObjOcc& occ, CPoint topLeft) override;
  STDMETHOD_(long, SetObjOccSize)(B_ObjOcc& occ, CSize size) override;
  STDMETHOD_(long, SetObjOccSymbol)(B_ObjOcc& occ, long symbol) override;
  STDMETHOD_(long, SetObjOccBrush)(B_ObjOcc& occ, bBrush_t* brush) override;
  STDMETHOD_(long, SetObjOccPen)(B_ObjOcc& occ, bPen_t* pen) override;
  STDMETHOD_(long, SetObjOccShaded)(B_ObjOcc& occ, int shaded) override;
  STDMETHOD_(long, Reserved25)() override { return 1; }
  STDMETHOD_(long, CreateCxnOcc)(B_CxnOcc& out, long cxnType, B_ObjOcc& source, B_ObjOcc& target,
                                 ostk::list<CPoint>& points) override;
  STDMETHOD_(long, DeleteCxnOcc)(B_CxnOcc& occ) override;
  STDMETHOD_(long, SetCxnOccPoints)(B_CxnOcc& occ, ostk::list<CPoint>& points) override;
  STDMETHOD_(long, SetCxnOccPen)(B_CxnOcc& occ, bPen_t* pen) override;
  STDMETHOD_(long, CreateAttrOcc)(B_AttrOcc& out, long attrType, B_Occ& owner, B_FontStyleSheet& fss,
                                  AttrOccPlacement* placement) override;
  STDMETHOD_(long, CreateAttrOccWithText)(B_AttrOcc& out, long attrType, CString text, B_Occ& owner,
                                          B_FontStyleSheet& fss, AttrOccPlacement* placement) override;
  STDMETHOD_(long, SetAttrOccPort)(B_AttrOcc& occ, short port) override;
  STDMETHOD_(long, SetAttrOccOrderNum)(B_AttrOcc& occ, short orderNum) override;
  STDMETHOD_(long, SetAttrOccAlignment)(B_AttrOcc& occ, short alignment) override;
  STDMETHOD_(long, Reserved35)() override { return 1; }
  STDMETHOD_(long, Reserved36)() override { return 1; }
  STDMETHOD_(long, Reserved37)() override { return 1; }
  STDMETHOD_(long, Reserved38)() override { return 1; }
  STDMETHOD_(long, Reserved39)() override { return 1; }
  STDMETHOD_(long, CreateComObjOcc)(B_ComObjOcc& out, const void* bytes, long length, CSize size,
                                    CPoint topLeft, int reserved) override;
  STDMETHOD_(long, DeleteComObjOcc)(B_ComObjOcc& occ) override;
  STDMETHOD_(long, SetComObjOccPosition)(B_ComObjOcc& occ, CPoint topLeft) override;
  STDMETHOD_(long, SetComObjOccSize)(B_ComObjOcc& occ, CSize size) override;
  STDMETHOD_(long, Reserved44)() override { return 1; }
  STDMETHOD_(long, CreateTextOcc)(B_TextOcc& out, B_FontStyleSheet& fss, CPoint centre, int reserved) override;
  STDMETHOD_(long, DeleteTextOcc)(B_TextOcc& occ) override;
  STDMETHOD_(long, SetTextOccPosition)(B_TextOcc& occ, CPoint centre) override;
  STDMETHOD_(long, Reserved48)() override { return 1; }
  STDMETHOD_(long, Reserved49)() override { return 1; }
  STDMETHOD_(long, Reserved50)() override { return 1; }
  STDMETHOD_(long, Reserved51)() override { return 1; }
  STDMETHOD_(long, Reserved52)() override { return 1; }
  STDMETHOD_(long, BeginChange)() override;
  STDMETHOD_(long, EndChange)() override;
  STDMETHOD_(long, CancelChange)() override;
  STDMETHOD_(long, BringOccForward)(B_Occ& occ) override;
  STDMETHOD_(long, SendOccBackward)(B_Occ& occ) override;
  STDMETHOD_(long, BringOccToFront)(B_Occ& occ) override;
  STDMETHOD_(long, SendOccToBack)(B_Occ& occ) override;
  STDMETHOD_(long, AnnounceChanges)(ostk::list<DbChangeRecord>& changes) override;

  // IDocContext
  STDMETHOD_(long, GetServerName)(CString& out) override;
  STDMETHOD_(long, GetDatabaseName)(CString& out) override;
  STDMETHOD_(long, GetDatabase)(B_Database** out) override;
  STDMETHOD_(long, GetUser)(B_User& out) override;
  STDMETHOD_(long, GetLanguage)(B_Language& out) override;
  STDMETHOD_(IUnknown*, GetMethodUnknown)() override;

  // IDocExtra
  STDMETHOD_(long, ChangeFailed)() override;

  // IFileHandler
  STDMETHOD_(long, Serialize)(CArchive& ar) override;
  STDMETHOD_(long, GetText)(CString& out) override;
  STDMETHOD_(long, SetText)(const CString& text) override;
  STDMETHOD_(long, GetOptions)(CString& out) override;
  STDMETHOD_(long, SetOptions)(const CString& options) override;

  // IItemContainer
  STDMETHOD_(long, GetItems)(ostk::list<IItem*>& out) override;

  // IReportDocument (file documents, while the report generator is there)
  STDMETHOD_(long, GetDefinition)(IReportDefinition** out) override;

  // IDatabaseWatchSink
  STDMETHOD(OnDatabaseChange)(CString* keyB, CString* keyA, ostk::list<DbChangeRecord>* changes) override;

  long LastErrorCode() const { return m_nLastError; }

 private:
  ~YDocObject();
  long Owner() const { return reinterpret_cast<long>(this); }
  // Runs a write of the model under the refusal rules; target may be null.
  long Write(int slot, const B_DbObject* target, const std::function<void()>& write);
  bool OtherHoldsChangeLock();
  // Whether this document holds the model's lock of the kind already
  // (through its views, or the change lock while it is changed).
  bool HeldHere(long kind);
  // A changed model keeps its change lock until it is saved or closed.
  void Changed();
  void ReleaseHold();
  long Move(B_Occ& occ, B_Database::ZMove how);
  long Read(const std::function<long()>& read);
  long SetContent(CString& field, const CString& value);
  // The report definition of a file document, made on first use from the
  // script; false when the generator is not there.
  bool MakeDefinition();
  // The script as the definition holds it now, else the stored text.
  CString CurrentScript();
  void MakeItems(const ostk::list<B_OID>& ids);

  ULONG m_nRefs = 1;
  DocKind m_kind = DocKind::Closed;
  IDatabaseConnect* m_pConnect = nullptr;
  IDatabaseWatch* m_pWatch = nullptr;
  B_Database* m_pDb = nullptr;
  IUnknown* m_pMethod = nullptr;
  CString m_strServer, m_strDatabase, m_strPath;
  B_User m_user;
  B_Language m_language;
  std::unique_ptr<B_Model> m_pModel;
  bool m_bMayChange = false;  // right bit 2 on the model's (or root) group
  bool m_bMaySave = false;
  bool m_bModified = false;
  int m_nDepth = 0;
  std::map<long, int> m_locks;  // kind -> count held by this document's views
  bool m_bHold = false;         // the change lock kept while changes are not saved
  std::vector<IBaseView*> m_views;
  long m_nLastError = 0;
  std::string m_strLastError;
  std::vector<YDocItem*> m_items;  // one reference each
  // File document content.
  CString m_strText, m_strOptions;
  IReportDefinition* m_pDefinition = nullptr;  // one reference
};
