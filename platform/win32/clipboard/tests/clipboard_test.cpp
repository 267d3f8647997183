// The clipboard as the system relies on it: registered formats are stable
// numbers, blocks keep their size, the clipboard owns what it is given.
#include <gtest/gtest.h>
#include <windows.h>

#include <kest/clipboard.h>
#include <kest/hooks.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The clipboard belongs to the whole process, so it is reset on both sides of each test. Forced
// failures are dropped as well, or one left over would refuse a later test's OpenClipboard.
class Clipboard : public ::testing::Test {
 protected:
  void SetUp() override { kest::clip::ResetForTests(); }
  void TearDown() override {
    kest::ClearForcedFailures();
    kest::clip::ResetForTests();
  }
};

// The block has exactly the given bytes, with no terminator added. It is the caller's until
// SetClipboardData accepts it.
HGLOBAL Block(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
  memcpy(GlobalLock(h), bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// The length comes from the block and not from a terminator, so embedded and trailing zeros are
// kept.
std::string Bytes(HGLOBAL h) {
  std::string s(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
  GlobalUnlock(h);
  return s;
}

// These values are only stored and compared as handles; no window exists behind them.
HWND FakeWindow(uintptr_t v) { return reinterpret_cast<HWND>(v); }

// Literal numbers are used because programs have these ids compiled in, so a changed constant
// would break them.
TEST_F(Clipboard, StandardFormatIds) {
  struct {
    UINT id, expected;
  } table[] = {{CF_TEXT, 1},         {CF_BITMAP, 2}, {CF_METAFILEPICT, 3}, {CF_OEMTEXT, 7},
               {CF_DIB, 8},          {CF_UNICODETEXT, 13}, {CF_ENHMETAFILE, 14}, {CF_HDROP, 15},
               {CF_LOCALE, 16},      {CF_OWNERDISPLAY, 0x80}, {CF_PRIVATEFIRST, 0x200}, {CF_GDIOBJFIRST, 0x300}};
  for (auto& row : table) EXPECT_EQ(row.id, row.expected);
}

TEST_F(Clipboard, SameNameGivesSameFormatIgnoringCaseInEveryModule) {
  // Some names begin with another one, such as AttrDef and AttrDefObject, so a comparison that
  // stopped at the shorter name would merge them.
  const char* names[] = {"KestCut", "AttrOcc", "AttrDef", "HasDefinition", "AttrDefObject", "ObjDef"};
  std::vector<UINT> seen;
  for (const char* n : names) {
    UINT f = RegisterClipboardFormatA(n);
    EXPECT_GE(f, 0xC000u) << n;
    EXPECT_LE(f, 0xFFFFu) << n;
    EXPECT_EQ(RegisterClipboardFormat(n), f) << n;
    std::string upper(n);
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    for (auto& ch : upper) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(RegisterClipboardFormatA(upper.c_str()), f) << n;
    for (UINT other : seen) EXPECT_NE(other, f) << n;
    seen.push_back(f);
    char buf[64];
    EXPECT_EQ(GetClipboardFormatNameA(f, buf, sizeof buf), static_cast<int>(strlen(n)));
    EXPECT_STREQ(buf, n);  // the first spelling stays the name
  }

  HMODULE mod = LoadLibraryA("cliptest_formatmod");
  ASSERT_NE(mod, nullptr);
  // Going through void (*)() avoids compiler warnings about casting between unrelated function
  // types.
  auto fromModule = reinterpret_cast<UINT (*)(const char*)>(reinterpret_cast<void (*)()>(GetProcAddress(mod, "RegisterFromModule")));
  ASSERT_NE(fromModule, nullptr);
  // The module asks in lower case for a name registered here, then registers a new one that is
  // looked up from here, so sharing is checked in both directions.
  EXPECT_EQ(fromModule("kestcut"), seen[0]);
  UINT fresh = fromModule("RegisteredElsewhere");
  EXPECT_EQ(RegisterClipboardFormatA("RegisteredElsewhere"), fresh);
  FreeLibrary(mod);
}

TEST_F(Clipboard, FormatNamesAndRefusals) {
  char buf[4] = "xyz";
  UINT f = RegisterClipboardFormatA("LongerName");
  // Four bytes hold three characters and the terminator, and the count returned leaves the
  // terminator out.
  EXPECT_EQ(GetClipboardFormatNameA(f, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "Lon");
  EXPECT_EQ(GetClipboardFormatNameA(CF_TEXT, buf, sizeof buf), 0);
  EXPECT_EQ(RegisterClipboardFormatA(""), 0u);
  // 256 characters is one more than the longest name accepted.
  EXPECT_EQ(RegisterClipboardFormatA(std::string(256, 'n').c_str()), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(Clipboard, BlocksKeepTheSizeRequested) {
  // Odd sizes and one just above 4096 would reveal a size rounded up to the allocator's unit. Size
  // 0 must still give a usable handle.
  for (SIZE_T size : {SIZE_T(0), SIZE_T(1), SIZE_T(3), SIZE_T(10), SIZE_T(4097)}) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), size);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Also frees the block that the previous round left on the clipboard.
    EmptyClipboard();
    EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
    EXPECT_EQ(GlobalSize(GetClipboardData(CF_TEXT)), size);
    CloseClipboard();
  }
}

TEST_F(Clipboard, CallsNeedTheClipboardOpen) {
  HGLOBAL h = Block("abc");
  // The refused call takes no ownership, which is why the test frees the block itself at the end.
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(EnumClipboardFormats(0), 0u);
  GlobalFree(h);
}

TEST_F(Clipboard, AnotherWindowCannotOpenItMeanwhile) {
  ASSERT_TRUE(OpenClipboard(FakeWindow(0x10)));
  EXPECT_EQ(GetOpenClipboardWindow(), FakeWindow(0x10));
  EXPECT_FALSE(OpenClipboard(FakeWindow(0x20)));
  EXPECT_TRUE(OpenClipboard(FakeWindow(0x10)));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), FakeWindow(0x10));
  // One close ends both opens by window 0x10; otherwise 0x20 would still be refused on the next
  // line.
  EXPECT_TRUE(CloseClipboard());
  EXPECT_TRUE(OpenClipboard(FakeWindow(0x20)));
  CloseClipboard();

  kest::ForceFailure("OpenClipboard");
  // The forced failure is used up by this call, so the same call succeeds right after it.
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_TRUE(OpenClipboard(nullptr));
  CloseClipboard();
}

TEST_F(Clipboard, OwnsItsBlocksAndFreesThemWhenReplacedOrEmptied) {
  UINT cut = RegisterClipboardFormatA("KestCut");
  HGLOBAL first = Block("first"), second = Block("second"), text = Block("abc");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(cut, first);
  SetClipboardData(CF_TEXT, text);
  // Replacing the first format frees its old block but keeps its place ahead of CF_TEXT, so the
  // count stays at 2.
  SetClipboardData(cut, second);
  EXPECT_EQ(GlobalSize(first), 0u);  // freed: the handle is stale
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(EnumClipboardFormats(0), cut);  // order of first setting
  EXPECT_EQ(EnumClipboardFormats(cut), static_cast<UINT>(CF_TEXT));
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);
  EXPECT_EQ(Bytes(GetClipboardData(cut)), "second");
  EXPECT_EQ(GetClipboardData(CF_UNICODETEXT), nullptr);
  CloseClipboard();
  // Asking whether a format is there works on a closed clipboard, unlike reading or enumerating.
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_HDROP));

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(GlobalSize(second), 0u);
  EXPECT_EQ(GlobalSize(text), 0u);
  EXPECT_EQ(CountClipboardFormats(), 0);
}

TEST_F(Clipboard, AnnouncedFormatsAreRenderedOnDemand) {
  // Counts the requests, so the test can tell that announcing, closing and asking for availability
  // render nothing.
  struct Renderer : kest::clip::Renderer {
    HANDLE Render(UINT f) override {
      ++calls;
      return f == CF_TEXT ? Block("late") : nullptr;
    }
    void Detached() override { detached = true; }
    int calls = 0;
    bool detached = false;
  } r;
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, nullptr);
  SetClipboardData(CF_HDROP, nullptr);
  // Has to follow EmptyClipboard, which drops the current renderer.
  ASSERT_TRUE(kest::clip::SetRenderer(&r));
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(r.calls, 0);

  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  EXPECT_EQ(Bytes(h), "late");
  EXPECT_EQ(GetClipboardData(CF_TEXT), h);  // rendered once
  EXPECT_EQ(r.calls, 1);
  // Emptying detaches the renderer while r still exists; the clipboard holds a plain pointer, and
  // the reset in TearDown would otherwise call a dead object.
  EmptyClipboard();
  EXPECT_TRUE(r.detached);
  CloseClipboard();
}

TEST_F(Clipboard, BridgeHearsOfChangesWhenTheClipboardCloses) {
  struct Bridge : kest::clip::Bridge {
    void ContentChanged() override {
      ++changes;
      // Opening works here because the notice comes after the clipboard was closed. This inner
      // open and close changes nothing, so it does not bring another notice.
      if (OpenClipboard(nullptr)) {
        if (HANDLE h = GetClipboardData(CF_TEXT)) text = Bytes(h);
        CloseClipboard();
      }
    }
    int changes = 0;
    std::string text;
  } bridge;
  kest::clip::SetBridge(&bridge);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  // Six bytes take in the terminating zero of "hello", which must reach the bridge as well.
  SetClipboardData(CF_TEXT, Block(std::string("hello", 6)));
  EXPECT_EQ(bridge.changes, 0);
  CloseClipboard();
  EXPECT_EQ(bridge.changes, 1);
  EXPECT_EQ(bridge.text, std::string("hello", 6));
  ASSERT_TRUE(OpenClipboard(nullptr));
  CloseClipboard();  // nothing changed
  EXPECT_EQ(bridge.changes, 1);
  // The bridge is a local object and ResetForTests leaves the pointer in place, so it has to be
  // cleared before the scope ends.
  kest::clip::SetBridge(nullptr);
}

}  // namespace
