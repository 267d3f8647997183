// The constants a script may use without including anything are the platform's
// own: each evaluates in a script to the value C++ sees in the headers. The
// window manager's header carries no framework command ids.
#include <gtest/gtest.h>

#include <commctrl.h>
#include <windows.h>
#include <winver.h>

#ifdef ID_FILE_NEW
#error "the framework's command ids belong to afxres.h, not to the window manager's header"
#endif

#include <afxres.h>

#include "Core.h"

#include <cstdint>
#include <map>
#include <string>

namespace {

// Serves the probe script and refuses every other path, so a constant can only come from the
// compiler's own definitions and not from a header found through this class.
class OneScript : public kestrc::FileAccess {
 public:
  explicit OneScript(std::string text) : m_text(std::move(text)) {}
  std::optional<std::string> Find(const std::string& path) override {
    return path == "/s/probe.rc" ? std::optional<std::string>(path) : std::nullopt;
  }
  bool Read(const std::string&, std::string& out) override {
    out = m_text;
    return true;
  }

 private:
  std::string m_text;
};

// A dialog template starts with its style: the probe reads a value back as a DWORD.
uint32_t ValueInScript(const std::string& expr) {
  // The expression is pasted in as text, so a case such as "WS_POPUP | WS_CAPTION" also passes
  // through the script's own evaluation.
  OneScript fs("1 DIALOG 0, 0, 1, 1\nSTYLE " + expr + "\nBEGIN\nEND\n");
  kestrc::Module m = kestrc::Compile("/s/probe.rc", kestrc::Options{}, fs);
  const std::vector<uint8_t>& d = m.resources.at(0).data;
  // The top byte is made unsigned before the shift, because a style such as WS_POPUP sets bit 31,
  // the sign bit of an int.
  return static_cast<uint32_t>(d.at(0) | d.at(1) << 8 | d.at(2) << 16 | static_cast<uint32_t>(d.at(3)) << 24);
}

// The # operator takes the argument unexpanded, so the script gets the constant's name while the
// second use gives the value C++ sees.
#define CASE(x) {#x, static_cast<uint32_t>(x)}

TEST(BuiltInConstants, AreThePlatformHeadersValues) {
  const std::map<std::string, uint32_t> cases = {
      CASE(WS_OVERLAPPEDWINDOW), CASE(WS_POPUP | WS_CAPTION), CASE(WS_EX_CLIENTEDGE), CASE(DS_MODALFRAME),
      CASE(BS_AUTOCHECKBOX), CASE(BS_RIGHTBUTTON), CASE(SS_CENTER), CASE(SS_WORDELLIPSIS), CASE(ES_MULTILINE),
      CASE(LBS_SORT), CASE(CBS_DROPDOWNLIST), CASE(SBS_VERT), CASE(VK_F24), CASE(VK_OEM_7), CASE(MFT_STRING),
      CASE(LVS_REPORT), CASE(TVS_HASLINES), CASE(ACS_CENTER), CASE(UDS_WRAP), CASE(VS_FF_DEBUG),
      CASE(VOS_NT_WINDOWS32), CASE(VFT_DLL), CASE(LANG_GERMAN), CASE(SUBLANG_GERMAN), CASE(LANG_TURKISH),
      CASE(IDOK), CASE(IDCANCEL), CASE(IDC_STATIC), CASE(ID_FILE_NEW), CASE(ID_EDIT_COPY), CASE(ID_APP_EXIT),
      CASE(ID_INDICATOR_KANA), CASE(ID_VIEW_STATUS_BAR), CASE(AFX_IDS_APP_TITLE), CASE(AFX_IDW_TOOLBAR),
      CASE(AFX_ID_PREVIEW_CLOSE), CASE(AFX_IDC_TRACK4WAY),
  };
  for (const auto& [name, value] : cases) {
    uint32_t got = 0;
    // Catching inside the loop reports an undefined name as one failure and lets the remaining
    // constants be checked.
    try {
      got = ValueInScript(name);
    } catch (const kestrc::CompileError& e) {
      ADD_FAILURE() << name << ": " << e.what();
      continue;
    }
    EXPECT_EQ(got, value) << name;
  }
}

TEST(BuiltInConstants, ScriptsThatIncludeTheSystemHeadersSeeTheSame) {
  // OneScript finds neither header, so the compile succeeds only if both names are resolved
  // without reading a file.
  OneScript fs("#include <windows.h>\n#include \"afxres.h\"\n1 DIALOG 0, 0, 1, 1\nSTYLE WS_CHILD | ID_FILE_OPEN\nBEGIN\nEND\n");
  kestrc::Module m = kestrc::Compile("/s/probe.rc", kestrc::Options{}, fs);
  EXPECT_EQ(m.files, std::vector<std::string>{"/s/probe.rc"}) << "the system headers are built in, not read";
  // Only the low word is compared: WS_CHILD sets a bit in the high word and leaves the command id
  // intact.
  EXPECT_EQ(m.resources.at(0).data.at(0) | m.resources.at(0).data.at(1) << 8, ID_FILE_OPEN);
}

}  // namespace
