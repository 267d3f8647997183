// Texts, booleans, value lists and links.
#include <fstream>
#include <string>

#include <kest/testenv.h>

#include "Checker.h"
#include "MethodTables.h"

#include <windows.h>

#include <cctype>

using namespace plausi_test;

namespace {

// FALSE as the last argument converts the text into the value, TRUE writes the value into the
// text. In the multi-line conversion the carriage return and the line feed each become a blank, so
// "a\r\nb" turns into "a  b" with two blanks, and the entered text is rewritten along with the
// value.
TEST(Texts, AreCopiedAndMultiLineTextsBecomeOneLine) {
  Checker k;
  CString text = "a\r\nb";
  std::string value = "old";
  EXPECT_EQ(k.core.ConvertText(&text, &value, FALSE), PLAUSI_OK);
  EXPECT_EQ(value, "a\r\nb");
  EXPECT_EQ(k.core.ConvertMultiLineText(&text, &value, FALSE), PLAUSI_OK);
  EXPECT_STREQ(text, "a  b");
  EXPECT_EQ(value, "a  b");
  value = "x\ny";
  EXPECT_EQ(k.core.ConvertMultiLineText(&text, &value, TRUE), PLAUSI_OK);
  EXPECT_STREQ(text, "x\ny");  // the stored text is shown as it is
  // An empty multi-line entry reports success but leaves the value alone, so value still holds
  // "x\ny" from the step before. ConvertUnchecked differs: it copies the empty text over the
  // value.
  text = "";
  EXPECT_EQ(k.core.ConvertMultiLineText(&text, &value, FALSE), PLAUSI_OK);
  EXPECT_EQ(value, "x\ny");
  EXPECT_EQ(k.core.ConvertUnchecked(&text, &value, FALSE), PLAUSI_UNCHECKED);
  EXPECT_EQ(value, "");
  // PLAUSI_UNCHECKED is the normal result here and no refusal, since the copy takes place in both
  // directions.
  value = "as is";
  EXPECT_EQ(k.core.ConvertUnchecked(&text, &value, TRUE), PLAUSI_UNCHECKED);
  EXPECT_STREQ(text, "as is");
}

// A core without a context can still convert plain text, because nothing has to be looked up. A
// value list needs the method for its entries, so the same core answers PLAUSI_E_METHOD for it.
TEST(Texts, NeedNoContext) {
  YPlausiCore fresh;
  CString text = "plain";
  std::string value;
  EXPECT_EQ(fresh.ConvertText(&text, &value, FALSE), PLAUSI_OK);
  EXPECT_EQ(value, "plain");
  long v = 0;
  EXPECT_EQ(fresh.ConvertValueList(kColour, &text, &v, FALSE), PLAUSI_E_METHOD);
}

// The words the shipped method gives its boolean values 4 and 5, read from
// the method's resource module of one language.
std::pair<std::string, std::string> ShippedBooleanWords(const char* module) {
  // Both words stay empty when the module can't be loaded or has no such string. The caller's
  // ASSERT_EQ then ends the test with the missing word in its message.
  std::pair<std::string, std::string> words;
  HMODULE res = LoadLibraryA((kest::testing::ProgramDir() + "/" + module).c_str());
  if (!res) return words;
  for (const AttrValueRecord& v : ShippedMethodTables().attrValues) {
    // The buffer is cleared for each record, and LoadStringA returns 0 when the string is missing,
    // so a failed load doesn't overwrite a word found earlier.
    char buf[256] = {};
    if (v.number == 4 && LoadStringA(res, UINT(v.name.Id()), buf, sizeof buf) > 0) words.first = buf;
    if (v.number == 5 && LoadStringA(res, UINT(v.name.Id()), buf, sizeof buf) > 0) words.second = buf;
  }
  // The words were copied into std::string before this point, so they outlive the module.
  FreeLibrary(res);
  return words;
}

TEST(Booleans, ReadDigitsAndTheShippedMethodsWordsInEitherCase) {
  struct {
    const char* module;
    const char* no;
    const char* yes;
  } languages[] = {{"methresen.so", "No", "Yes"}, {"methresde.so", "Nein", "Ja"}};
  for (const auto& lang : languages) {
    SCOPED_TRACE(lang.module);
    const auto words = ShippedBooleanWords(lang.module);
    // ASSERT rather than EXPECT, because the cases below are built from these two words and would
    // test something else if they were missing.
    ASSERT_EQ(words.first, lang.no);
    ASSERT_EQ(words.second, lang.yes);
    // toupper and tolower are defined only for EOF and values that fit an unsigned char, so a
    // plain char that may be negative is cast first.
    auto upper = [](std::string w) {
      for (char& c : w) c = char(std::toupper(static_cast<unsigned char>(c)));
      return w;
    };
    auto lower = [](std::string w) {
      for (char& c : w) c = char(std::tolower(static_cast<unsigned char>(c)));
      return w;
    };
    // The value starts as 99, so a 99 afterwards shows that a refused entry left it untouched.
    // Accepted entries are stored as 4 or 5 but shown as "0" or "1": "Nein", "0" and "4" each give
    // the value 4 and the text "0". The empty entry is accepted as -1.
    struct Case {
      std::string entered;
      long code;
      long value;
      std::string shown;
    } cases[] = {{"", PLAUSI_OK, -1, ""},
                 {"0", PLAUSI_OK, 4, "0"},
                 {"1", PLAUSI_OK, 5, "1"},
                 {"4", PLAUSI_OK, 4, "0"},
                 {"5", PLAUSI_OK, 5, "1"},
                 {words.first, PLAUSI_OK, 4, "0"},
                 {words.second, PLAUSI_OK, 5, "1"},
                 {lower(words.first), PLAUSI_OK, 4, "0"},
                 {upper(words.second), PLAUSI_OK, 5, "1"},
                 {"Core process", PLAUSI_E_BOOLEAN, 99, "Core process"},
                 {"maybe", PLAUSI_E_BOOLEAN, 99, "maybe"}};
    for (const auto& c : cases) {
      Checker k;
      // The fake method gets the shipped words under the numbers 4 and 5, so the conversion has to
      // find them through the method.
      k.method.valueNames[4] = words.first;
      k.method.valueNames[5] = words.second;
      CString text = c.entered.c_str();
      long v = 99;
      EXPECT_EQ(k.core.ConvertBoolean(kBool, &text, &v, FALSE), c.code) << c.entered;
      EXPECT_EQ(v, c.value) << c.entered;
      EXPECT_STREQ(text, c.shown.c_str());
    }
  }
  // The way back accepts both forms of the number: 0 and 4 are written as "0", 1 and 5 as "1", and
  // -1 as an empty text. The 2 belongs to neither pair, so it is refused and the old text stays.
  struct {
    long value;
    long code;
    const char* shown;
  } out[] = {{-1, PLAUSI_OK, ""}, {0, PLAUSI_OK, "0"}, {4, PLAUSI_OK, "0"}, {1, PLAUSI_OK, "1"},
             {5, PLAUSI_OK, "1"}, {2, PLAUSI_E_BOOLEAN, "old"}};
  for (const auto& c : out) {
    Checker k;
    CString text = "old";
    long v = c.value;
    EXPECT_EQ(k.core.ConvertBoolean(kBool, &text, &v, TRUE), c.code) << c.value;
    EXPECT_STREQ(text, c.shown);
  }
  // Without a method even the plain digit "1" is refused.
  YPlausiCore fresh;
  CString text = "1";
  long v = 0;
  EXPECT_EQ(fresh.ConvertBoolean(kBool, &text, &v, FALSE), PLAUSI_E_METHOD);
}

// The entry "7" fits two items, number 7 and the name of number 12, and has to give 7. "Red" is
// refused, so list names are compared with their case, unlike the words of the booleans.
TEST(ValueLists, TakeNumbersBeforeLaterNames) {
  // The list is 7 "red", 12 "7", 8 "green".
  struct {
    const char* entered;
    long code;
    long value;
  } cases[] = {{"7", PLAUSI_OK, 7},     {"12", PLAUSI_OK, 12}, {"green", PLAUSI_OK, 8},
               {"red", PLAUSI_OK, 7},   {"", PLAUSI_OK, -1},   {"blue", PLAUSI_E_VALUELIST, 99},
               {"Red", PLAUSI_E_VALUELIST, 99}};
  for (const auto& c : cases) {
    Checker k;
    CString text = c.entered;
    long v = 99;
    EXPECT_EQ(k.core.ConvertValueList(kColour, &text, &v, FALSE), c.code) << c.entered;
    EXPECT_EQ(v, c.value) << c.entered;
    EXPECT_STREQ(text, c.entered);  // the entry stays as it was entered
  }
  Checker k;
  CString text = "old";
  long v = 8;
  EXPECT_EQ(k.core.ConvertValueList(kColour, &text, &v, TRUE), PLAUSI_OK);
  EXPECT_STREQ(text, "green");
  // No item has the number 9. The text still reads "green" from the call before, which shows that
  // a failed write leaves it alone.
  v = 9;
  EXPECT_EQ(k.core.ConvertValueList(kColour, &text, &v, TRUE), PLAUSI_E_VALUELIST);
  EXPECT_STREQ(text, "green");
  // -1 stands for an empty entry in this direction too, so it clears the text and counts as
  // success.
  v = -1;
  EXPECT_EQ(k.core.ConvertValueList(kColour, &text, &v, TRUE), PLAUSI_OK);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(k.core.ConvertValueList(kText, &text, &v, TRUE), PLAUSI_E_METHOD);  // no list
}

TEST(FileLinks, NameOneExistingFile) {
  const std::string dir = kest::testing::MakeTempSubdir("links");
  const std::string file = dir + "/report.doc";
  // The unnamed stream is closed at the end of this statement, so the file is on disk before the
  // first case looks for it.
  std::ofstream(file) << "x";
  struct {
    std::string entered;
    long code;
  } cases[] = {{file, PLAUSI_OK},
               {dir + "/missing.doc", PLAUSI_E_FILELINK},
               {dir + "/*.doc", PLAUSI_E_FILELINK},  // a pattern names no file
               {"?x", PLAUSI_E_FILELINK},
               {dir + "/report.do?", PLAUSI_E_FILELINK},
               {"FILE://x", PLAUSI_OK},
               {"file://server/share/a b.doc", PLAUSI_OK},
               {std::string(260, 'a'), PLAUSI_E_FILELINK},
               {"", PLAUSI_OK}};
  for (const auto& c : cases) {
    Checker k;
    CString text = c.entered.c_str();
    std::string value = "old";
    EXPECT_EQ(k.core.ConvertFileLink(&text, &value, FALSE), c.code) << c.entered;
    // Success alone doesn't mean that the value was written: the empty entry is accepted, yet the
    // old value stays.
    const bool copied = c.code == PLAUSI_OK && !c.entered.empty();
    EXPECT_EQ(value, copied ? c.entered : std::string("old")) << c.entered;
  }
}

// No prefix is asked for, so a mail address or a bare host name passes as well. Only the entry
// made of blanks is refused, and then the old value has to survive.
TEST(WebLinks, TakeAnyNonBlankTextAndCopyIt) {
  struct {
    const char* entered;
    long code;
  } cases[] = {{"http://example.org/a", PLAUSI_OK}, {"HTTP://X", PLAUSI_OK}, {"FILE://x", PLAUSI_OK},
               {"someone@example.org", PLAUSI_OK},  {"www.example.org", PLAUSI_OK}, {"   ", PLAUSI_E_WEBLINK}};
  for (const auto& c : cases) {
    Checker k;
    CString text = c.entered;
    std::string value = "old";
    EXPECT_EQ(k.core.ConvertWebLink(&text, &value, FALSE), c.code) << c.entered;
    EXPECT_EQ(value, c.code == PLAUSI_OK ? std::string(c.entered) : std::string("old")) << c.entered;
  }
}

// Either sign is enough: "MAILTO:someone" passes without an at sign, and its prefix is recognised
// in capitals. An empty entry is an error here, while the file link conversion accepts it.
TEST(MailLinks, NeedAnAtSignOrThePrefix) {
  struct {
    const char* entered;
    long code;
  } cases[] = {{"someone@example.org", PLAUSI_OK}, {"MAILTO:someone", PLAUSI_OK},
               {"someone", PLAUSI_E_MAILLINK},     {"", PLAUSI_E_MAILLINK}};
  for (const auto& c : cases) {
    Checker k;
    CString text = c.entered;
    std::string value = "old";
    EXPECT_EQ(k.core.ConvertMailLink(&text, &value, FALSE), c.code) << c.entered;
    EXPECT_EQ(value, c.code == PLAUSI_OK ? std::string(c.entered) : std::string("old")) << c.entered;
  }
}

TEST(Links, WriteTheStoredLinkAsItIs) {
  Checker k;
  CString text;
  std::string value = "http://example.org";
  EXPECT_EQ(k.core.ConvertWebLink(&text, &value, TRUE), PLAUSI_OK);
  EXPECT_STREQ(text, "http://example.org");
  value = "a@b";
  EXPECT_EQ(k.core.ConvertMailLink(&text, &value, TRUE), PLAUSI_OK);
  EXPECT_STREQ(text, "a@b");
  // Writing to the text doesn't check the link: this path is shown with PLAUSI_OK, although a
  // missing file is refused when it is entered.
  value = "/no/such/file";
  EXPECT_EQ(k.core.ConvertFileLink(&text, &value, TRUE), PLAUSI_OK);
  EXPECT_STREQ(text, "/no/such/file");
}

}  // namespace
