// The selected rows read from the control's buffer, never past its end, and
// File Save reaching the document only after the control saved.
#include <doubles.h>
#include <gtest/gtest.h>
#include <oleauto.h>

#include <cstdint>
#include <vector>

#include "YAttrSave.h"

namespace {

// Checks how row numbers are taken from a control's buffer and in which order a save runs, using
// doubles instead of a live window. Buffer packs 32-bit entries into a BSTR by byte length, so
// zero bytes inside do not cut it short: four entries make 16 bytes.
BSTR Buffer(const std::vector<int32_t>& entries) {
  return ::SysAllocStringByteLen(reinterpret_cast<const char*>(entries.data()),
                                 static_cast<UINT>(entries.size() * sizeof(int32_t)));
}

TEST(SelectedRows, AreReadFromEntryOneOnAndNeverPastTheBuffer) {
  struct Case {
    const char* what;
    std::vector<int32_t> buffer;  // empty: a null buffer
    long count;
    std::vector<long> rows;
  };
  // The 99 in entry 0 is no row and would show up in the result if reading began too early. The
  // count and the buffer's length both limit the read: a count of 10 over three entries yields two
  // rows.
  const Case cases[] = {
      {"entries 1 to n", {99, 3, 5, 8}, 3, {3, 5, 8}},
      {"fewer than held", {99, 3, 5, 8}, 2, {3, 5}},
      {"a count of 10 with room for 2", {99, 4, 7}, 10, {4, 7}},
      {"none selected", {99}, 0, {}},
      {"a negative count", {99, 1}, -3, {}},
      {"a null buffer", {}, 4, {}},
  };
  for (const Case& c : cases) {
    // Buffer would turn an empty vector into a valid string of length zero, so the null case is
    // made here.
    BSTR rows = c.buffer.empty() ? nullptr : Buffer(c.buffer);
    EXPECT_EQ(c.rows, SelectedRowNumbers(rows, c.count)) << c.what;
    ::SysFreeString(rows);
  }
}

class SavingControl : public CZNCAttr {
 public:
  BOOL answer = TRUE;
  int saves = 0;
  BOOL Save() override {
    ++saves;
    return answer;
  }
};

class SaveLoggingDoc : public viewtest::FakeBaseDoc {
 public:
  explicit SaveLoggingDoc(std::vector<std::string>* log) : FakeBaseDoc(log), log_(log) {}
  STDMETHOD_(long, SaveDocument)(CString path) override {
    log_->push_back("save '" + std::string(path) + "'");
    return 0;
  }

 private:
  std::vector<std::string>* log_;
};

TEST(FileSave, MarksTheDocumentSavedOnlyWhenTheControlSaved) {
  std::vector<std::string> log;
  SaveLoggingDoc doc(&log);
  SavingControl control;
  // The refused save runs first, while the log is empty, so any entry found then can only come
  // from it.
  control.answer = FALSE;
  EXPECT_FALSE(SaveActiveControl(control, &doc));
  EXPECT_EQ(1, control.saves);
  EXPECT_TRUE(log.empty());
  control.answer = TRUE;
  EXPECT_TRUE(SaveActiveControl(control, &doc));
  EXPECT_EQ(std::vector<std::string>{"save ''"}, log);
}

}  // namespace
