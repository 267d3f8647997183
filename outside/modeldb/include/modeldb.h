// The model database: models, definitions, occurrences, attribute values,
// fonts, languages, users and groups, stored in SQLite files under a server
// directory. Handles are values: copying one copies the reference, destroying
// one frees nothing stored but releases the locks taken through it. Every call
// may throw ex_Db.
#pragma once

#include <cstdint>
#include <exception>
#include <iosfwd>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <ostk/os_date.h>
#include <ostk/os_time.h>
#include <ostk/os_time_and_date.h>
#include <ostk/os_time_period.h>

namespace mdb {
class Conn;
struct Pending;
}  // namespace mdb

class B_Database;

// --- start-up ------------------------------------------------------------------
// Counted: pairs may nest; an extra DeinitKestDb is harmless.
void InitKestDb(const char* product, const char* language, long codePage);
// Ends one use: one begun by B_Database::InitDbLayer while such a use is open,
// otherwise one begun by InitKestDb.
void DeinitKestDb();

// --- exception -----------------------------------------------------------------
class ex_Db : public std::exception {
 public:
  enum Code : long {
    UnknownServer = 1,
    UnknownDatabase = 2,
    LoginRefused = 3,
    Locked = 4,  // a lock of another, or a row another open change has written
    ObjectDeleted = 5,
    InvalidHandle = 6,
    MissingFilter = 7,
    StorageFailure = 8,
    NewerSchema = 9,
    BadArgument = 10,
    AlreadyExists = 11,
    WrongClass = 12,
  };
  ex_Db(long code, const std::string& detail = {});
  ~ex_Db() override;
  long GetErrorCode() const { return m_code; }
  // The message in the user-interface language, with the detail after it.
  virtual const char* GetErrorText() const;
  const char* what() const noexcept override { return m_text.c_str(); }

 private:
  long m_code;
  std::string m_text;
};

// --- identifiers and records -----------------------------------------------------
class B_OID {
 public:
  B_OID() = default;
  explicit B_OID(uint32_t id) : m_id(id) {}
  uint32_t Value() const { return m_id; }
  bool IsNull() const { return m_id == 0; }
  friend bool operator==(const B_OID& a, const B_OID& b) { return a.m_id == b.m_id; }
  friend bool operator!=(const B_OID& a, const B_OID& b) { return a.m_id != b.m_id; }
  friend bool operator<(const B_OID& a, const B_OID& b) { return a.m_id < b.m_id; }

 private:
  uint32_t m_id = 0;
};
static_assert(sizeof(B_OID) == 4);
// Text form: "#" and the decimal id; operator>> sets failbit on anything else.
std::ostream& operator<<(std::ostream& os, const B_OID& oid);
std::istream& operator>>(std::istream& is, B_OID& oid);

using LockType = int;

struct bPosition_t {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const bPosition_t&, const bPosition_t&) = default;
};
static_assert(sizeof(bPosition_t) == 8);

// [0] own-pen flag, [1] colour (COLORREF), [2] style, [3] width.
struct bPen_t {
  int32_t v[4] = {0, 0, 0, 0};
  int32_t& operator[](int i) { return v[i]; }
  int32_t operator[](int i) const { return v[i]; }
  friend bool operator==(const bPen_t&, const bPen_t&) = default;
};
static_assert(sizeof(bPen_t) == 16);

// [0] fill style (filled when > 0), [1] colour, [2] and [3] spare.
struct bBrush_t {
  int32_t v[4] = {0, 0, 0, 0};
  int32_t& operator[](int i) { return v[i]; }
  int32_t operator[](int i) const { return v[i]; }
  friend bool operator==(const bBrush_t&, const bBrush_t&) = default;
};
static_assert(sizeof(bBrush_t) == 16);

// A logical font; the colour is its ninth field.
struct bLogfont_t {
  int32_t lfHeight = 0;
  int32_t lfWidth = 0;
  int32_t lfEscapement = 0;
  int32_t lfOrientation = 0;
  int32_t lfWeight = 400;
  uint8_t lfItalic = 0;
  uint8_t lfUnderline = 0;
  uint8_t lfStrikeOut = 0;
  uint8_t lfCharSet = 0;
  uint32_t lfColor = 0;
  uint8_t lfOutPrecision = 0;
  uint8_t lfClipPrecision = 0;
  uint8_t lfQuality = 0;
  uint8_t lfPitchAndFamily = 0;
  char lfFaceName[32] = {};
};
static_assert(sizeof(bLogfont_t) == 64);

// Class numbers (B_DbObject::ClassID).
enum B_ClassId : long {
  kClsRoot = 10001,
  kClsLanguage = 10002,
  kClsGroup = 10003,
  kClsUser = 10004,
  kClsModel = 10005,
  kClsFontStyleSheet = 10006,
  kClsFont = 10007,
  kClsCxnDef = 10008,
  kClsObjDef = 10009,
  kClsComObjDef = 10010,
  kClsFilter = 10011,
  kClsCxnOcc = 30001,
  kClsObjOcc = 30002,
  kClsComObjOcc = 30003,
  kClsTextOcc = 30004,
  kClsAttrOcc = 60001,
  kClsAttrDef = 60002,
};

// Data types of stored attribute values.
enum B_AttrDataType : int {
  kAttrText = 1,
  kAttrLong = 2,
  kAttrDouble = 3,
  kAttrDate = 4,
  kAttrTime = 5,
  kAttrTimeAndDate = 6,
  kAttrPeriod = 7,
  kAttrDoubleAndLong = 8,
};

// --- handles ---------------------------------------------------------------------
class B_DbObject {
 public:
  B_DbObject();
  B_DbObject(const B_DbObject& other);
  B_DbObject& operator=(const B_DbObject& other);
  virtual ~B_DbObject();

  long ClassID() const { return m_cls; }
  B_OID GetOID() const { return B_OID(m_oid); }
  // The database of the object; null for an empty handle or a closed database.
  B_Database* GetDb() const;
  // Nonzero when the handle refers to an object of an open database.
  int IsValid() const;
  // Object locks of type 1 or 2: exclusive against other connections,
  // re-entrant for this one. Throws ex_Db (Locked) when refused.
  void Lock(LockType type);
  // Releases one lock of that type taken by this connection; nothing when none.
  void Unlock(LockType type);
  // Nonzero (the lock type) while another connection holds a lock on it.
  int Lockmode() const;
  // Makes the values written through this handle permanent.
  void Store();
  // Refers to any object; nonzero when the object is valid.
  int transform(const B_DbObject& obj);

  friend bool operator==(const B_DbObject& a, const B_DbObject& b) { return a.m_oid == b.m_oid; }

 protected:
  int TransformIf(const B_DbObject& obj, bool (*accept)(long cls));
  std::shared_ptr<mdb::Conn> Conn() const;  // throws InvalidHandle
  void CheckAlive() const;                  // throws ObjectDeleted
  void SetPending(std::shared_ptr<mdb::Pending> p) { m_pending = std::move(p); }

 private:
  friend class mdb::Conn;
  friend class B_Database;
  std::weak_ptr<mdb::Conn> m_conn;
  uint32_t m_oid = 0;
  long m_cls = 0;
  std::shared_ptr<mdb::Pending> m_pending;
  // Locks taken through this very handle (not shared with its copies):
  // object id, lock type and the connection's token of that acquisition.
  std::vector<std::tuple<uint32_t, int, uint64_t>> m_taken;
};

class B_Language;
class B_Group;
class B_User;
class B_Model;
class B_ObjOcc;
class B_AttrOcc;
class B_AttrDef;
class B_AttrTextDef;
class B_FontStyleSheet;
class B_Font;
class B_Filter;
class B_Definition;
class B_ComObjDef;

// Holder of attribute values: models, definitions, filters, languages, free texts.
class B_AttrDefObject : public B_DbObject {
 public:
  long TypeNum() const;
  // Appends one value per existing value of those types in those languages,
  // in the order of the types, then of the languages.
  long GetAttrDefs(std::list<B_AttrDef>& out, const std::list<long>& types,
                   const std::list<B_Language>& languages, LockType lt) const;
  // Creates a text value at once (or replaces the text of the existing one).
  B_AttrTextDef CreateAttrTextDef(long type, const B_Language& language, const char* text);
  B_AttrTextDef CreateAttrTextDef(long type, const B_Language& language, const std::string& text);
  // Creates an empty value of a data type at once; set it through the typed handle.
  B_AttrDef CreateAttrDef(long type, const B_Language& language, int dataType);
  // The existing value, or an invalid handle.
  B_AttrDef FindAttrDef(long type, const B_Language& language) const;
  int transform(const B_DbObject& obj);
};

class B_GfxAttrDefObject : public B_AttrDefObject {
 public:
  int DiagonalCxns() const;
  int UseGrid() const;
  long Grid() const;
  long PrintScale() const;
  long AttrHandling() const;
  uint32_t BgColor() const;
  // Writes at once.
  void SetGraphics(int diagonal, int useGrid, long grid, long printScale, long attrHandling,
                   uint32_t bgColor);
  int transform(const B_DbObject& obj);
};

class B_Model : public B_GfxAttrDefObject {
 public:
  short Scale() const;
  void Scale(short percent);  // writes at once
  B_Group Group(LockType lt) const;
  // The occurrences in drawing order (bottom first).
  long GetOccs(std::list<B_DbObject>& out, LockType lt) const;
  int transform(const B_DbObject& obj);
};

class B_Definition : public B_AttrDefObject {
 public:
  B_Group Group(LockType lt) const;
  int transform(const B_DbObject& obj);
};

// A definition viewed as the owner of attribute values.
class B_HasAttrDef : public B_AttrDefObject {
 public:
  int transform(const B_DbObject& obj);
};

class B_ObjDef : public B_Definition {
 public:
  long GetLinkedModels(std::list<B_Model>& out, LockType lt) const;
  void LinkModel(const B_Model& model);  // writes at once
  void UnlinkModel(const B_Model& model);
  int transform(const B_DbObject& obj);
};

class B_CxnDef : public B_Definition {
 public:
  B_ObjDef Source(LockType lt) const;
  B_ObjDef Target(LockType lt) const;
  int transform(const B_DbObject& obj);
};

class B_ComObjDef : public B_Definition {
 public:
  long DataBlobLength() const;
  // Copies the stored block into buf (DataBlobLength bytes).
  void DataBlob(char* buf) const;
  // Copies the input; written at Store.
  void Blob(const void* data, long length);
  int transform(const B_DbObject& obj);
};

// Every occurrence kind.
class B_Occ : public B_DbObject {
 public:
  long TypeNum() const;  // the type of the definition (0 for free texts)
  int Active() const;
  void Active(int on);  // writes at once
  bPen_t Pen() const;
  void Pen(const bPen_t& pen);  // writes at once
  long GetAttrOccs(std::list<B_AttrOcc>& out, LockType lt) const;
  B_Model Model(LockType lt) const;
  // The definition, or an invalid handle for free texts.
  B_Definition Definition(LockType lt) const;
  int transform(const B_DbObject& obj);
};

class B_HasDefinition : public B_DbObject {
 public:
  B_Definition Definition(LockType lt) const;
  int transform(const B_DbObject& obj);
};

class B_HasModel : public B_DbObject {
 public:
  B_Model Model(LockType lt) const;
  int transform(const B_DbObject& obj);
};

class B_ObjOcc : public B_Occ {
 public:
  long SymbolNum() const;
  bPosition_t Position() const;  // top-left
  bPosition_t Size() const;
  bBrush_t Brush() const;
  int Shaded() const;
  // Each writes at once.
  void SymbolNum(long symbol);
  void Position(const bPosition_t& p);
  void Size(const bPosition_t& s);
  void Brush(const bBrush_t& b);
  void Shaded(int on);
  bool operator==(const B_ObjOcc& o) const { return GetOID() == o.GetOID(); }
  int transform(const B_DbObject& obj);
};

class B_CxnOcc : public B_Occ {
 public:
  B_ObjOcc Source(LockType lt) const;
  B_ObjOcc Target(LockType lt) const;
  long GetPoints(std::list<bPosition_t>& out) const;
  void SetPoints(const std::list<bPosition_t>& points);  // writes at once
  int Diagonal() const;
  void Diagonal(int on);
  int transform(const B_DbObject& obj);
};

class B_ComObjOcc : public B_Occ {
 public:
  bPosition_t Position() const;
  bPosition_t Size() const;
  void Position(const bPosition_t& p);
  void Size(const bPosition_t& s);
  B_ComObjDef ComObjDef(LockType lt) const;
  int transform(const B_DbObject& obj);
};

class B_TextOcc : public B_Occ {
 public:
  bPosition_t Position() const;  // the centre
  void Position(const bPosition_t& centre);
  B_FontStyleSheet FontStyleSheet(LockType lt) const;
  int transform(const B_DbObject& obj);
};

class B_AttrOcc : public B_DbObject {
 public:
  long AttrTypeNum() const;
  long Flags() const;  // 0x1 symbol, 0x2 name
  short Port() const;
  short Alignment() const;
  short OrderNum() const;
  void Port(short v);  // each writes at once
  void Alignment(short v);
  void OrderNum(short v);
  void Flags(long v);
  B_Occ Occ(LockType lt) const;
  // The value shown, in that language; invalid when there is none.
  B_AttrDef AttrDef(const B_Language& language) const;
  B_FontStyleSheet FontStyleSheet(LockType lt) const;
  void ChangeFontStyleSheet(const B_FontStyleSheet& fss);  // writes at once
  int transform(const B_DbObject& obj);
};

class B_AttrDef : public B_DbObject {
 public:
  long AttrTypeNum() const;
  int DataType() const;
  // The database's own text of the value; empty when there is none.
  std::string ValueAsString() const;
  // Sets the value from its text (parsed by the data type); kept until Store.
  void ValueAsString(const char* text);
  void ValueAsString(const std::string& text) { ValueAsString(text.c_str()); }
  B_AttrDefObject AttrDefObject(LockType lt) const;
  B_Language Language(LockType lt) const;
  int transform(const B_DbObject& obj);

 protected:
  // Refers to obj only when it is a value of that data type.
  void BindTyped(const B_DbObject& obj, int dataType);
  struct Raw {
    int dtype = 0;
    bool hasValue = false;
    std::string text;
    int64_t i = 0;
    double d = 0;
  };
  Raw ReadRaw() const;
  void SetRaw(const Raw& r);
};

class B_AttrTextDef : public B_AttrDef {
 public:
  B_AttrTextDef() = default;
  explicit B_AttrTextDef(const B_DbObject& obj) { BindTyped(obj, kAttrText); }
  std::string String() const;
  void String(const char* text);
};
class B_AttrLongDef : public B_AttrDef {
 public:
  B_AttrLongDef() = default;
  explicit B_AttrLongDef(const B_DbObject& obj) { BindTyped(obj, kAttrLong); }
  long Value() const;
  void Value(long v);
};
class B_AttrDoubleDef : public B_AttrDef {
 public:
  B_AttrDoubleDef() = default;
  explicit B_AttrDoubleDef(const B_DbObject& obj) { BindTyped(obj, kAttrDouble); }
  double Value() const;
  void Value(double v);
};
class B_AttrDateDef : public B_AttrDef {
 public:
  B_AttrDateDef() = default;
  explicit B_AttrDateDef(const B_DbObject& obj) { BindTyped(obj, kAttrDate); }
  os_date Value() const;
  void Value(const os_date& v);
};
class B_AttrTimeDef : public B_AttrDef {
 public:
  B_AttrTimeDef() = default;
  explicit B_AttrTimeDef(const B_DbObject& obj) { BindTyped(obj, kAttrTime); }
  os_time Value() const;
  void Value(const os_time& v);
};
class B_AttrTimeAndDateDef : public B_AttrDef {
 public:
  B_AttrTimeAndDateDef() = default;
  explicit B_AttrTimeAndDateDef(const B_DbObject& obj) { BindTyped(obj, kAttrTimeAndDate); }
  os_time_and_date Value() const;
  void Value(const os_time_and_date& v);
};
class B_AttrPeriodDef : public B_AttrDef {
 public:
  B_AttrPeriodDef() = default;
  explicit B_AttrPeriodDef(const B_DbObject& obj) { BindTyped(obj, kAttrPeriod); }
  os_time_period Value() const;
  void Value(const os_time_period& v);
};
class B_AttrDoubleAndLongDef : public B_AttrDef {
 public:
  B_AttrDoubleAndLongDef() = default;
  explicit B_AttrDoubleAndLongDef(const B_DbObject& obj) { BindTyped(obj, kAttrDoubleAndLong); }
  double DoubleValue() const;
  long LongValue() const;
  void Value(double d, long l);
};

class B_Language : public B_AttrDefObject {
 public:
  long LocaleId() const;
  int transform(const B_DbObject& obj);
};

class B_User : public B_DbObject {
 public:
  std::string Name() const;
  int isSystem() const;
  // Replaces the stored hash at once; an empty password leaves no valid login.
  void SetPassword(const char* password);
  int transform(const B_DbObject& obj);
};

class B_Group : public B_DbObject {
 public:
  enum : long { kRightRead = 1, kRightChange = 2 };
  std::string Name() const;
  B_Group Parent(LockType lt) const;  // invalid for the root group
  // The rights of the user in this group and every group above it.
  long GetAbsolutRight(const B_User& user) const;
  void SetRight(const B_User& user, long rights);  // writes at once
  int transform(const B_DbObject& obj);
};

class B_Font : public B_DbObject {
 public:
  std::string FaceName() const;
  bLogfont_t Logfont() const;
  B_Language Language(LockType lt) const;
  int transform(const B_DbObject& obj);
};

class B_FontStyleSheet : public B_DbObject {
 public:
  std::string Name() const;
  // The font for that language; the first font of the sheet when it has none.
  B_Font GetDefaultFont(const B_Language& language, LockType lt) const;
  B_Font SetFont(const B_Language& language, const bLogfont_t& font);  // writes at once
  int transform(const B_DbObject& obj);
};

class B_KestRoot : public B_DbObject {
 public:
  static B_KestRoot GetKestRoot(B_Database& db, LockType lt);
  B_FontStyleSheet GetDefaultFontStyleSheet(LockType lt) const;
  // The language of that locale; invalid when the database has none.
  B_Language GetLanguage(long localeId, LockType lt) const;
  // Appends every language of the database (not the hidden language 0).
  long GetLanguages(std::list<B_Language>& out, LockType lt) const;
  long GetFilters(std::list<B_Filter>& out, LockType lt) const;
  // Throws ex_Db (MissingFilter) for a key that is not stored.
  B_Filter GetFilter(const char* key, LockType lt) const;
  B_Filter CreateFilter(const char* key);
  B_Group RootGroup(LockType lt) const;
  int transform(const B_DbObject& obj);
};

// --- the database --------------------------------------------------------------
class B_Database {
 public:
  enum ZMove { kForward = 1, kBackward = 2, kToFront = 3, kToBack = 4 };

  // Creates the root, the languages, the default font style sheet with a font
  // per language, the root group and the system user of a new database.
  // Called right after CreateDb; the arguments are reserved (pass 0).
  virtual long InitializeDatabase(int reserved1, int reserved2);
  B_Database();
  virtual ~B_Database();
  B_Database(const B_Database&) = delete;
  B_Database& operator=(const B_Database&) = delete;

  // Servers.
  static void ExistSrv(const char* server);
  static long GetDbList(const char* server, std::list<std::string>& names);
  static long isAdminUserOk(const char* server, const char* password);
  static void InitDbLayer(const char* client, const char* language);
  // Creates the server directory with the administrator's salted hash
  // (an empty password is refused).
  static void CreateSrv(const char* server, const char* adminPassword);
  static void SetAdminPassword(const char* server, const char* adminPassword);
  static long GetSrvList(std::list<std::string>& names);
  // The directory that holds the server directories.
  static std::string DataRoot();

  // Creates and opens a new database (then call InitializeDatabase).
  void CreateDb(const char* server, const char* database);
  void OpenDb(const char* server, const char* database);
  void CloseDb();
  void DeleteDb();
  // 0 accepted; 1 unknown user; 2 wrong password; 3 no password set.
  long isUserOk(const char* user, const char* password);
  const char* SrvName() const;
  const char* DbName() const;
  bool IsOpen() const;
  // What recovery at this open set aside or left undone, one line each
  // (also written to the standard error).
  std::vector<std::string> RecoveryReport() const;
  // The administrator's check of a database: integrity, the journal, the
  // owners of open changes and entries set aside, one line each in report.
  // With repair, dead owners' changes are rolled back, entries that cannot
  // be are discarded and indexes rebuilt; the lines say what was done and
  // what could not be. True when nothing damaged is left.
  static bool CheckDb(const char* server, const char* database, bool repair, std::vector<std::string>& report);

  // Change brackets, one nesting per owner (a document): every write through
  // this connection while an owner's bracket is selected is journalled, so
  // cancelling undoes exactly it. BeginBracket selects its owner.
  void BeginBracket(long owner = 0);
  void EndBracket(long owner = 0);
  void CancelBracket(long owner = 0);
  void SelectBracket(long owner);
  int BracketDepth(long owner = 0) const;

  // Document locks of kinds 0, 1 and 2 on a model, owned by a document of
  // this connection: kinds 1 and 2 are exclusive, kind 0 is shared but
  // excluded by another owner's kind 2. Nonzero when granted.
  int LockDocument(const B_OID& model, int kind, long doc);
  void UnlockDocument(const B_OID& model, int kind, long doc);
  void ReleaseDocumentLocks(long doc);

  // The object of an id, or an invalid handle when it does not exist.
  B_DbObject GetObject(const B_OID& oid);

  // Contents.
  B_Model CreateModel(long type, const B_Group& group);
  B_ObjDef CreateObjDef(long type, const B_Group& group);
  B_CxnDef CreateCxnDef(long type, const B_ObjDef& source, const B_ObjDef& target,
                        const B_Group& group);
  B_ComObjDef CreateComObjDef(const B_Group& group);
  B_ObjOcc CreateObjOcc(const B_Model& model, const B_ObjDef& def, long symbol,
                        const bPosition_t& position, const bPosition_t& size);
  B_CxnOcc CreateCxnOcc(const B_Model& model, const B_CxnDef& def, const B_ObjOcc& source,
                        const B_ObjOcc& target, const std::list<bPosition_t>& points);
  B_ComObjOcc CreateComObjOcc(const B_Model& model, const B_ComObjDef& def,
                              const bPosition_t& position, const bPosition_t& size);
  B_TextOcc CreateTextOcc(const B_Model& model, const B_FontStyleSheet& fss,
                          const bPosition_t& centre);
  B_AttrOcc CreateAttrOcc(const B_Occ& owner, long attrType, const B_FontStyleSheet& fss,
                          long flags, short port, short alignment, short orderNum);
  B_Group CreateGroup(const char* name, const B_Group& parent);
  B_User CreateUser(const char* name, const char* password, int isSystem = 0);
  B_Language CreateLanguage(long localeId);
  // Deletes an object with what depends on it (occurrences of a definition,
  // attribute occurrences and attached connections of an occurrence, ...).
  void DeleteObject(const B_DbObject& obj);
  void MoveOcc(const B_Occ& occ, ZMove how);

  long GetGroups(std::list<B_Group>& out);
  long GetUsers(std::list<B_User>& out);
  long GetModels(std::list<B_Model>& out);
  // Definitions of one class (kClsObjDef, kClsCxnDef, kClsComObjDef), or all with 0.
  long GetDefinitions(std::list<B_DbObject>& out, long cls = 0);
  B_User FindUser(const char* name);
  // Values of the attribute type (0: any) whose text contains the pattern,
  // compared literally, ASCII letters without case.
  long SearchNames(const char* pattern, long attrType, std::list<B_AttrDef>& out);

  std::shared_ptr<mdb::Conn> Connection() const { return m_conn; }

 private:
  std::shared_ptr<mdb::Conn> m_conn;
  std::string m_server;
  std::string m_name;
};

// --- test hooks ------------------------------------------------------------------
namespace B_TestHooks {
// The nth following call of the named operation ("OpenDb", "CreateDb", "Store",
// "Lock", "Write", "Read", "InitDbLayer", "InitKestDb", "GetFilter") throws.
void FailOnCall(const char* op, int nth = 1);
// Every Lock of that object is refused while set.
void RefuseLock(const B_OID& oid, bool refuse = true);
void Clear();
struct LockRow {
  uint32_t oid;
  int scope;  // 0 object, 1 document
  int kind;
  long pid;
  long conn;
  long doc;
  long count;
};
std::vector<LockRow> Locks(B_Database& db);
long JournalRows(B_Database& db);
// How the read caches learn that another connection committed: 0 by the
// write-ahead log's index header in shared memory (the default), 1 by
// PRAGMA data_version; for measuring one against the other.
void CommitDetection(int how);
long KestInitCount();
long LayerInitCount();
}  // namespace B_TestHooks
