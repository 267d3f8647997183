// The document plug-ins as the shell loads them: by file name, through
// GetDocClass, creating documents that are also document cores.
#include <gtest/gtest.h>
#include <kest/testenv.h>

#include <YDocJoin.h>
#include <modeldoc/IFileHandler.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../../outside/doccore/tests/testkey.h"

namespace {

// The step through void* avoids compiler warnings about casting between unrelated function pointer
// types. A missing export comes back as null, which the caller has to check.
template <class F>
F Proc(HMODULE h, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(h, name)));
}

// Reads in binary mode so that the comparison sees the exact bytes; a file that cannot be opened
// gives an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Plugin {
  const char* module;
  const char* className;
};

class DocPlugins : public ::testing::TestWithParam<Plugin> {
 protected:
  void SetUp() override {
    module = LoadLibraryA(GetParam().module);
    ASSERT_NE(nullptr, module) << GetParam().module;
    auto getClass = Proc<CRuntimeClass* (*)()>(module, "GetDocClass");
    ASSERT_NE(nullptr, getClass);
    cls = getClass();
    ASSERT_NE(nullptr, cls);
  }
  // GoogleTest calls this even when an assertion in SetUp failed, so the module can still be null
  // here.
  void TearDown() override {
    if (module) FreeLibrary(module);
  }
  // A new document of the plug-in's class on a content file.
  CDocument* NewOnFile(doctest::TestKey& key) {
    CObject* obj = cls->CreateObject();
    CDocument* doc = dynamic_cast<CDocument*>(obj);
    // An ASSERT macro cannot be used in a function that returns a value, hence the expectation
    // followed by a return of null.
    EXPECT_NE(nullptr, doc);
    if (!doc) return nullptr;
    // Keeps OnCloseDocument from deleting the document, because the test deletes it itself.
    doc->m_bAutoDelete = FALSE;
    EXPECT_TRUE(dynamic_cast<YKESTDocCore*>(doc)->OnNewDocument(&key, AtriumInfo()));
    return doc;
  }
  HMODULE module = nullptr;
  CRuntimeClass* cls = nullptr;
};

TEST_P(DocPlugins, GiveACreatableClassThatIsAlsoADocumentCore) {
  EXPECT_STREQ(GetParam().className, cls->m_lpszClassName);
  CObject* obj = cls->CreateObject();
  ASSERT_NE(nullptr, obj);
  EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CDocument)));
  YKESTDocCore* core = dynamic_cast<YKESTDocCore*>(obj);
  ASSERT_NE(nullptr, core);
  EXPECT_EQ(nullptr, core->GetBaseDoc()) << "nothing before new or open";
  EXPECT_NE(nullptr, core->GetSafeAtriumNotify());
  delete obj;
}

// Without the save right no path writes: Save, Save As and the shell's Save All.
TEST_P(DocPlugins, RefuseEverySaveWithoutTheSaveRight) {
  // The module's name is part of the path, so the three plug-ins do not share a content file.
  const std::string path = kest::testing::ProgramDir() + "/../" + GetParam().module + ".content";
  {
    // The temporary stream is closed at the end of the statement, so the bytes are on file before
    // the document reads them.
    std::ofstream(path, std::ios::binary) << "kept bytes";
  }
  doctest::TestKey key("", path.c_str());
  CDocument* doc = NewOnFile(key);
  ASSERT_NE(nullptr, doc);
  YKESTDocCore* core = dynamic_cast<YKESTDocCore*>(doc);
  IFileHandler* handler = nullptr;
  ASSERT_EQ(S_OK, core->GetBaseDoc()->QueryInterface(IID_IFileHandler, reinterpret_cast<void**>(&handler)));
  // Changes the content in memory only; without a pending change a save that writes nothing would
  // prove nothing.
  handler->SetText("unsaved script");
  handler->Release();
  core->m_bSavePermission = FALSE;

  struct Path {
    const char* name;
    BOOL (*save)(CDocument*);
  };
  // The first two commands return nothing, so their entries answer TRUE and only the file and the
  // modified state are checked. The other two negate the result, so TRUE means the save was
  // refused.
  const Path paths[] = {
      {"File Save", [](CDocument* d) { d->OnFileSave(); return TRUE; }},
      {"File Save As", [](CDocument* d) { d->OnFileSaveAs(); return TRUE; }},
      {"Save All", [](CDocument* d) { return static_cast<BOOL>(!d->DoFileSave()); }},
      {"DoSave with a name", [](CDocument* d) { return static_cast<BOOL>(!d->DoSave("elsewhere.content")); }},
  };
  for (const Path& p : paths) {
    EXPECT_TRUE(p.save(doc)) << p.name << " answered success";
    EXPECT_EQ("kept bytes", Slurp(path)) << p.name;
    // The document must stay modified after each attempt, which also leaves the next path
    // something to write.
    EXPECT_TRUE(core->GetBaseDoc()->IsModified()) << p.name;
  }
  CCmdUI ui;
  ui.m_nID = ID_FILE_SAVE;
  ui.DoUpdate(doc, FALSE);
  EXPECT_FALSE(ui.m_bEnabled) << "File Save is disabled";
  doc->OnCloseDocument();
  delete doc;
}

// Tests are named after the class, since a GoogleTest name may not contain the dot of a module's
// file name.
INSTANTIATE_TEST_SUITE_P(Each, DocPlugins,
                         ::testing::Values(Plugin{"stddoc.dll", "YStdDoc"}, Plugin{"filedoc.dll", "YFileMfcDoc"},
                                           Plugin{"oledoc.dll", "YOleDoc"}),
                         [](const auto& info) { return std::string(info.param.className); });

}  // namespace
