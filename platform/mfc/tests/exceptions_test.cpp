// Framework exceptions: pointer throwing, the TRY/CATCH macros' clean-up,
// messages, and the message-box hook.
#include <afx.h>
#include <gtest/gtest.h>
#include <kest/msgboxhook.h>
#include <oleauto.h>

#include <string>

namespace {

// The first test counts live exception objects to show who deletes them: the counter goes up in
// the constructor of CCountedException and down in its destructor. After each way of leaving a
// handler, the count tells whether the object is gone (0) or still on its way (1). The other tests
// check the cause and text an exception carries, the answers given by message boxes with and
// without a hook, and the conversion between CString and BSTR.
int g_alive = 0;
// It declares no runtime class of its own, so IsKindOf answers through CUserException.
class CCountedException : public CUserException {
 public:
  CCountedException() { ++g_alive; }
  ~CCountedException() override { --g_alive; }
};

void ThrowCounted() { throw new CCountedException; }

TEST(Exceptions, CatchEndsTheExceptionUnlessThrownOn) {
  // The counter is global, so it is set back before counting.
  g_alive = 0;
  bool caught = false;
  TRY { ThrowCounted(); }
  // The block doesn't delete e; END_CATCH does, which brings the count back to 0.
  CATCH(CUserException, e) { caught = e->IsKindOf(RUNTIME_CLASS(CUserException)); }
  END_CATCH
  EXPECT_TRUE(caught);
  EXPECT_EQ(0, g_alive);

  // Deleting inside the block as well is harmless.
  TRY { ThrowCounted(); }
  CATCH_ALL(e) { e->Delete(); }
  END_CATCH_ALL
  EXPECT_EQ(0, g_alive);

  // Thrown on, it survives to the outer handler.
  CException* outer = nullptr;
  try {
    TRY { ThrowCounted(); }
    AND_CATCH(CFileException, e) { ADD_FAILURE() << "wrong handler"; }
    // Passes the same object on and keeps the macro from deleting it, so from here the outer
    // handler owns it.
    AND_CATCH(CException, e) { THROW_LAST(); }
    END_CATCH
  } catch (CException* e) {
    outer = e;
  }
  // ASSERT, because outer is used as a pointer below.
  ASSERT_NE(nullptr, outer);
  EXPECT_EQ(1, g_alive);
  outer->Delete();
  EXPECT_EQ(0, g_alive);

  try {
    TRY { ThrowCounted(); }
    // Throwing e by name must spare it just as THROW_LAST does.
    CATCH(CUserException, e) { THROW(e); }
    END_CATCH
  } catch (CUserException* e) {
    EXPECT_EQ(1, g_alive);
    e->Delete();
  }
  EXPECT_EQ(0, g_alive);
}

TEST(Exceptions, AfxThrowKeepsTheTypeAndCause) {
  try {
    AfxThrowArchiveException(CArchiveException::badSchema, "doc.kst");
  } catch (CArchiveException* e) {
    EXPECT_EQ(CArchiveException::badSchema, e->m_cause);
    char msg[128];
    EXPECT_TRUE(e->GetErrorMessage(msg, sizeof msg));
    EXPECT_NE(nullptr, strstr(msg, "doc.kst"));
    // Four bytes hold three characters and the closing zero.
    char tiny[4];
    e->GetErrorMessage(tiny, sizeof tiny);  // cut, and terminated
    EXPECT_EQ(3u, strlen(tiny));
    e->Delete();
  }
  try {
    AfxThrowMemoryException();
  } catch (CMemoryException* e) {
    e->Delete();  // the shared object stays
  }
  try {
    AfxThrowOleException(E_NOINTERFACE);
  } catch (COleException* e) {
    // Process turns the caught exception back into its status code, here the one that was thrown.
    EXPECT_EQ(E_NOINTERFACE, COleException::Process(e));
    e->Delete();
  }
}

struct Asked {
  std::string text;
  unsigned type = 0;
  int count = 0;
};
// Records the call in the Asked behind ctx. It answers IDNO, which differs from the default button
// of the boxes below, so that result can only come from the hook.
int Answer(const char* text, const char*, unsigned type, void* ctx) {
  auto* a = static_cast<Asked*>(ctx);
  a->text = text;
  a->type = type;
  ++a->count;
  return IDNO;
}

TEST(MessageBoxes, ReportErrorAndAfxMessageBoxUseTheHook) {
  Asked asked;
  // The hook keeps the address of a local, so it has to be cleared before the test ends.
  kest::SetMessageBoxHook(Answer, &asked);
  CFileException fe(CFileException::fileNotFound, 2, "/x/missing.txt");
  EXPECT_EQ(IDNO, fe.ReportError(MB_YESNO));
  EXPECT_NE(std::string::npos, asked.text.find("missing.txt"));
  EXPECT_EQ(static_cast<unsigned>(MB_YESNO), asked.type);
  CUserException ue;  // the user was told already
  EXPECT_EQ(0, ue.ReportError());
  EXPECT_EQ(IDNO, AfxMessageBox("Sure?", MB_YESNO | MB_ICONQUESTION));
  // Three reports but two boxes: the CUserException showed none and answered 0.
  EXPECT_EQ(2, asked.count);
  kest::SetMessageBoxHook(nullptr, nullptr);
  // Without a hook the default button answers. MB_DEFBUTTON3 in Yes/No/Cancel is Cancel, while
  // MB_DEFBUTTON4 with only two buttons falls back to the first, IDOK.
  struct Case {
    unsigned type;
    int answer;
  } cases[] = {{MB_OK, IDOK},           {MB_YESNO, IDYES},
               {MB_YESNO | MB_DEFBUTTON2, IDNO}, {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
               {MB_RETRYCANCEL, IDRETRY}, {MB_OKCANCEL | MB_DEFBUTTON4, IDOK}};
  for (const auto& c : cases) EXPECT_EQ(c.answer, kest::RunMessageBox(NULL, "t", "c", c.type)) << c.type;
}

TEST(CStringBstr, ConvertsThroughUtf16) {
  BSTR b = CString("A\xC3\xA4").AllocSysString();
  ASSERT_NE(nullptr, b);
  // The three UTF-8 bytes become two UTF-16 units.
  EXPECT_EQ(2u, SysStringLen(b));
  EXPECT_EQ(u'\u00E4', b[1]);
  // Replaces the string behind b, so only the new one is left to free.
  CString("xyz").SetSysString(&b);
  EXPECT_EQ(3u, SysStringLen(b));
  EXPECT_STREQ("xyz", CString(b));
  SysFreeString(b);
}

}  // namespace
