// The resource API reading back the table that the build compiled from
// data/all.rc into this program, and a language file loaded as data.
#include <gtest/gtest.h>
#include <windows.h>

#include <kest/modules.h>
#include <kest/resources.h>

#include <dlfcn.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bytes.h"

namespace {

// Goes through the whole chain of find, load, lock and size. A missing resource gives an empty
// vector, so a comparison with expected bytes fails instead of crashing.
std::vector<uint8_t> Res(HMODULE m, LPCSTR type, LPCSTR name) {
  HRSRC r = FindResourceA(m, name, type);
  if (!r) return {};
  auto* p = static_cast<const uint8_t*>(LockResource(LoadResource(m, r)));
  return std::vector<uint8_t>(p, p + SizeofResource(m, r));
}

// A file that cannot be opened also gives an empty vector, so tests that index into the bytes
// depend on the file being there.
std::vector<uint8_t> FileBytes(const std::string& name) {
  std::ifstream f(std::string(RES_TEST_DATA) + "/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

std::string Load(HINSTANCE h, UINT id, int cch = 256) {
  // Filled with 'x' so that the length check below finds the terminator LoadStringA wrote, not a
  // zero that was there before.
  std::vector<char> buf(cch > 0 ? cch : 1, 'x');
  int n = LoadStringA(h, id, buf.data(), cch);
  EXPECT_EQ(n, static_cast<int>(strlen(buf.data()))) << "id " << id;
  return std::string(buf.data(), n > 0 ? n : 0);
}

// The ids cover several blocks and slots: 1 and 2 share block 1, 17 is slot 1 of block 2, 100 is
// slot 4 of block 7, and 57344 is slot 0 of block 3585. The last text also checks the conversion
// to UTF-8.
TEST(LoadString, ReadsStringsOfSeveralBlocks) {
  const struct {
    UINT id;
    const char* text;
  } cases[] = {
      {1, "First"},
      {2, "Second with \"quotes\" and \"more\""},
      {17, "Tab\there\nnew line \\ A"},
      {57344, "Kest Atrium"},
      {59137, "CAP"},
      {59139, "SCRL"},
      {100, "Zwölf Boxkämpfer"},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(nullptr, c.id), c.text) << "id " << c.id;
}

TEST(LoadString, MissingOrEmptyStringsGiveZeroAndAnEmptyBuffer) {
  // 3, 16 and 101 fall in blocks that exist, since 1, 17 and 100 are found there, but their slots
  // are empty. 5000 belongs to block 313, and 0x10000 does not fit in 16 bits. All of them must
  // end in the same error.
  for (UINT id : {3u, 16u, 101u, 5000u, 0x10000u}) {
    // Starts with text so that the test can see the buffer being emptied.
    char buf[8] = "junk";
    SetLastError(0);
    EXPECT_EQ(LoadStringA(nullptr, id, buf, sizeof buf), 0) << id;
    EXPECT_STREQ(buf, "") << id;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << id;
  }
}

// The size counts the terminator: 6 holds all of "First", 5 leaves four letters, and 1 has room
// for the terminator alone.
TEST(LoadString, ShortBufferCopiesCchMinusOneWholeCharacters) {
  const struct {
    UINT id;
    int cch;
    const char* text;
  } cases[] = {
      {1, 6, "First"}, {1, 5, "Firs"}, {1, 2, "F"}, {1, 1, ""},
      // "ö" is two bytes: a cut inside it drops the whole character.
      {100, 4, "Zw"}, {100, 5, "Zw\xC3\xB6"},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(nullptr, c.id, c.cch), c.text) << c.id << "/" << c.cch;

  char untouched[4] = "abc";
  // A size of 0 is rejected before the buffer is written, so its text must survive.
  EXPECT_EQ(LoadStringA(nullptr, 1, untouched, 0), 0);
  EXPECT_STREQ(untouched, "abc");
}

TEST(FindResource, NamesAndTypesByOrdinalHashTextAndName) {
  EXPECT_NE(FindResourceA(nullptr, MAKEINTRESOURCE(128), RT_MENU), nullptr);
  // Equal handles are expected because both spellings reach the same entry, and a handle already
  // given out is reused.
  EXPECT_EQ(FindResourceA(nullptr, "#128", "#4"), FindResourceA(nullptr, MAKEINTRESOURCE(128), RT_MENU));
  EXPECT_NE(FindResourceA(nullptr, "sample", "Text"), nullptr);
  // Type and name are matched without regard to case, so this reads the resource found as "sample"
  // of type "Text" just above.
  EXPECT_EQ(Res(nullptr, "TEXT", "SAMPLE"), FileBytes("tiny.bmp"));
  EXPECT_EQ(Res(nullptr, "mydata", MAKEINTRESOURCE(7)), (ExpectBytes().w(1).w(2).v));

  SetLastError(0);
  // The menu type exists but this name does not; with type 23 below the type itself is missing,
  // which gives a different error.
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(999), RT_MENU), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCE(1), MAKEINTRESOURCE(23)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
  // Characters after the digits make the text invalid; it is not read as 12.
  EXPECT_EQ(FindResourceA(nullptr, "#12x", RT_MENU), nullptr);
}

TEST(FindResource, LanguagesExactOrByPrimaryLanguage) {
  // These are 0x0409, 0x0809 and 0x0407. Both English ids share the primary language 0x09, so
  // either may be answered by the other's entry, while German has neither an exact nor a primary
  // match.
  const WORD enUS = MAKELANGID(0x09, 0x01), enGB = MAKELANGID(0x09, 0x02), de = MAKELANGID(0x07, 0x01);
  EXPECT_NE(FindResourceExA(nullptr, RT_MENU, MAKEINTRESOURCE(128), enUS), nullptr);
  EXPECT_NE(FindResourceExA(nullptr, RT_MENU, MAKEINTRESOURCE(128), enGB), nullptr);
  // Language 0 accepts whichever variant exists, so it succeeds once the name is found.
  EXPECT_NE(FindResourceExA(nullptr, RT_MENU, MAKEINTRESOURCE(128), 0), nullptr);
  SetLastError(0);
  EXPECT_EQ(FindResourceExA(nullptr, RT_MENU, MAKEINTRESOURCE(128), de), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_LANG_NOT_FOUND));
}

TEST(ResourceData, MenuTemplate) {
  ExpectBytes e;
  // The menu header is two zero words. Each item after it is a flags word, an id and a text,
  // except that popups (0x10) have no id. 0x80 marks the last item of a level, so the one on
  // "E&xit" closes the File popup and the next item is back at the top.
  e.w(0).w(0);
  e.w(0x10).s(u"&File");
  e.w(0).w(0xE101).s(u"&Open\tCtrl+O");
  e.w(0).w(0).s(u"");                        // separator
  e.w(0x01 | 0x80).w(0xE141).s(u"E&xit");    // grayed, last
  e.w(0x10 | 0x4000 | 0x80).s(u"&Help");     // popup, help, last
  e.w(0x08 | 0x02).w(0xE140).s(u"&About");   // checked, inactive
  e.w(0x20 | 0x40 | 0x80).w(40001).s(u"Break");
  EXPECT_EQ(Res(nullptr, RT_MENU, MAKEINTRESOURCE(128)), e.v);
}

TEST(ResourceData, ExtendedMenuTemplate) {
  ExpectBytes e;
  // The header is version 1, the offset 4 to the first item, and a help id. Items then hold type,
  // state and id as 32-bit values, a flags word and the text, padded to 4 bytes. Here 0x01 marks a
  // popup, which carries its own help id (77) after the padding.
  e.w(1).w(4).d(0);
  e.d(0).d(0).d(200).w(0x81).s(u"&View").align().d(77);
  e.d(0).d(8).d(40002).w(0).s(u"&Grid").align();
  e.d(0x800).d(0).d(0).w(0x80).s(u"").align();
  EXPECT_EQ(Res(nullptr, RT_MENU, MAKEINTRESOURCE(129)), e.v);
}

TEST(ResourceData, AcceleratorTableEntries) {
  ExpectBytes e;
  // Each entry is four words: flags, key, command and padding. 0x80 in the flags marks the end of
  // the table, so 0x85 is 0x80 with SHIFT (0x04) and VIRTKEY (0x01).
  e.w(0x0B).w('O').w(0xE101).w(0);     // VIRTKEY CONTROL NOINVERT
  e.w(0x00).w(3).w(0xE122).w(0);       // "^C"
  e.w(0x01).w(0x70).w(0xE146).w(0);    // VK_F1
  e.w(0x10).w('a').w(40001).w(0);      // ASCII ALT
  e.w(0x85).w(0x2E).w(0xE123).w(0);    // VIRTKEY SHIFT, last
  EXPECT_EQ(Res(nullptr, RT_ACCELERATOR, MAKEINTRESOURCE(128)), e.v);
}

TEST(ResourceData, ToolbarVersionSizeCountAndIds) {
  EXPECT_EQ(Res(nullptr, RT_TOOLBAR, MAKEINTRESOURCE(1230)),
            (ExpectBytes().w(1).w(16).w(15).w(4).w(0xE100).w(0xE101).w(0).w(40001).v));
}

TEST(ResourceData, DialogTemplate) {
  ExpectBytes e;
  // Style, extended style, the number of controls (4), position and size, then no menu, no window
  // class and the title. The font size and face follow because the style contains DS_SETFONT
  // (0x40).
  e.d(0x80C800C0).d(0).w(4).w(10).w(20).w(180).w(60).w(0).w(0).s(u"Small").w(8).s(u"MS Sans Serif");
  // Controls start on a 4-byte boundary, hence the align() calls. The first 0xFFFF is the id of
  // the label; the second says that a class number follows instead of a class name: 0x82 static,
  // 0x81 edit, 0x80 button. The closing 0 means no creation data.
  e.align().d(0x50020000).d(0).w(5).w(5).w(40).w(8).w(0xFFFF).w(0xFFFF).w(0x82).s(u"Name:").w(0);
  e.align().d(0x50800080).d(0).w(50).w(5).w(100).w(12).w(1050).w(0xFFFF).w(0x81).w(0).w(0);
  e.align().d(0x50010001).d(0).w(20).w(40).w(50).w(14).w(1).w(0xFFFF).w(0x80).s(u"OK").w(0);
  e.align().d(0x50010000).d(0).w(80).w(40).w(50).w(14).w(2).w(0xFFFF).w(0x80).s(u"Cancel").w(0);
  EXPECT_EQ(Res(nullptr, RT_DIALOG, MAKEINTRESOURCE(500)), e.v);
}

TEST(ResourceData, ExtendedDialogWithAControlClassId) {
  ExpectBytes e;
  // 0xFFFF in the second word tells this extended form from the plain one. The help id and the
  // extended style now come before the style, and control ids are 32 bits wide.
  e.w(1).w(0xFFFF).d(99).d(0x00010000).d(0x40000040).w(13).w(0).w(0).w(320).w(200);
  // The menu is given by number, so 0xFFFF comes before the 128.
  e.w(0xFFFF).w(128).w(0).s(u"").w(8).w(400).b(0).b(1).s(u"MS Shell Dlg");
  e.align().d(0).d(0).d(0x50010000).w(7).w(7).w(300).w(100).d(1050);
  // The class is written out as text here, so no 0xFFFF marker precedes it.
  e.s(u"{8856F961-340A-11D0-A96B-00C04FD705A2}").w(0).w(0);
  e.align().d(5).d(0x00020000).d(0x50010003).w(7).w(120).w(60).w(10).d(1150).w(0xFFFF).w(0x80).s(u"Go").w(0);
  std::vector<uint8_t> got = Res(nullptr, RT_DIALOG, MAKEINTRESOURCE(3778));
  // The template declares 13 controls and only the first two are spelled out, so just the leading
  // bytes are compared. The size must be asserted first, or the range below would run past the
  // end.
  ASSERT_GE(got.size(), e.v.size());
  EXPECT_EQ(std::vector<uint8_t>(got.begin(), got.begin() + e.v.size()), e.v);
  // The initial data of its controls.
  EXPECT_EQ(Res(nullptr, RT_DLGINIT, MAKEINTRESOURCE(3778)),
            (ExpectBytes().w(1050).w(0x376).w(4).w(0).w(0x0201).w(0x0403).w(0).v));
}

TEST(ResourceData, BitmapIsTheFileWithoutItsFileHeader) {
  std::vector<uint8_t> file = FileBytes("tiny.bmp");
  // Guards the iterator arithmetic below: with a missing file, begin() + 14 would be out of range.
  // The 14 bytes are the bitmap file header, leaving 56 as the resource.
  ASSERT_EQ(file.size(), 70u);
  EXPECT_EQ(Res(nullptr, RT_BITMAP, MAKEINTRESOURCE(1230)), std::vector<uint8_t>(file.begin() + 14, file.end()));
}

TEST(ResourceData, IconsAndCursorsSplitIntoGroupAndImages) {
  std::vector<uint8_t> ico = FileBytes("tiny.ico");
  auto le32 = [](const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 | b[at + 3] << 24);
  };
  // An icon file has a 6-byte header and 16-byte entries, so the second entry starts at 22. Within
  // an entry, the image size is at 8 and its file offset at 12.
  uint32_t size1 = le32(ico, 6 + 8), off1 = le32(ico, 6 + 12), size2 = le32(ico, 22 + 8);
  ExpectBytes g;
  g.w(0).w(1).w(2);
  // A group entry repeats the file's entry, but ends in the 16-bit id of the RT_ICON resource
  // where the file has a 32-bit offset.
  g.b(1).b(1).b(0).b(0).w(1).w(32).d(size1).w(1);
  g.b(2).b(2).b(0).b(0).w(1).w(32).d(size2).w(2);
  EXPECT_EQ(Res(nullptr, RT_GROUP_ICON, MAKEINTRESOURCE(128)), g.v);
  EXPECT_EQ(Res(nullptr, RT_ICON, MAKEINTRESOURCE(1)),
            std::vector<uint8_t>(ico.begin() + off1, ico.begin() + off1 + size1));
  EXPECT_EQ(Res(nullptr, RT_ICON, MAKEINTRESOURCE(2)).size(), size2);

  std::vector<uint8_t> cur = FileBytes("tiny.cur");
  uint32_t csize = le32(cur, 6 + 8), coff = le32(cur, 6 + 12);
  ExpectBytes cg;
  // The size is 4 more than in the file, because each cursor image is stored with its hot spot,
  // two words, in front.
  cg.w(0).w(2).w(1).w(2).w(4).w(1).w(32).d(csize + 4).w(1);
  EXPECT_EQ(Res(nullptr, RT_GROUP_CURSOR, MAKEINTRESOURCE(30988)), cg.v);
  ExpectBytes ci;
  ci.w(1).w(1);  // hot spot
  ci.v.insert(ci.v.end(), cur.begin() + coff, cur.begin() + coff + csize);
  EXPECT_EQ(Res(nullptr, RT_CURSOR, MAKEINTRESOURCE(1)), ci.v);
}

TEST(ResourceData, RawDataStringsAndWords) {
  EXPECT_EQ(Res(nullptr, RT_RCDATA, MAKEINTRESOURCE(300)),
            (ExpectBytes().b('a').b('b').w(0x1234).d(0x56789ABC).w('w').v));
}

TEST(EnumResourceNames, ListsEachNameOnceAndStopsWhenAsked) {
  std::vector<uintptr_t> seen;
  // A lambda without captures converts to the plain callback pointer, so the vector has to travel
  // through lParam.
  auto collect = [](HMODULE, LPCSTR, LPSTR name, LONG_PTR p) -> BOOL {
    reinterpret_cast<std::vector<uintptr_t>*>(p)->push_back(reinterpret_cast<uintptr_t>(name));
    return TRUE;
  };
  EXPECT_TRUE(EnumResourceNamesA(nullptr, RT_MENU, collect, reinterpret_cast<LONG_PTR>(&seen)));
  // Menu 128 was found for more than one language request above, yet must appear once. Both names
  // are ordinals, so the callback's pointers are the numbers themselves.
  EXPECT_EQ(seen, (std::vector<uintptr_t>{128, 129}));
  auto stop = [](HMODULE, LPCSTR, LPSTR, LONG_PTR p) -> BOOL {
    ++*reinterpret_cast<int*>(p);
    return FALSE;
  };
  int calls = 0;
  EXPECT_FALSE(EnumResourceNamesA(nullptr, RT_MENU, stop, reinterpret_cast<LONG_PTR>(&calls)));
  // The callback refuses at once, so the second menu must not be offered to it.
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(EnumResourceNamesA(nullptr, MAKEINTRESOURCE(23), collect, reinterpret_cast<LONG_PTR>(&seen)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

TEST(LanguageModule, LoadedAsDataItServesItsOwnResourcesOnly) {
  HMODULE lang = LoadLibraryExA("KELDzz.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(lang, nullptr);
  EXPECT_EQ(Load(lang, 128), "Modellierung");
  EXPECT_EQ(Load(lang, 2276), "Seite %d");
  // A string missing from the module must not be looked up in the program, which does have a
  // string 1.
  EXPECT_EQ(Load(lang, 1), "");  // the program's string is not the module's
  HRSRC menu = FindResourceA(lang, MAKEINTRESOURCE(128), RT_MENU);
  ASSERT_NE(menu, nullptr);
  ExpectBytes e;
  // 0x90 is a popup that is also the last item of its level, and its single entry carries 0x80 as
  // well.
  e.w(0).w(0).w(0x90).s(u"&Datei").w(0x80).w(0xE101).s(u"Ö&ffnen");
  EXPECT_EQ(Res(lang, RT_MENU, MAKEINTRESOURCE(128)), e.v);
  EXPECT_EQ(FindResourceA(lang, MAKEINTRESOURCE(500), RT_DIALOG), nullptr);

  // Once the module is gone its handles are refused.
  EXPECT_TRUE(FreeLibrary(lang));
  // The handle was taken while the module was loaded. Each use looks up the module's table again,
  // and after FreeLibrary that lookup no longer gives the recorded table.
  EXPECT_EQ(SizeofResource(lang, menu), 0u);
  EXPECT_EQ(LoadResource(lang, menu), nullptr);
  EXPECT_EQ(Load(lang, 128), "");
}

TEST(LanguageModule, EveryModuleKeepsItsTableToItselfAndStillServesIt) {
  // Two modules that both exported one table name would clash when loaded together.
  HMODULE lang = LoadLibraryExA("KELDzz.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  ASSERT_NE(lang, nullptr);
  void* program = kest::ModuleDlHandle(nullptr);
  void* module = kest::ModuleDlHandle(lang);
  ASSERT_NE(program, nullptr);
  ASSERT_NE(module, nullptr);
  // The table must not be reachable by symbol name in either module. It is found through the
  // resource note, as the lookups below confirm.
  EXPECT_EQ(dlsym(program, "kest_resource_table"), nullptr);
  EXPECT_EQ(dlsym(module, "kest_resource_table"), nullptr);
  const KestResourceTable* own = kest::res::TableOf(nullptr);
  const KestResourceTable* theirs = kest::res::TableOf(lang);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(theirs, nullptr);
  // Each module must yield its own table even while both are loaded.
  EXPECT_NE(own, theirs);
  EXPECT_EQ(Load(nullptr, 1), "First");
  EXPECT_EQ(Load(lang, 128), "Modellierung");
  EXPECT_TRUE(FreeLibrary(lang));
}

TEST(TestTables, AFakeModuleServesARegisteredTable) {
  // Slot 0 has count 0 and slot 1 has count 2, which uses up all 8 bytes. For id 18 the walk
  // arrives at offset 8, where no count fits any more, so the lookup fails.
  static const unsigned char block[] = {0, 0, 2, 0, 'H', 0, 'i', 0};  // id 16 is empty, 17 "Hi"
  // Type 6 is RT_STRING and name 2 is the block for ids 16 to 31. The entries and the table are
  // static because registration keeps only the pointer.
  static const KestResourceEntry entries[] = {{6, 2, 0x409, 0, sizeof block, nullptr, nullptr, block}};
  static const KestResourceTable table = {KEST_RESOURCE_MAGIC, 1, entries};
  // Not a real module: TableOf finds the registered table first and so does not need to resolve
  // this value.
  HMODULE fake = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x7ABC));
  kest::res::RegisterTableForTesting(fake, &table);
  EXPECT_EQ(Load(fake, 17), "Hi");
  EXPECT_EQ(Load(fake, 16), "");
  // A block cut short never reads past its data.
  EXPECT_EQ(Load(fake, 18), "");
  kest::res::RegisterTableForTesting(fake, nullptr);
  // With the registration gone, the same handle must no longer serve the string.
  EXPECT_EQ(Load(fake, 17), "");
}

TEST(TestTables, StaleOrForeignHandlesAreRefused) {
  // A value that FindResource did not return here. The handle table has to reject it, and null as
  // well, without treating it as an address.
  HRSRC bogus = reinterpret_cast<HRSRC>(static_cast<uintptr_t>(0x12345));
  EXPECT_EQ(LoadResource(nullptr, bogus), nullptr);
  EXPECT_EQ(SizeofResource(nullptr, bogus), 0u);
  EXPECT_EQ(LoadResource(nullptr, nullptr), nullptr);
}

}  // namespace
