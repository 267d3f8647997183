// The dock state's bytes read back by a reader of its own, field by field,
// and the clean-up of the dock bars' id lists before saving.
#include <gtest/gtest.h>
#include <kest/wmtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "appfixture.h"

using namespace dockapp;

namespace {

// Little-endian fields and the archive's string form.
struct Reader {
  const std::vector<BYTE>& b;
  size_t at = 0;
  uint32_t U32() {
    if (at + 4 > b.size()) throw std::out_of_range("u32");
    uint32_t v = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
    at += 4;
    return v;
  }
  uint16_t U16() {
    if (at + 2 > b.size()) throw std::out_of_range("u16");
    uint16_t v = static_cast<uint16_t>(b[at] | b[at + 1] << 8);
    at += 2;
    return v;
  }
  BYTE U8() {
    if (at + 1 > b.size()) throw std::out_of_range("u8");
    return b[at++];
  }
  std::string Text() {
    uint32_t n = U8();
    if (n == 0xFF) {
      n = U16();
      if (n == 0xFFFF) n = U32();
    }
    if (at + n > b.size()) throw std::out_of_range("text");
    std::string s(reinterpret_cast<const char*>(b.data() + at), n);
    at += n;
    return s;
  }
};

struct Record {
  uint32_t id, visible, floating, horz, mruDock = 0, tag = 0;
  int32_t x, y;
  std::string proportion, title;
  std::vector<uint32_t> buttons, list;
  uint32_t kit[7];
};

std::map<uint32_t, Record> ParseRecords(const std::vector<BYTE>& bytes, uint32_t* count, size_t* end) {
  Reader r{bytes};
  EXPECT_EQ(r.U32(), 2u);  // version
  EXPECT_EQ(static_cast<int>(r.U32()), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(static_cast<int>(r.U32()), GetSystemMetrics(SM_CYSCREEN));
  *count = r.U16();
  std::map<uint32_t, Record> records;
  for (uint32_t i = 0; i < *count; ++i) {
    Record rec;
    rec.id = r.U32();
    rec.visible = r.U32();
    rec.floating = r.U32();
    rec.horz = r.U32();
    rec.x = static_cast<int32_t>(r.U32());
    rec.y = static_cast<int32_t>(r.U32());
    r.U32();  // most-recently-used width
    if (r.U32() != 0) {  // docking
      rec.mruDock = r.U32();
      for (int k = 0; k < 4 + 1 + 2; ++k) r.U32();  // rectangle, float style, float position
    }
    for (int k = 0; k < 4; ++k) rec.kit[k] = r.U32();
    rec.proportion = r.Text();
    for (int k = 0; k < 6; ++k) r.U32();  // pairs
    for (int k = 4; k < 7; ++k) rec.kit[k] = r.U32();
    if (rec.kit[6] == 14946) {
      rec.title = r.Text();
      uint32_t n = r.U32();
      for (uint32_t k = 0; k < n; ++k) {
        rec.buttons.push_back(r.U32());
        BYTE len = r.U8();
        r.at += len;
      }
    }
    uint16_t n = r.U16();
    for (uint16_t k = 0; k < n; ++k) rec.list.push_back(r.U32());
    // Floating dock bars share an id; the first one is enough here.
    records.emplace(rec.id, rec);
  }
  *end = r.at;
  return records;
}

using DockStateBytesTest = AppTest;

TEST_F(DockStateBytesTest, TheSavedBytesFollowTheLayoutRecordByRecord) {
  CControlBar* extra = main_->GetControlBar(ID_BAR_EXTRA);
  main_->ShowControlBar(extra, FALSE, FALSE);
  std::vector<BYTE> bytes = main_->SaveDockBytes();
  uint32_t count = 0;
  size_t end = 0;
  auto records = ParseRecords(bytes, &count, &end);
  EXPECT_EQ(end, bytes.size());
  // One record per bar and dock bar of the frame: status bar, four dock bars,
  // two toolbars, the output bar.
  EXPECT_EQ(count, 8u);
  ASSERT_TRUE(records.count(ID_BAR_GENERAL));
  const Record& general = records[ID_BAR_GENERAL];
  EXPECT_EQ(general.visible, 1u);
  EXPECT_EQ(general.floating, 0u);
  EXPECT_EQ(general.horz, 1u);
  EXPECT_EQ(general.mruDock, static_cast<uint32_t>(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(general.title, "General");
  std::vector<uint32_t> buttons(std::begin(kGeneralButtons), std::end(kGeneralButtons));
  EXPECT_EQ(general.buttons, buttons);
  EXPECT_EQ(records[ID_BAR_EXTRA].visible, 0u);
  // The top dock bar lists both toolbars, the hidden one with the hidden bit.
  std::vector<uint32_t> top = {ID_BAR_GENERAL, ID_BAR_EXTRA + 0x10000u};
  EXPECT_EQ(records[AFX_IDW_DOCKBAR_TOP].list, top);
  // The output bar: extended style in kit value 2, its share as text, no type tag.
  const Record& output = records[ID_BAR_OUTPUT];
  EXPECT_EQ(output.kit[1], 49u);
  EXPECT_EQ(output.proportion, "750000");
  EXPECT_EQ(output.kit[6], 0u);
  EXPECT_TRUE(output.list.empty());
  std::vector<uint32_t> bottom = {ID_BAR_OUTPUT};
  EXPECT_EQ(records[AFX_IDW_DOCKBAR_BOTTOM].list, bottom);
}

// A state made of records alone, cleaned up as before saving.
TEST(DockStateCleanUp, HiddenEntriesOfBarsDockedElsewhereAndRepeatsBecomeZeroAndTrailingZerosGo) {
  struct Case {
    const char* what;
    UINT lastDockOfBar5;
    std::vector<DWORD> list;
    std::vector<DWORD> expected;
  } cases[] = {
      {"hidden, last docked here", AFX_IDW_DOCKBAR_TOP, {5 + 0x10000, 0, 6}, {5 + 0x10000, 0, 6}},
      {"hidden, last docked elsewhere", AFX_IDW_DOCKBAR_LEFT, {5 + 0x10000, 0, 6}, {0, 0, 6}},
      {"repeated id", AFX_IDW_DOCKBAR_TOP, {6, 0, 6, 5}, {6, 0, 0, 5}},
      {"trailing empties", AFX_IDW_DOCKBAR_LEFT, {6, 0, 5 + 0x10000, 0}, {6}},
      {"visible entry kept wherever the bar was", AFX_IDW_DOCKBAR_LEFT, {5}, {5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SECDockState state;
    auto* dock = new SECControlBarInfo;
    dock->m_nBarID = AFX_IDW_DOCKBAR_TOP;
    dock->m_bDockBar = TRUE;
    dock->m_arrBarID = c.list;
    auto* bar5 = new SECControlBarInfo;
    bar5->m_nBarID = 5;
    bar5->m_uMRUDockID = c.lastDockOfBar5;
    auto* bar6 = new SECControlBarInfo;
    bar6->m_nBarID = 6;
    bar6->m_uMRUDockID = AFX_IDW_DOCKBAR_TOP;
    state.m_arrBarInfo = {dock, bar5, bar6};
    state.CleanUp();
    EXPECT_EQ(dock->m_arrBarID, c.expected);
  }
}

TEST(DockStateRead, ACustomToolbarRecordWithAHugeButtonCountEndsAtTheDataInsteadOfAllocating) {
  SECControlBarInfo info;
  info.m_nBarID = 59400;
  info.m_kit.dwValue[6] = SEC_CUSTOMTOOLBAR_TAG;
  info.m_strTitle = "T";
  info.m_btns.push_back({ID_FILE_NEW, {1, 2, 3}});
  CMemFile out(1024);
  {
    CArchive ar(&out, CArchive::store);
    SECDockState state;
    info.Serialize(ar, &state);
  }
  std::vector<BYTE> bytes(static_cast<size_t>(out.GetLength()));
  out.SeekToBegin();
  out.Read(bytes.data(), static_cast<UINT>(bytes.size()));
  // The button count sits after the title: make it 0xFFFFFFF0.
  std::string needle = std::string("\x01T", 2);
  auto it = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end());
  ASSERT_NE(it, bytes.end());
  size_t at = static_cast<size_t>(it - bytes.begin()) + 2;
  bytes[at] = 0xF0;
  bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = 0xFF;
  CMemFile in(bytes.data(), static_cast<UINT>(bytes.size()));
  SECControlBarInfo back;
  SECDockState state;
  bool threw = false;
  try {
    CArchive ar(&in, CArchive::load);
    back.Serialize(ar, &state);
  } catch (CArchiveException* e) {
    threw = true;
    e->Delete();
  }
  EXPECT_TRUE(threw);
}

}  // namespace
