// An object list copied in one program of the system and pasted in a second
// one on the same database: the references that arrive name the same objects
// there, and both programs read the names from the database themselves.
#include <gtest/gtest.h>

#include <DataServiceNames.h>
#include <displaytest.h>

#include <afxoledata.h>
#include <dragdata/IDataSource.h>
#include <kest/wmtest.h>
#include <kest/x11backend.h>
#include <modeldb.h>
#include <windows.h>

#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

namespace {

constexpr const char* kRoleVar = "KEST_CLIP_ROLE";
constexpr const char* kServerVar = "KEST_CLIP_SERVER";
constexpr const char* kReadyVar = "KEST_CLIP_READY_FD";
// Each test program starts with a data directory of its own; the copier is
// told the paster's, so both open the same database.
constexpr const char* kDataVar = "KEST_CLIP_DATA_DIR";
constexpr long kNameAttr = 1;
constexpr long kLocale = 1033;

using Refs = ostk::list<DbObjectRef>;

using kest::x11test::OnDisplay;
using kest::x11test::Settle;

using kest::testing::DataService;
using kest::testing::NameOf;

// Every named model and definition of the database, by name, as this program
// reads it: class number and id.
std::map<std::string, DbObjectRef> NamedObjects(B_Database& db) {
  std::map<std::string, DbObjectRef> named;
  std::list<B_DbObject> all;
  db.GetDefinitions(all);
  std::list<B_Model> models;
  db.GetModels(models);
  for (auto& m : models) all.push_back(m);
  for (auto& o : all) named[NameOf(db, o.GetOID())] = {o.GetOID(), static_cast<int32_t>(o.ClassID())};
  return named;
}

// The copying program: puts the database's named objects on the clipboard as
// one object list, says so, and answers the display until it is ended.
TEST(ClipboardCopier, Run) {
  const char* role = std::getenv(kRoleVar);
  if (!role || std::string(role) != "copier") GTEST_SKIP() << "run by the pair test";
  CoInitialize(NULL);
  HWND w = CreateWindowExA(0, "STATIC", "copier", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                           nullptr);
  ASSERT_NE(w, nullptr);
  setenv("KEST_DATA_DIR", std::getenv(kDataVar), 1);
  B_Database db;
  db.OpenDb(std::getenv(kServerVar), "models");
  Refs refs;
  for (auto& [name, ref] : NamedObjects(db)) refs.push_back(ref);
  IDataSource* svc = DataService();
  ASSERT_NE(svc, nullptr);
  auto* src = new COleDataSource;
  ASSERT_EQ(svc->PutObjects(src, KEST_FORMAT_CUT, refs, "copied objects", db.DbName()), S_OK);
  src->SetClipboard();
  Settle();
  int fd = std::atoi(std::getenv(kReadyVar));
  std::string ready = std::to_string(refs.size()) + "\n";
  if (write(fd, ready.data(), ready.size()) < 0) return;
  close(fd);
  for (;;) {
    Settle();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class ObjectListBetweenPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!OnDisplay()) GTEST_SKIP() << "needs the display";
    CoInitialize(NULL);
    server_ = "clip" + std::to_string(getpid());
    auto m = kest::testing::NewNamedModels(server_, "Clip-Test-Admin-Passphrase", kNameAttr, kLocale);
    m.db->CreateCxnDef(7, m.order, m.invoice, m.group).CreateAttrTextDef(kNameAttr, m.language, "is billed by");
    m.db->CreateModel(1, m.group).CreateAttrTextDef(kNameAttr, m.language, "Sales");
    frame_ = CreateWindowExA(0, "STATIC", "paster", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 150, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(frame_, nullptr);
    Settle();
  }
  void TearDown() override {
    if (copier_ > 0) {
      kill(copier_, SIGTERM);
      waitpid(copier_, nullptr, 0);
    }
    if (frame_) DestroyWindow(frame_);
    kest::wm::ResetForTest();
    CoUninitialize();
  }
  // Starts the copier on the same database; gives the count it put on the clipboard.
  int StartCopier() {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    copier_ = fork();
    if (copier_ == 0) {
      close(ready[0]);
      setenv(kRoleVar, "copier", 1);
      setenv(kServerVar, server_.c_str(), 1);
      setenv(kDataVar, std::getenv("KEST_DATA_DIR"), 1);
      setenv(kReadyVar, std::to_string(ready[1]).c_str(), 1);
      execl("/proc/self/exe", "copier", "--gtest_filter=ClipboardCopier.Run", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(ready[1]);
    char buf[16] = {};
    ssize_t n = read(ready[0], buf, sizeof buf - 1);
    close(ready[0]);
    return n > 0 ? std::atoi(buf) : -1;
  }
  std::string server_;
  HWND frame_ = nullptr;
  pid_t copier_ = -1;
};

TEST_F(ObjectListBetweenPrograms, PastedReferencesNameTheCopiedObjects) {
  ASSERT_EQ(StartCopier(), 4);
  IDataSource* svc = DataService();
  ASSERT_NE(svc, nullptr);
  EXPECT_TRUE(svc->IsObjectFormatOnClipboard(KEST_FORMAT_CUT));
  EXPECT_FALSE(svc->IsObjectFormatOnClipboard(KEST_FORMAT_ATTROCC));
  COleDataObject clip;
  ASSERT_TRUE(clip.AttachClipboard());
  Refs got;
  CString text1, text2;
  ASSERT_EQ(svc->GetObjects(&clip, KEST_FORMAT_CUT, &got, &text1, &text2), S_OK);
  clip.Release();
  svc->Release();
  EXPECT_STREQ(text1, "copied objects");
  EXPECT_STREQ(text2, "models");
  // Each reference names an object of this program's connection, of the class
  // the copier said, and together they are the objects it copied.
  B_Database db;
  db.OpenDb(server_.c_str(), "models");
  std::map<std::string, DbObjectRef> pasted;
  for (auto& ref : got) {
    B_DbObject obj = db.GetObject(ref.Oid);
    ASSERT_TRUE(obj.IsValid());
    EXPECT_EQ(obj.ClassID(), ref.ClassId);
    pasted[NameOf(db, ref.Oid)] = ref;
  }
  EXPECT_EQ(got.size(), 4u);
  EXPECT_EQ(pasted, NamedObjects(db));
  for (const char* name : {"Order", "Invoice", "is billed by", "Sales"}) EXPECT_EQ(pasted.count(name), 1u) << name;
}

}  // namespace
