// MENU, MENUEX, DIALOG and DIALOGEX statements.
#include "Parser.h"

#include <strings.h>

namespace kestrc {

namespace {

constexpr uint16_t kRtMenu = 4, kRtDialog = 5;

constexpr uint32_t WS_POPUP = 0x80000000, WS_CHILD = 0x40000000, WS_VISIBLE = 0x10000000,
                   WS_CAPTION = 0x00C00000, WS_BORDER = 0x00800000, WS_SYSMENU = 0x00080000,
                   WS_GROUP = 0x00020000, WS_TABSTOP = 0x00010000, WS_VSCROLL = 0x00200000,
                   DS_SETFONT = 0x40;

// The operand layouts: text, id, rectangle; id, rectangle; text, id, position with an optional
// size; and text, id, class, style, rectangle.
enum class Form { TextIdRect, IdRect, Icon, Control };

// One row per control keyword. `style` holds only what is special to the keyword; Dialog adds
// WS_CHILD and WS_VISIBLE to every control. An atom of 0 means that the class is read from the
// statement itself.
struct ControlKind {
  const char* keyword;
  Form form;
  uint16_t atom;  // the predefined window class
  uint32_t style;
};

const ControlKind kControls[] = {
    {"LTEXT", Form::TextIdRect, 0x82, 0x0 | WS_GROUP},
    {"RTEXT", Form::TextIdRect, 0x82, 0x2 | WS_GROUP},
    {"CTEXT", Form::TextIdRect, 0x82, 0x1 | WS_GROUP},
    {"PUSHBUTTON", Form::TextIdRect, 0x80, 0x0 | WS_TABSTOP},
    {"DEFPUSHBUTTON", Form::TextIdRect, 0x80, 0x1 | WS_TABSTOP},
    {"CHECKBOX", Form::TextIdRect, 0x80, 0x2 | WS_TABSTOP},
    {"AUTOCHECKBOX", Form::TextIdRect, 0x80, 0x3 | WS_TABSTOP},
    {"STATE3", Form::TextIdRect, 0x80, 0x5 | WS_TABSTOP},
    {"AUTO3STATE", Form::TextIdRect, 0x80, 0x6 | WS_TABSTOP},
    {"RADIOBUTTON", Form::TextIdRect, 0x80, 0x4 | WS_TABSTOP},
    {"AUTORADIOBUTTON", Form::TextIdRect, 0x80, 0x9 | WS_TABSTOP},
    {"GROUPBOX", Form::TextIdRect, 0x80, 0x7},
    {"EDITTEXT", Form::IdRect, 0x81, 0x0 | WS_BORDER | WS_TABSTOP},
    {"LISTBOX", Form::IdRect, 0x83, 0x1 | WS_BORDER | WS_VSCROLL},
    {"COMBOBOX", Form::IdRect, 0x85, 0x1 | WS_TABSTOP},
    {"SCROLLBAR", Form::IdRect, 0x84, 0x0},
    {"ICON", Form::Icon, 0x82, 0x3},
    {"CONTROL", Form::Control, 0, 0},
};

// The predefined classes a CONTROL may name.
int ClassAtom(const std::string& name) {
  static const struct {
    const char* name;
    uint16_t atom;
  } k[] = {{"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
  for (const auto& c : k)
    if (strcasecmp(c.name, name.c_str()) == 0) return c.atom;
  // No predefined class has this name, so the caller stores the class as text.
  return -1;
}

}  // namespace

// Reads one BEGIN...END level and calls itself for the level below each POPUP. On return the
// position is after the END of this level. An empty list is accepted here; the caller rejects it
// for a popup.
std::vector<Parser::MenuItem> Parser::MenuItems(bool ex) {
  ExpectBegin();
  std::vector<MenuItem> items;
  while (!IsEndKw()) {
    if (AtEnd()) Fail("END expected");
    MenuItem it;
    const Token& at = Peek();
    bool popup = IsKw("POPUP");
    if (!popup && !IsKw("MENUITEM")) Fail("MENUITEM or POPUP expected");
    ++m_pos;
    // A plain MENU separator is an item left with its initial values, without text or id. MENUEX
    // marks it by type instead.
    if (!popup && IsKw("SEPARATOR")) {
      ++m_pos;
      if (ex) it.flags = 0x800;  // MFT_SEPARATOR
      items.push_back(it);
      continue;
    }
    it.popup = popup;
    it.text = StringValue();
    if (ex) {
      // MENUITEM "text" [, id [, type [, state]]]; POPUP adds [, helpId]. Empty
      // fields between commas keep their default.
      uint32_t* fields[] = {&it.id, &it.flags, &it.state, &it.helpId};
      int maxFields = popup ? 4 : 3;
      for (int f = 0; f < maxFields && Accept(","); ++f) {
        // For `"A", , 3` the first comma is followed by another, so the id is left alone, and the
        // second comma brings 3 into the type field.
        if (IsPunct(",")) continue;
        *fields[f] = Number();
      }
    } else {
      if (!popup) {
        ExpectComma();
        // The plain template stores the id in 16 bits.
        it.id = Number() & 0xFFFF;
      }
      // Options may follow with or without commas, but a comma promises an option. Their bits add
      // up: GRAYED, CHECKED gives 0x1 | 0x8 = 0x9.
      for (;;) {
        bool comma = Accept(",");
        const Token& o = Peek();
        uint32_t bit = IsKeyword(o, "GRAYED") ? 0x1 : IsKeyword(o, "INACTIVE") ? 0x2
                     : IsKeyword(o, "CHECKED") ? 0x8 : IsKeyword(o, "MENUBARBREAK") ? 0x20
                     : IsKeyword(o, "MENUBREAK") ? 0x40 : IsKeyword(o, "HELP") ? 0x4000 : 0;
        if (!bit) {
          if (comma) Fail("menu option expected");
          break;
        }
        ++m_pos;
        it.flags |= bit;
      }
    }
    if (popup) {
      it.children = MenuItems(ex);
      if (it.children.empty()) FailAt(at, "empty popup menu");
    }
    items.push_back(std::move(it));
  }
  ++m_pos;
  return items;
}

// Writes the items of a level in order, with a popup's children directly after it. No count is
// stored, so the 0x80 mark on the last item is what tells a reader that the level ends. A MENUEX
// popup that is last gets 0x81.
void Parser::EncodeMenu(Bytes& b, const std::vector<MenuItem>& items, bool ex) {
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItem& it = items[i];
    bool last = i + 1 == items.size();
    if (ex) {
      b.Align4();
      b.U32(it.flags);
      b.U32(it.state);
      b.U32(it.id);
      b.U16((last ? 0x80 : 0) | (it.popup ? 0x01 : 0));
      b.WStr(it.text);
      // Pads after the text, whose length varies, so that the help id of a popup starts on a
      // 4-byte boundary.
      b.Align4();
      if (it.popup) {
        b.U32(it.helpId);
        EncodeMenu(b, it.children, ex);
      }
    } else {
      // A last popup with GRAYED gets 0x1 | 0x80 | 0x10 = 0x91. The 0x10 bit also tells a reader
      // that no id follows, which is why only plain items write one.
      uint32_t flags = it.flags | (last ? 0x80 : 0) | (it.popup ? 0x10 : 0);
      b.U16(flags);
      if (!it.popup) b.U16(it.id);
      b.WStr(it.text);
      if (it.popup) EncodeMenu(b, it.children, ex);
    }
  }
}

void Parser::Menu(const ResName& name, bool ex, const Token& where) {
  // A copy, so a LANGUAGE inside this resource does not change the language of later ones.
  uint16_t lang = m_language;
  CommonOptions(lang);
  std::vector<MenuItem> items = MenuItems(ex);
  Bytes b;
  if (ex) {
    b.U16(1);  // version
    b.U16(4);  // offset of the items after this field
    b.U32(0);  // help id
  } else {
    b.U16(0);
    b.U16(0);
  }
  EncodeMenu(b, items, ex);
  Add(ResName{kRtMenu, ""}, name, lang, std::move(b.data), where);
}

// Works in two passes: it first reads the header statements and all controls, then writes the
// template. The header needs the control count and the final style, and neither is known until the
// reading is done.
void Parser::Dialog(const ResName& name, bool ex, const Token& where) {
  uint16_t lang = m_language;
  SkipMemoryOptions();
  int16_t rect[4];
  for (int i = 0; i < 4; ++i) {
    if (i) ExpectComma();
    rect[i] = static_cast<int16_t>(Number());
  }
  uint32_t helpId = 0;
  if (ex && Accept(",")) helpId = Number();

  bool haveStyle = false, haveFont = false, haveCaption = false;
  Style style;
  uint32_t exStyle = 0;
  std::u16string caption, face;
  uint32_t pointSize = 0, weight = 0, italic = 0, charset = 1;
  SzOrOrd menu, cls;
  // A menu or class may be given as a string, a bare identifier or a number; the first two are
  // stored as text, the last as a 16-bit ordinal.
  auto nameOrOrd = [&](SzOrOrd& out) {
    out.present = true;
    if (Peek().kind == Tok::String) {
      out.text = StringValue();
    } else if (Peek().kind == Tok::Ident) {
      out.text = Utf8ToUtf16(Next().text);
    } else {
      out.ordinal = true;
      out.id = static_cast<uint16_t>(Number());
    }
  };
  // The header statements may come in any order. A repeated one replaces the earlier value, and
  // the first token that is none of them must be BEGIN.
  for (;;) {
    if (IsKw("STYLE")) {
      ++m_pos;
      Style s = StyleExpr();
      style.set = s.set;
      style.clear = s.clear;
      haveStyle = true;
    } else if (IsKw("EXSTYLE")) {
      ++m_pos;
      Style s = StyleExpr();
      exStyle = s.set & ~s.clear;
    } else if (IsKw("CAPTION")) {
      ++m_pos;
      caption = StringValue();
      haveCaption = true;
    } else if (IsKw("FONT")) {
      ++m_pos;
      pointSize = Number();
      ExpectComma();
      face = StringValue();
      if (ex && Accept(",")) {
        weight = Number();
        if (Accept(",")) {
          italic = Number();
          if (Accept(",")) charset = Number();
        }
      }
      haveFont = true;
    } else if (IsKw("CLASS")) {
      ++m_pos;
      nameOrOrd(cls);
    } else if (IsKw("MENU")) {
      ++m_pos;
      nameOrOrd(menu);
    } else if (IsKw("LANGUAGE") || IsKw("CHARACTERISTICS") || IsKw("VERSION")) {
      CommonOptions(lang);
    } else {
      break;
    }
  }
  // Without STYLE a dialog is a bordered popup with a system menu.
  uint32_t dlgStyle = haveStyle ? (style.set & ~style.clear) : (WS_POPUP | WS_BORDER | WS_SYSMENU);
  // CAPTION and FONT add their bits even to an explicit STYLE. Without STYLE the base is
  // 0x80880000; a caption makes it 0x80C80000 and a font then 0x80C80040.
  if (haveCaption) dlgStyle |= WS_CAPTION;
  if (haveFont) dlgStyle |= DS_SETFONT;

  struct Item {
    uint32_t style, exStyle, helpId, id;
    int16_t rect[4];
    SzOrOrd cls, text;
    std::vector<uint8_t> extra;
  };
  std::vector<Item> items;
  ExpectBegin();
  while (!IsEndKw()) {
    if (AtEnd()) Fail("END expected");
    const ControlKind* kind = nullptr;
    for (const auto& k : kControls)
      if (IsKw(k.keyword)) kind = &k;
    if (!kind) Fail("control statement expected");
    ++m_pos;
    // Zeroed, so parts that the statement leaves out, such as the size of an ICON, are written as
    // 0.
    Item it{};
    it.cls.present = true;
    it.cls.ordinal = kind->atom != 0;
    it.cls.id = kind->atom;
    Style s;
    bool haveText = kind->form != Form::IdRect;
    if (haveText) {
      it.text.present = true;
      if (Peek().kind == Tok::String) {
        it.text.text = StringValue();
      } else if (Peek().kind == Tok::Ident) {
        it.text.text = Utf8ToUtf16(Next().text);  // a named resource (ICON)
      } else {
        it.text.ordinal = true;
        it.text.id = static_cast<uint16_t>(Number());
      }
      ExpectComma();
    }
    it.id = Number();
    if (!ex) it.id &= 0xFFFF;
    ExpectComma();
    if (kind->form == Form::Control) {
      if (Peek().kind == Tok::String || Peek().kind == Tok::Ident) {
        const Token& c = Peek();
        std::string cname;
        if (c.kind == Tok::String) {
          StringTokenRun(&cname, nullptr);
        } else {
          cname = Next().text;
        }
        // A predefined name, in any letter case, is stored as its atom; other names stay text.
        int atom = ClassAtom(cname);
        it.cls.ordinal = atom >= 0;
        if (atom >= 0) it.cls.id = static_cast<uint16_t>(atom);
        else it.cls.text = Utf8ToUtf16(cname);
        if (cname.empty()) FailAt(c, "empty control class");
      } else {
        it.cls.ordinal = true;
        it.cls.id = static_cast<uint16_t>(Number());
      }
      ExpectComma();
      s = StyleExpr();
      ExpectComma();
    }
    int coords = kind->form == Form::Icon ? 2 : 4;
    for (int i = 0; i < coords; ++i) {
      if (i) ExpectComma();
      it.rect[i] = static_cast<int16_t>(Number());
    }
    if (kind->form == Form::Icon) {
      // ICON text, id, x, y [, cx, cy [, style ...]]: the size is optional.
      if (Accept(",")) {
        it.rect[2] = static_cast<int16_t>(Number());
        ExpectComma();
        it.rect[3] = static_cast<int16_t>(Number());
        if (Accept(",")) s = StyleExpr();
      }
    } else if (kind->form != Form::Control && Accept(",")) {
      s = StyleExpr();
    }
    // The style has had its chance by now: CONTROL reads it before the rectangle, the other forms
    // after it. A further comma therefore brings the extended style.
    if (Accept(",")) {
      Style e = StyleExpr();
      it.exStyle = e.set & ~e.clear;
      if (ex && Accept(",")) it.helpId = Number();
    }
    // Clearing comes last, so NOT can also remove defaults: LTEXT starts as 0x50020000 and NOT
    // WS_GROUP leaves 0x50000000.
    it.style = ((kind->style | WS_CHILD | WS_VISIBLE | s.set) & ~s.clear);
    if (ex && IsBegin()) it.extra = DataItems();
    items.push_back(std::move(it));
  }
  ++m_pos;
  if (items.size() > 0xFFFF) FailAt(where, "too many controls");

  Bytes b;
  // The two templates differ in field order as well as in size. In DIALOGEX the words 1 and 0xFFFF
  // come first, which lets a reader tell it from a DIALOG, whose first field is the style.
  if (ex) {
    b.U16(1);
    b.U16(0xFFFF);
    b.U32(helpId);
    b.U32(exStyle);
    b.U32(dlgStyle);
  } else {
    b.U32(dlgStyle);
    b.U32(exStyle);
  }
  b.U16(static_cast<uint32_t>(items.size()));
  for (int16_t v : rect) b.U16(static_cast<uint16_t>(v));
  menu.Write(b);
  cls.Write(b);
  b.WStr(caption);
  // Tests the style bit rather than the FONT statement, because the bit is what tells a reader
  // that font fields follow. If STYLE sets it without FONT, size 0 and an empty face are written.
  if (dlgStyle & DS_SETFONT) {
    b.U16(pointSize);
    if (ex) {
      b.U16(weight);
      b.U8(italic);
      b.U8(charset);
    }
    b.WStr(face);
  }
  for (const Item& it : items) {
    b.Align4();
    if (ex) {
      b.U32(it.helpId);
      b.U32(it.exStyle);
      b.U32(it.style);
    } else {
      b.U32(it.style);
      b.U32(it.exStyle);
    }
    for (int16_t v : it.rect) b.U16(static_cast<uint16_t>(v));
    if (ex) b.U32(it.id);
    else b.U16(it.id);
    it.cls.Write(b);
    // A missing or empty text is a single zero word.
    if (it.text.present && (it.text.ordinal || !it.text.text.empty())) it.text.Write(b);
    else b.U16(0);
    b.U16(static_cast<uint32_t>(it.extra.size()));
    b.Raw(it.extra);
  }
  Add(ResName{kRtDialog, ""}, name, lang, std::move(b.data), where);
}

}  // namespace kestrc
