// Turns the preprocessed tokens of a script into binary resources.
#pragma once

#include "Bytes.h"
#include "Core.h"
#include "Expr.h"
#include "Preprocessor.h"

#include <array>
#include <map>

namespace kestrc {

// Declares a parser that reads one token vector through a single cursor, m_pos, and gathers
// results in maps until Run returns a Module. The token, expression and name helpers belong to
// that one object, so a statement method starts wherever the previous one left the cursor. Menus
// and version data are held as trees, MenuItem and VNode, with encode methods separate from the
// methods that build them. The preprocessor and the file access are held by reference and must
// outlive the parser.
class Parser {
 public:
  Parser(std::vector<Token> toks, Preprocessor& pp, FileAccess& files);
  Module Run();

 private:
  struct Style {
    uint32_t set = 0;
    uint32_t clear = 0;
  };
  struct MenuItem {
    bool popup = false;
    uint32_t flags = 0;  // MENU: the item flags; MENUEX: the type
    uint32_t state = 0;
    uint32_t id = 0;
    uint32_t helpId = 0;
    std::u16string text;
    std::vector<MenuItem> children;
  };
  struct VNode {
    std::u16string key;
    bool block = false;
    bool text = false;
    std::u16string textValue;
    std::vector<uint8_t> binValue;
    std::vector<VNode> children;
  };

  // Token access.
  const Token& Peek(size_t ahead = 0) const;
  const Token& Next();
  bool AtEnd() const { return m_pos >= m_toks.size(); }
  bool IsPunct(const char* p, size_t ahead = 0) const;
  bool IsKw(const char* kw, size_t ahead = 0) const;
  void ExpectPunct(const char* p);
  void ExpectComma() { ExpectPunct(","); }
  bool Accept(const char* p);
  bool IsBegin() const { return IsKw("BEGIN") || IsPunct("{"); }
  bool IsEndKw() const { return IsKw("END") || IsPunct("}"); }
  void ExpectBegin();
  [[noreturn]] void Fail(const std::string& msg) const;
  [[noreturn]] void FailAt(const Token& t, const std::string& msg) const;
  // A token carries only an index into the preprocessor's file list. Preprocessor::Run resets that
  // list, so the same preprocessor must not run again while these tokens are in use.
  std::string FileOf(const Token& t) const { return m_pp.FileName(t.file); }

  // Pieces.
  Value Expr();
  Style StyleExpr();
  // The cast wraps modulo 2^32, so an expression worth -1 yields 0xFFFFFFFF and larger values lose
  // their high bits without an error.
  uint32_t Number() { return static_cast<uint32_t>(Expr().v); }
  ResName ParseName();
  std::u16string StringValue();
  const Token& StringTokenRun(std::string* bytes, std::u16string* wide);
  void SkipMemoryOptions();
  void CommonOptions(uint16_t& lang);
  void Add(const ResName& type, const ResName& name, uint16_t lang, std::vector<uint8_t> data,
           const Token& where);
  std::vector<uint8_t> ReadFile(const Token& nameTok);

  // Statements.
  void StringTable();
  void Accelerators(const ResName& name, const Token& where);
  void Menu(const ResName& name, bool ex, const Token& where);
  std::vector<MenuItem> MenuItems(bool ex);
  void EncodeMenu(Bytes& b, const std::vector<MenuItem>& items, bool ex);
  void Dialog(const ResName& name, bool ex, const Token& where);
  void Bitmap(const ResName& name, const Token& where);
  void IconOrCursor(const ResName& name, bool cursor, const Token& where);
  void Toolbar(const ResName& name, const Token& where);
  void VersionInfo(const ResName& name, const Token& where);
  std::vector<VNode> VersionChildren();
  void EncodeVersionNode(Bytes& b, const VNode& n);
  void UserData(const ResName& type, const ResName& name, const Token& where);
  std::vector<uint8_t> DataItems();

  std::vector<Token> m_toks;
  size_t m_pos = 0;
  Preprocessor& m_pp;
  FileAccess& m_files;
  uint16_t m_language = 0x0409;
  uint16_t m_nextIcon = 1;
  uint16_t m_nextCursor = 1;
  // The key holds type, name and language together, so the same name may occur once per language.
  // ResName needs an ordering for this.
  std::map<std::tuple<ResName, ResName, uint16_t>, Resource> m_resources;
  // Sixteen slots per key; an unset slot stays distinct from one that holds an empty string.
  std::map<std::pair<uint16_t, uint16_t>, std::array<std::optional<std::u16string>, 16>> m_strings;
  std::vector<std::string> m_extraFiles;
  std::optional<std::vector<uint8_t>> m_version;
};

}  // namespace kestrc
