// The language as a table of scripts and what they print, or the error and
// line they stop at. Scripts print through a bare-named extension object.
#include <basic/engine.h>
#include <gtest/gtest.h>
#include <oleauto.h>

#include "fakeobject.h"

#include <string>

using kest::basic::Engine;
using kest::basic::RunError;
using namespace basictest;

namespace {

// An unnamed extension object: Print appends to `out`, joined by "|".
struct Printer {
  // Holds the reference from new until the destructor. The method below captures this, so a
  // Printer must stay where it is and outlive any engine that may still call it.
  FakeObject* obj = new FakeObject;
  std::string out;
  Printer() {
    obj->Def("Print", [this](DISPPARAMS* dp, VARIANT*) {
      // Automation stores arguments last to first, so counting down visits them in the order
      // written.
      for (UINT i = dp->cArgs; i-- > 0;) {
        VARIANT s;
        VariantInit(&s);
        // A fixed US English locale keeps the decimal point the same on every machine, and the
        // flag gives "True" and "False" instead of numbers.
        if (FAILED(VariantChangeTypeEx(&s, &dp->rgvarg[i], 0x0409, VARIANT_ALPHABOOL, VT_BSTR))) return DISP_E_TYPEMISMATCH;
        // The first argument of a call gets "|" if anything was printed before, and later ones get
        // a space: Print 1, 2 followed by Print 3 gives "1 2|3".
        if (!out.empty() || i + 1 != dp->cArgs) out += i + 1 == dp->cArgs ? "|" : " ";
        out += kest::Utf16ToUtf8(s.bstrVal, SysStringLen(s.bstrVal));
        VariantClear(&s);
      }
      return S_OK;
    });
  }
  ~Printer() { obj->Release(); }
};

// Runs `body` inside Sub Main (or as a whole module when it has a Sub Main)
// and answers the printed text or "error N line L".
std::string RunScript(const std::string& body, Engine* useEngine = nullptr) {
  // Declared before the engine, so it is destroyed after it.
  Printer p;
  Engine own;
  Engine& e = useEngine ? *useEngine : own;
  e.AddObject("", p.obj);
  std::string text = body.find("Sub Main") != std::string::npos ? body : "Sub Main: " + body + "\nEnd Sub\n";
  bool ok = e.Run(text, 1000000);
  // Objects are dropped before p goes out of scope; an engine passed in by the caller would
  // otherwise keep a printer that no longer exists. The last error can still be read afterwards.
  e.ClearObjects();
  if (!ok) {
    const RunError& err = e.LastError();
    return p.out + (p.out.empty() ? "" : "|") + "error " + std::to_string(err.number) + " line " +
           std::to_string(err.line);
  }
  return p.out;
}

// One row of a table. The name also becomes the test's name, so it must be unique within its table
// even after CaseName has replaced the punctuation.
struct Case {
  const char* name;
  const char* script;
  const char* expected;
};

// These rows are bodies for Sub Main. In the select row i takes 1, 5 and 9, one for each branch
// before Case Else. In the negative step row the loop is left when i is 4, and i keeps that value
// afterwards. The row with four loops stops at 2, 4, 6 and 7 in turn, so a test at the wrong end
// of a loop would change the last number.
const Case kStatements[] = {
    {"dim with types starts with their defaults", "Dim a As Long, s As String, b As Boolean, v\nPrint a, \"[\" & s & \"]\", b, IsEmpty(v)", "0 [] False True"},
    {"typed variable converts on assignment", "Dim n As Long\nn = \"41\"\nn = n + 1\nPrint n, TypeName(n)", "42 Long"},
    {"if elseif else", "For i = 1 To 3\nIf i = 1 Then\nPrint \"one\"\nElseIf i = 2 Then\nPrint \"two\"\nElse\nPrint \"many\"\nEnd If\nNext", "one|two|many"},
    {"one-line if with else", "x = 5\nIf x > 3 Then Print \"big\": Print \"!\" Else Print \"small\"\nIf x < 3 Then Print \"no\"\nPrint \"end\"", "big|!|end"},
    {"select case with lists, ranges and Is", "For i = 1 To 12 Step 4\nSelect Case i\nCase 1, 2\nPrint \"low\"\nCase 3 To 6\nPrint \"mid\"\nCase Is >= 9\nPrint \"high\"\nCase Else\nPrint \"other\"\nEnd Select\nNext", "low|mid|high"},
    {"select case on text", "s = \"b\"\nSelect Case s\nCase \"a\": Print 1\nCase \"b\": Print 2\nEnd Select", "2"},
    {"for with negative step and exit", "For i = 10 To 1 Step -3\nIf i < 5 Then Exit For\nPrint i\nNext i\nPrint \"after\", i", "10|7|after 4"},
    {"for with fractional step", "For x = 0 To 1 Step 0.5\nPrint x\nNext", "0|0.5|1"},
    {"do while, do until, loop while, loop until", "i = 0\nDo While i < 2\ni = i + 1\nLoop\nDo Until i = 4\ni = i + 1\nLoop\nDo\ni = i + 1\nLoop While i < 6\nDo\ni = i + 1\nLoop Until i >= 7\nPrint i", "7"},
    {"do loop with exit do", "Do\nn = n + 1\nIf n = 3 Then Exit Do\nLoop\nPrint n", "3"},
    {"while wend", "i = 3\nWhile i > 0\nPrint i\ni = i - 1\nWend", "3|2|1"},
    {"goto a label", "i = 0\nagain:\ni = i + 1\nIf i < 3 Then GoTo again\nPrint i", "3"},
    {"line continuation and comments", "x = 1 + _\n  2 ' three\nRem nothing\nPrint x", "3"},
};

// Most rows bring their own Sub Main and are compiled as they stand, so error lines count from the
// first procedure. In the ByRef row x goes from 1 to 2 to 3 while y stays 1, with and without
// Call. The globals row adds 1 * 3 and then 2 * 3, giving 9. Errors belong to the line being run:
// too many arguments are reported at the call, endless recursion at the call inside R.
const Case kProcedures[] = {
    {"function result and recursion",
     "Function Fact(n)\nIf n <= 1 Then\nFact = 1\nElse\nFact = n * Fact(n - 1)\nEnd If\nEnd Function\nSub Main\nPrint Fact(10)\nEnd Sub",
     "3628800"},
    {"byref writes back, byval does not",
     "Sub Bump(ByRef a, ByVal b)\na = a + 1\nb = b + 1\nEnd Sub\nSub Main\nx = 1: y = 1\nBump x, y\nPrint x, y\nCall Bump(x, y)\nPrint x, y\nEnd Sub",
     "2 1|3 1"},
    {"byref is the default and passes through",
     "Sub Inner(v)\nv = v & \"!\"\nEnd Sub\nSub Outer(w)\nInner w\nEnd Sub\nSub Main\ns = \"hi\"\nOuter s\nPrint s\nEnd Sub",
     "hi!"},
    {"byref to a global",
     "Dim g As Long\nSub Twice(n)\nn = n * 2\nEnd Sub\nSub Main\ng = 21\nTwice g\nPrint g\nEnd Sub",
     "42"},
    {"exit sub and exit function",
     "Function F(x)\nF = 1\nIf x Then Exit Function\nF = 2\nEnd Function\nSub S()\nPrint \"a\"\nExit Sub\nPrint \"b\"\nEnd Sub\nSub Main\nPrint F(True), F(False)\nS\nEnd Sub",
     "1 2|a"},
    {"optional parameters",
     "Function Greet(name, Optional greeting = \"Hello\")\nGreet = greeting & \", \" & name\nEnd Function\nSub Main\nPrint Greet(\"Ann\")\nPrint Greet(\"Bo\", \"Hi\")\nEnd Sub",
     "Hello, Ann|Hi, Bo"},
    {"globals and constants initialised before Main",
     "Const Rate = 3\nDim total\nSub Add(n)\ntotal = total + n * Rate\nEnd Sub\nSub Main\nAdd 1\nAdd 2\nPrint total\nEnd Sub",
     "9"},
    {"too many arguments", "Sub S(a)\nEnd Sub\nSub Main\nS 1, 2\nEnd Sub", "error 450 line 4"},
    {"unknown procedure", "Sub Main\nx = 1\nNoSuch 1\nEnd Sub", "error 35 line 3"},
    {"endless recursion is out of stack space", "Sub R()\nR\nEnd Sub\nSub Main\nR\nEnd Sub", "error 28 line 2"},
    {"stop ends the run quietly", "Print 1\nStop\nPrint 2", "1"},
};

// Powers group from the left, so 2 ^ 3 ^ 2 is 8 ^ 2 = 64, and they bind tighter than the minus
// sign, so -2 ^ 2 is -4. Integer division rounds its operands first, halves to even: 5.5 becomes 6
// and 6.5 becomes 6, and both give 3. Plus joins two texts but adds when one side is a number. The
// date row crosses a leap day: February 28 plus 2 is March 1, which is 31 + 29 = 60 days after
// January 1.
const Case kOperators[] = {
    {"arithmetic and precedence", "Print 2 + 3 * 4, (2 + 3) * 4, 2 ^ 3 ^ 2, -2 ^ 2, 7 \\ 2, 7 Mod 3, 7 / 2", "14 20 64 -4 3 1 3.5"},
    {"integer division rounds its operands to even", "Print 5.5 \\ 2, 6.5 \\ 2, CInt(2.5), CInt(3.5)", "3 3 2 4"},
    {"concatenation converts", "Print 1 & 2, \"a\" & True, \"x\" + \"y\", \"3\" + 4", "12 aTrue xy 7"},
    {"comparisons of text and numbers", "Print \"a\" < \"b\", \"B\" < \"a\", 10 > 9, \"10\" = 10, 2 <> 2", "True True True True False"},
    {"logic on booleans and bits", "Print True And False, True Or False, Not True, 12 And 10, 12 Or 3, 5 Xor 1", "False True False 8 15 4"},
    {"like patterns", "Print \"abc\" Like \"a*\", \"abc\" Like \"a?d\", \"a1\" Like \"a#\", \"b\" Like \"[a-c]\", \"d\" Like \"[!a-c]\"", "True False True True True"},
    {"long overflow", "Dim n As Long\nn = 2147483647\nn = n + 1", "error 6 line 3"},
    {"division by zero", "x = 0\nPrint 1 / x", "error 11 line 2"},
    {"type mismatch", "Print \"abc\" * 2", "error 13 line 1"},
    {"dates add days and subtract to days", "d = #2024-02-28#\nd = d + 2\nPrint Year(d), Month(d), Day(d), d - #2024-01-01#", "2024 3 1 60"},
};

// Text positions count characters, not UTF-8 bytes: "Grüße" is 5 characters in 7 bytes. InStr with
// a start still answers from the beginning of the text, hence 6 and not 3. In date formats nn
// stands for minutes, because mm is the month. Month 14 of 2023 rolls over to February 2024. Int
// goes down to -3 where Fix cuts to -2, and Round takes 2.5 to the even 2. CInt has a 16-bit
// range, so 40000 overflows.
const Case kBuiltins[] = {
    {"text functions", "s = \"  Hello World  \"\nt = Trim(s)\nPrint Len(t), Left(t, 5), Right(t, 5), Mid(t, 7), Mid(t, 7, 3), UCase(t), LCase(t)", "11 Hello World World Wor HELLO WORLD hello world"},
    {"text positions count characters", "s = \"Grüße\"\nPrint Len(s), Mid(s, 3, 2), InStr(s, \"e\"), Asc(Mid(s, 3, 1)), Chr(223)", "5 üß 5 252 ß"},
    {"instr and replace", "Print InStr(\"abcabc\", \"c\"), InStr(4, \"abcabc\", \"c\"), InStr(\"abc\", \"x\"), InStr(1, \"ABC\", \"b\", 1), Replace(\"a-b-c\", \"-\", \"+\"), Replace(\"aaa\", \"a\", \"b\", 1, 2)", "3 6 0 2 a+b+c bba"},
    {"conversions", "Print CStr(3.25), CInt(\"12\"), CLng(2.5), CDbl(\"1.5\") * 2, CBool(1), Val(\" 12abc\"), Val(\"&H10\"), IsNumeric(\"1e3\"), IsNumeric(\"x\")", "3.25 12 2 3 True 12 16 True False"},
    {"cint overflow", "Print CInt(40000)", "error 6 line 1"},
    {"chr and asc", "Print Asc(\"A\"), Chr(66), Hex(255), Space(2) & \"|\", String(3, \"*\")", "65 B FF   | ***"},
    {"numeric formats", "Print Format(1234.5, \"#,##0.00\"), Format(0.5, \"0%\"), Format(3, \"000\"), Format(2.345, \"0.0\"), Format(-1.5, \"0.00;(0.00)\"), Format(12, \"Fixed\")", "1,234.50 50% 003 2.3 (1.50) 12.00"},
    {"date formats", "d = DateSerial(2024, 3, 5) + TimeSerial(14, 7, 9)\nPrint Format(d, \"yyyy-mm-dd\"), Format(d, \"dd.mm.yy hh:nn:ss\"), Format(d, \"mmm d, yyyy\"), Format(d, \"h:nn AM/PM\")", "2024-03-05 05.03.24 14:07:09 Mar 5, 2024 2:07 PM"},
    {"dateserial rolls over months", "Print Format(DateSerial(2023, 14, 1), \"yyyy-mm-dd\"), Weekday(#2024-01-07#)", "2024-02-01 1"},
    {"mid with a bad start", "Print Mid(\"abc\", 0)", "error 5 line 1"},
    {"math", "Print Abs(-3), Sgn(-2), Int(-2.5), Fix(-2.5), Round(2.5), Round(3.14159, 2), Sqr(16)", "3 -1 -3 -2 2 3.14 4"},
    {"iif and typename", "Print IIf(1 > 2, \"a\", \"b\"), TypeName(1), TypeName(1.5), TypeName(\"s\"), TypeName(Nothing)", "b Long Double String Nothing"},
};

const Case kErrors[] = {
    {"on error resume next skips the failing statement",
     "On Error Resume Next\nx = 1 / 0\nPrint \"after\", Err.Number\nErr.Clear\nPrint Err.Number", "after 11|0"},
    {"on error goto runs the handler with Err set",
     "Sub Main\nOn Error GoTo handler\nPrint \"start\"\nx = \"a\" * 1\nPrint \"not here\"\nExit Sub\nhandler:\nPrint \"caught\", Err.Number, Err.Description\nEnd Sub",
     "start|caught 13 Type mismatch"},
    {"resume next from a handler",
     "Sub Main\nOn Error GoTo h\nx = 1 / 0\nPrint \"resumed\"\nExit Sub\nh:\nPrint \"h\"\nResume Next\nEnd Sub",
     "h|resumed"},
    {"an error in a callee reaches the caller's handler",
     "Sub Bad()\nErr.Raise 1001, \"me\", \"custom failure\"\nPrint \"never\"\nEnd Sub\nSub Main\nOn Error Resume Next\nBad\nPrint Err.Number, Err.Description, Err.Source\nEnd Sub",
     "1001 custom failure me"},
    {"on error goto 0 turns handling off", "On Error Resume Next\nx = 1 / 0\nOn Error GoTo 0\ny = 1 / 0", "error 11 line 4"},
    {"an error inside a handler goes up", "Sub Main\nOn Error GoTo h\nx = 1 / 0\nh:\ny = 1 / 0\nEnd Sub", "error 11 line 5"},
    {"err.raise without handler reports its line", "x = 1\n\nErr.Raise 5000, , \"boom\"", "error 5000 line 3"},
    {"resume without an error", "Resume Next", "error 20 line 1"},
};

const Case kArrays[] = {
    {"dim with bounds, typed elements and ubound", "Dim a(3) As Long, b(1 To 2, 0 To 4)\na(3) = \"7\"\nb(2, 4) = \"x\"\nPrint a(0), a(3), LBound(b), UBound(b), LBound(b, 2), UBound(b, 2), b(2, 4)", "0 7 1 2 0 4 x"},
    {"redim preserve keeps what still fits", "Dim a()\nReDim a(2)\nFor i = 0 To 2: a(i) = i * 10: Next\nReDim Preserve a(4)\nPrint a(2), IsEmpty(a(4)), UBound(a)\nReDim Preserve a(1)\nPrint a(1), UBound(a)\nReDim a(1)\nPrint IsEmpty(a(1))", "20 True 4|10 1|True"},
    {"redim preserve of two dimensions", "ReDim m(1, 1)\nm(1, 0) = \"a\": m(1, 1) = \"b\"\nReDim Preserve m(1, 2)\nm(1, 2) = \"c\"\nPrint m(1, 0) & m(1, 1) & m(1, 2)", "abc"},
    {"assignment copies an array", "Dim a(1)\na(0) = 1\nb = a\nb(0) = 2\nPrint a(0), b(0)", "1 2"},
    {"an array passed byref is written through", "Sub Fill(arr)\narr(1) = \"set\"\nEnd Sub\nSub Main\nDim a(2)\nFill a\nPrint a(1)\nEnd Sub", "set"},
    {"a global array", "Dim g(2) As String\nSub Main\ng(2) = \"z\"\nPrint g(0) & \"|\" & g(2), TypeName(g)\nEnd Sub", "|z Variant()"},
    {"for each over an array", "t = \"\"\nFor Each x In Array(\"a\", 1, True)\nt = t & x\nNext\nPrint t", "a1True"},
    {"split and join", "p = Split(\"a,b,,c\", \",\")\nPrint UBound(p), p(3), Join(p, \"-\"), UBound(Split(\"\")), Join(Split(\"x y z\", \" \", 2), \"/\")", "3 c a-b--c -1 x/y z"},
    {"isarray", "Dim a(0)\nPrint IsArray(a), IsArray(1)", "True False"},
    {"subscript out of range", "Dim a(2)\nx = a(3)", "error 9 line 2"},
    {"wrong number of subscripts", "Dim a(2, 2)\na(1) = 0", "error 9 line 2"},
    {"ubound of a dynamic array not sized", "Dim a()\nx = UBound(a)", "error 9 line 2"},
    {"redim of a number", "x = 5\nReDim x(2)", "error 13 line 2"},
    {"a runaway bound", "Dim a()\nReDim a(100000, 100000)", "error 7 line 2"},
    {"arrays kept in a loop run out of memory", "Dim big()\nDim all(40)\nFor i = 0 To 40\nReDim big(1999999)\nall(i) = big\nNext", "error 7 line 4"},
    {"the arrays of a run are given back at its end", "ReDim x(9999999)\nPrint UBound(x)", "9999999"},
};

class Language : public ::testing::TestWithParam<Case> {};

// One body serves all the tables; the streamed name and script show which row failed.
TEST_P(Language, PrintsOrFails) {
  const Case& c = GetParam();
  EXPECT_EQ(RunScript(c.script), c.expected) << c.name << "\n" << c.script;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string n;
  // Test names may hold only letters, digits and underscores, so "goto a label" becomes
  // "goto_a_label". The cast is needed because isalnum is undefined for negative char values.
  for (const char* p = info.param.name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
}

// Each table gets its own prefix, so the same row name may appear in two tables without a clash.
INSTANTIATE_TEST_SUITE_P(Statements, Language, ::testing::ValuesIn(kStatements), CaseName);
INSTANTIATE_TEST_SUITE_P(Procedures, Language, ::testing::ValuesIn(kProcedures), CaseName);
INSTANTIATE_TEST_SUITE_P(Operators, Language, ::testing::ValuesIn(kOperators), CaseName);
INSTANTIATE_TEST_SUITE_P(Builtins, Language, ::testing::ValuesIn(kBuiltins), CaseName);
INSTANTIATE_TEST_SUITE_P(Errors, Language, ::testing::ValuesIn(kErrors), CaseName);
INSTANTIATE_TEST_SUITE_P(Arrays, Language, ::testing::ValuesIn(kArrays), CaseName);

// Syntax errors are found before anything runs, with the module and line.
TEST(SyntaxErrors, ReportedBeforeTheRunWithTheirLine) {
  struct S {
    const char* script;
    int line;
  } cases[] = {
      {"Sub Main\nPrint 1\nIf x Then\nPrint 2\nEnd Sub", 5},
      {"Sub Main\nx = (1 + \nEnd Sub", 2},
      {"Sub Main\ns = \"open\nEnd Sub", 2},
      {"Sub Main\nFor i = 1 To 2\nEnd Sub", 3},
      {"x = 1\nSub Main\nEnd Sub", 1},
      {"Sub Main\nGoTo nowhere\nEnd Sub", 2},
      {"Sub Main\nExit For\nEnd Sub", 2},
      {"Option Explicit\nSub Main\nundeclared = 1\nEnd Sub", 3},
      {"Sub Main\nEnd Sub\nSub Main\nEnd Sub", 3},
      {"Sub Main\nx = 1\n.Name = 2\nEnd Sub", 3},
      {"Sub Main\nWith x\nPrint 1\nEnd Sub", 4},
      {"Sub Main\nDim a(1, 2, 3, 4, 5, 6, 7, 8, 9)\nEnd Sub", 2},
      {"Sub Main\nReDim a()\nEnd Sub", 2},
  };
  for (const S& c : cases) {
    Printer p;
    Engine e;
    e.AddObject("", p.obj);
    int errors = 0;
    // Start has to report before it returns, since the count is checked straight after it.
    e.onError = [&](const RunError& err) {
      ++errors;
      EXPECT_TRUE(err.syntax);
    };
    EXPECT_FALSE(e.Start(c.script)) << c.script;
    EXPECT_EQ(e.LastError().line, c.line) << c.script;
    EXPECT_TRUE(e.LastError().syntax);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(e.IsRunning());
    // The first case has a valid Print ahead of the fault, so empty output shows that the whole
    // text is checked before any statement runs.
    EXPECT_EQ(p.out, "");
  }
}

TEST(Modules, ProceduresOfALoadedModuleAreCallableAndErrorsNameTheirModule) {
  Printer p;
  Engine e;
  e.AddObject("", p.obj);
  e.AddModule("glob.bas", "Dim counter\nFunction Twice(x)\nTwice = x * 2\nEnd Function\nSub Fail()\n\nx = 1 / 0\nEnd Sub\n");
  ASSERT_TRUE(e.Run("Sub Main\ncounter = Twice(4)\nPrint counter\nEnd Sub"));
  EXPECT_EQ(p.out, "8");
  // A second run on the same engine still finds the module added before the first one.
  EXPECT_FALSE(e.Run("Sub Main\nFail\nEnd Sub"));
  // The error names the module of the failing statement, not that of the Main which called it, and
  // the line counts within that module.
  EXPECT_EQ(e.LastError().module, "glob.bas");
  EXPECT_EQ(e.LastError().line, 7);
  EXPECT_EQ(e.LastError().number, 11);
  e.ClearObjects();
}

}  // namespace
