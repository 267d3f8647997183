// The file document: its content goes to and comes from the file through the
// core's file handler.
#include <gtest/gtest.h>
#include <kest/msgboxhook.h>
#include <kest/testenv.h>

#include "../YFileMfcDoc.h"
#include <modeldoc/IFileHandler.h>
#include <modeldoc/IReportDocument.h>
#include <objbase.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../../outside/doccore/tests/testkey.h"

namespace {

// Binary mode keeps line ends as they were written, so tests can compare exact bytes. A file that
// is not there reads as an empty string.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class FileDoc : public ::testing::Test {
 protected:
  // Every test starts with no file at the path, so whatever it reads back was written by that
  // test.
  void SetUp() override {
    path = kest::testing::ProgramDir() + "/../filedoc_test.content";
    std::remove(path.c_str());
  }

  // With auto-delete off, OnCloseDocument leaves the object alive and Close deletes it itself;
  // with it on, that delete would be the second one.
  static YFileMfcDoc* Make() {
    YFileMfcDoc* doc = new YFileMfcDoc;
    doc->m_bAutoDelete = FALSE;
    return doc;
  }
  static YKESTDocCore* Core(YFileMfcDoc* d) { return d; }
  static IFileHandler* Handler(YFileMfcDoc* d) { return d->m_pFileHandler; }
  static void Close(YFileMfcDoc* d) {
    d->OnCloseDocument();
    delete d;
  }

  std::string path;
};

// The content is read back by a second document after the first is gone, so it can only have come
// from the file.
TEST_F(FileDoc, SavesAndReopensItsContent) {
  doctest::TestKey key("", path.c_str());
  YFileMfcDoc* doc = Make();
  ASSERT_TRUE(Core(doc)->OnNewDocument(&key, AtriumInfo()));
  ASSERT_NE(nullptr, Handler(doc));
  Handler(doc)->SetText("PRINT \"total\"\nEND\n");
  Handler(doc)->SetOptions("landscape=1");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_FALSE(doc->IsModified());
  Close(doc);

  YFileMfcDoc* again = Make();
  ASSERT_TRUE(Core(again)->OnOpenDocument(&key, AtriumInfo()));
  CString text, options;
  Handler(again)->GetText(text);
  Handler(again)->GetOptions(options);
  EXPECT_STREQ("PRINT \"total\"\nEND\n", text);
  EXPECT_STREQ("landscape=1", options);
  EXPECT_STREQ(path.c_str(), again->GetTitle()) << "the whole path is the title";
  Close(again);
}

// A definition as the report generator writes it (the demonstration's
// report is one) opens with its script; saved, it takes the document's form.
TEST_F(FileDoc, OpensADefinitionTheReportGeneratorWrote) {
  // The length counts the script's bytes: "Sub Main" is 8, the line feed 1 and "End Sub" 7, which
  // makes 16.
  std::ofstream(path, std::ios::binary) << "KEST report definition 1\nscript 16\nSub Main\nEnd Sub";
  doctest::TestKey key("", path.c_str());
  YFileMfcDoc* doc = Make();
  ASSERT_TRUE(Core(doc)->OnOpenDocument(&key, AtriumInfo()));
  CString text, options;
  Handler(doc)->GetText(text);
  Handler(doc)->GetOptions(options);
  EXPECT_STREQ("Sub Main\nEnd Sub", text);
  EXPECT_STREQ("", options);
  doc->SetModifiedFlag(TRUE);
  EXPECT_TRUE(doc->DoFileSave());
  // rfind with position 0 can match only at the start, so a result of 0 means the file begins with
  // this header.
  EXPECT_EQ(0u, Slurp(path).rfind("KEST-REPORT 1\n", 0));
  Close(doc);
}

TEST_F(FileDoc, ADamagedFileFailsTheOpenWithoutThrowing) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Each case breaks the reading at another point: the header, a section that promises 999 bytes
  // but has the 5 of "short", a length below zero, one too large for 32 bits, and a generator's
  // script that promises 40 bytes but has 8.
  const Case cases[] = {
      {"not a report file", "hello\n"},
      {"section longer than the file", "KEST-REPORT 1\noptions 0\n\nscript 999\nshort"},
      {"negative length", "KEST-REPORT 1\noptions -5\n"},
      {"huge length", "KEST-REPORT 1\noptions 99999999999\n"},
      {"a generator's definition cut short", "KEST report definition 1\nscript 40\nSub Main"},
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary) << c.bytes;
    doctest::TestKey key("", path.c_str());
    YFileMfcDoc* doc = Make();
    EXPECT_FALSE(Core(doc)->OnOpenDocument(&key, AtriumInfo())) << c.what;
    // The handler is taken before the file is read, so a document whose open failed still holds
    // one and has to be closed like any other.
    Close(doc);
  }
}

TEST_F(FileDoc, WithoutAFileHandlerASaveLeavesTheFileAlone) {
  // This text has to survive both save attempts below; opening the file for writing would already
  // empty it.
  std::ofstream(path, std::ios::binary) << "earlier content";
  doctest::TestKey key("", path.c_str());
  YFileMfcDoc* doc = Make();
  ASSERT_TRUE(Core(doc)->OnNewDocument(&key, AtriumInfo()));
  // As when the base document offers no file handler.
  doc->m_pFileHandler->Release();
  // Cleared because closing the document would otherwise release the handler again.
  doc->m_pFileHandler = nullptr;
  // Both ways in are tried: DoFileSave, which picks the path itself, and DoSave with a path given.
  // They meet at the same check for a missing handler.
  EXPECT_FALSE(doc->DoFileSave());
  EXPECT_FALSE(doc->DoSave(path.c_str()));
  EXPECT_EQ("earlier content", Slurp(path));
  Close(doc);
}

TEST_F(FileDoc, AFailedCoreOpenAsksForNoHandlerAndOpensNoFile) {
  doctest::TestKey key("", "");  // names nothing
  YFileMfcDoc* doc = Make();
  EXPECT_FALSE(Core(doc)->OnOpenDocument(&key, AtriumInfo()));
  // The core refuses the key first, so OnOpenDocument returns before it takes a handler or sets a
  // path.
  EXPECT_EQ(nullptr, doc->m_pFileHandler);
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  Close(doc);
}

// Closing a modified document that may be saved offers to save it; the
// answer Yes writes the file.
TEST_F(FileDoc, ClosingAModifiedDocumentOffersToSave) {
  struct Seen {
    int boxes = 0;
  } seen;
  // The hook takes the place of a real message box and answers Yes. The lambda captures nothing,
  // so the counter reaches it through the context pointer.
  kest::SetMessageBoxHook(
      [](const char*, const char*, unsigned, void* ctx) {
        ++static_cast<Seen*>(ctx)->boxes;
        return IDYES;
      },
      &seen);
  doctest::TestKey key("", path.c_str());
  YFileMfcDoc* doc = Make();
  ASSERT_TRUE(Core(doc)->OnNewDocument(&key, AtriumInfo()));
  // An unmodified document may close without a question, so the counter must still be 0 here and
  // go to 1 only after SetText.
  EXPECT_TRUE(doc->CanCloseFrame(nullptr)) << "nothing to save yet";
  EXPECT_EQ(0, seen.boxes);
  Handler(doc)->SetText("kept on close");
  EXPECT_TRUE(doc->CanCloseFrame(nullptr));
  EXPECT_EQ(1, seen.boxes);
  EXPECT_NE(std::string::npos, Slurp(path).find("kept on close"));
  Close(doc);
  // The hook outlives the test unless it is removed, and its context points to a local variable of
  // this function.
  kest::SetMessageBoxHook(nullptr, nullptr);
}

}  // namespace

// A report file's document answers IReportDocument with the generator's
// definition of its script; a script changed there is the document's change
// and is what a save writes.
TEST_F(FileDoc, AReportFileHandsOutItsDefinitionAndSavesWhatWasChangedThere) {
  CoInitialize(nullptr);
  doctest::TestKey key("", path.c_str());
  YFileMfcDoc* doc = Make();
  ASSERT_TRUE(Core(doc)->OnNewDocument(&key, AtriumInfo()));
  Handler(doc)->SetText("Sub Main\n  TextLine \"first\"\nEnd Sub\n");
  ASSERT_TRUE(doc->DoFileSave());
  IBaseDoc* base = Core(doc)->GetBaseDoc();
  IReportDocument* report = nullptr;
  ASSERT_EQ(S_OK, base->QueryInterface(IID_IReportDocument, reinterpret_cast<void**>(&report)));
  IReportDefinition* definition = nullptr;
  EXPECT_EQ(0, report->GetDefinition(&definition));
  ASSERT_NE(nullptr, definition);
  CString script;
  definition->GetScript(&script);
  EXPECT_STREQ("Sub Main\n  TextLine \"first\"\nEnd Sub\n", script);
  // The script holds one TextLine, which gives one object in the definition.
  EXPECT_EQ(1, definition->GetObjectCount()) << "the script ran";
  // Fetching the definition and running its script must not count as a change; only SetScript
  // below does.
  EXPECT_FALSE(doc->IsModified());

  definition->SetScript("Sub Main\n  TextLine \"second\"\nEnd Sub\n");
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->DoFileSave());
  EXPECT_FALSE(doc->IsModified());
  // The report interface came from the document's base document, so it is given back before the
  // document closes.
  report->Release();
  Close(doc);
  EXPECT_NE(std::string::npos, Slurp(path).find("\"second\"")) << Slurp(path);
}
