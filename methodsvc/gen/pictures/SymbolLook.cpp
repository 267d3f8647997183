/*
 * Builds one look per picture slot from the symbol and object type tables in Content. DeriveLooks
 * first collects the object type names, then fills a look for each symbol row that has a usable
 * number and a shape, then marks slots with a shape but no such row as retired. A last pass over
 * the slots in number order changes the short names of looks that coincide. The passes depend on
 * this order, because coincidence can be judged only once the looks are filled. Outline names are
 * reduced to the two outline sets beforehand, so the comparison works on what the painter will
 * draw.
 */
#include "SymbolLook.h"

#include <cctype>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

namespace methgen {

namespace {

// Red sits in the lowest byte, so Rgb(255, 238, 130) gives 0x0082EEFF.
constexpr uint32_t Rgb(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// Cells of the symbol table's rows.
enum { kSymNumber, kSymName, kSymGroup, kSymObjType };
enum { kObjNumber, kObjName };

// A group above 12 is a variant and loses twelve: group 14 becomes base 2, Organisation. Group 25
// still leaves 13, past the end of the table, and so becomes Other.
SymbolKind KindOfGroup(long group) {
  if (group <= 0) return SymbolKind::Free;
  const long base = group > 12 ? group - 12 : group;
  static const SymbolKind kinds[] = {SymbolKind::Function, SymbolKind::Organisation, SymbolKind::Event,
                                     SymbolKind::Data,     SymbolKind::System,       SymbolKind::Rule,
                                     SymbolKind::Product,  SymbolKind::Goal,         SymbolKind::Risk,
                                     SymbolKind::Location, SymbolKind::Resource,     SymbolKind::Other};
  return base <= 12 ? kinds[base - 1] : SymbolKind::Other;
}

uint32_t FillOf(SymbolKind k) {
  switch (k) {
    case SymbolKind::Function: return Rgb(140, 215, 140);
    case SymbolKind::Organisation: return Rgb(255, 238, 130);
    case SymbolKind::Event: return Rgb(238, 140, 200);
    case SymbolKind::Data: return Rgb(170, 205, 250);
    case SymbolKind::System: return Rgb(190, 196, 222);
    case SymbolKind::Rule: return Rgb(215, 215, 215);
    case SymbolKind::Product: return Rgb(250, 196, 120);
    case SymbolKind::Goal: return Rgb(255, 214, 80);
    case SymbolKind::Risk: return Rgb(245, 128, 118);
    case SymbolKind::Location: return Rgb(214, 188, 148);
    case SymbolKind::Resource: return Rgb(160, 212, 200);
    case SymbolKind::Other: return Rgb(216, 196, 236);
    case SymbolKind::Retired: return Rgb(235, 235, 235);
    case SymbolKind::Free: break;
  }
  return Rgb(255, 255, 255);
}

std::string Lower(std::string s) {
  // The cast matters because tolower is undefined for negative char values, which bytes above 127
  // can be.
  for (char& ch : s) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// Both arguments must already be in lower case. Only letters block a match, so "key" is not found
// in "monkey" but is found in "key2". The search moves on by one character after a failure, so
// "keyboard key" still matches at its second "key".
bool HasWord(const std::string& lowerName, const std::string& word) {
  for (size_t at = lowerName.find(word); at != std::string::npos; at = lowerName.find(word, at + 1)) {
    const bool startOk = at == 0 || !std::isalpha(static_cast<unsigned char>(lowerName[at - 1]));
    const size_t end = at + word.size();
    const bool endOk = end == lowerName.size() || !std::isalpha(static_cast<unsigned char>(lowerName[end]));
    if (startOk && endOk) return true;
  }
  return false;
}

// Emblems a modeller knows, chosen by a word of the object type's name.
const std::vector<std::pair<std::string, std::string>> kEmblemWords = {
    {"start", "start"},       {"end", "end"},           {"intermediate", "intermediate"},
    {"message", "envelope"},  {"signal", "bolt"},       {"timer", "clock"},
    {"person", "person"},     {"actor", "person"},      {"customer", "person"},
    {"supplier", "person"},   {"partner", "person"},    {"competitor", "person"},
    {"owner", "person"},      {"employee", "person"},   {"position", "person"},
    {"network", "network"},   {"server", "server"},     {"client", "monitor"},
    {"screen", "monitor"},    {"hardware", "chip"},     {"key", "key"},
    {"table", "table"},       {"cost", "coin"},         {"budget", "coin"},
    {"profit", "coin"},       {"calendar", "calendar"}, {"shift", "calendar"},
    {"time period", "calendar"}, {"database", "cylinder"}, {"data store", "cylinder"},
    {"machine", "gear"},      {"tool", "gear"},         {"transport", "gear"},
    {"document", "document"}, {"contract", "document"}, {"agreement", "document"},
    {"objective", "flag"},    {"risk", "shield"},       {"control", "shield"}};

// The emblem of a plain rectangle when no word names one: the kind's own.
std::string KindEmblem(SymbolKind k) {
  switch (k) {
    case SymbolKind::Organisation: return "person";
    case SymbolKind::System: return "monitor";
    case SymbolKind::Product: return "box";
    case SymbolKind::Goal: return "flag";
    case SymbolKind::Risk: return "shield";
    case SymbolKind::Resource: return "gear";
    default: return "";
  }
}

// Free drawing symbols whose outline the shape name shares with another one
// get their own outline from a word of their name.
const std::vector<std::pair<std::string, std::string>> kFreeOutlineWords = {
    {"column header", "colheader"}, {"row header", "rowheader"}, {"table cell", "cell"},
    {"telephone", "phone"},         {"printer", "printer"},      {"group frame", "groupframe"},
    {"logo", "logo"},               {"page break", "pagebreak"}, {"callout", "callout"},
    {"calendar", "calendar"}};

// The outlines the painter draws; any other shape name is drawn as a
// rectangle, and its look is compared as one.
const std::set<std::string> kObjectOutlines = {"rect", "rrect", "hexrect", "ellipse", "circle", "hexagon", "chevron",
                                               "diamond", "triangle", "doc", "docs", "cylinder", "house", "person"};
// Each name here has its own handling in PaintFree. A name added here without a branch there is
// drawn as a plain rectangle while its signature still counts as different from "rect". The
// outlines in kFreeOutlineWords must be listed too, or DeriveLooks turns them back into "rect".
const std::set<std::string> kFreeOutlines = {
    "rect",      "rrect",    "hexrect",   "ellipse",   "circle",    "hexagon", "chevron",  "diamond",  "triangle",
    "doc",       "docs",     "cylinder",  "house",     "person",    "arrowr",  "arrowl",   "arrowu",   "arrowd",
    "hline",     "vline",    "pagebreak", "frame",     "titleblock", "logo",   "groupframe", "lane",   "vlane",
    "pool",      "note",     "callout",   "legend",    "star",      "cloud",   "bracel",   "bracer",   "check",
    "cross",     "qmark",    "emark",     "lightr",    "lighty",    "lightg",  "clock",    "gear",     "envelope",
    "folder",    "flag",     "monitor",   "text",      "colheader", "rowheader", "cell",   "phone",    "printer",
    "calendar",  "endarrow", "endopen",   "endhollow", "enddiamond", "enddouble"};

std::vector<std::string> Words(const std::string& name) {
  std::vector<std::string> words;
  std::string cur;
  // The added space ends the last word, which would otherwise never be pushed. Words keep their
  // case, since Abbreviation tests it.
  for (char ch : name + " ") {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      cur += ch;
    } else if (!cur.empty()) {
      const std::string l = Lower(cur);
      if (l != "of" && l != "and" && l != "the" && l != "for") words.push_back(cur);
      cur.clear();
    }
  }
  return words;
}

// A short name of one to four letters; a higher level spells more of the
// first word, for names that would otherwise look alike.
std::string Abbreviation(const std::string& name, int level) {
  const std::vector<std::string> words = Words(name);
  if (words.empty()) return "";
  std::string out;
  for (size_t i = 0; i < words.size() && i < 3; ++i) {
    const std::string& w = words[i];
    // Only a word of two or more capitals counts as an acronym and is taken whole: "IT system"
    // gives "ITS". A digit breaks the test.
    bool acronym = w.size() > 1;
    for (char ch : w) acronym = acronym && std::isupper(static_cast<unsigned char>(ch));
    size_t take = acronym ? w.size() : 1;
    // A single word gets one letter more: "Process" gives "Pr" at level 0 and "Pro" at level 1.
    // With two words only the first grows: "Organizational unit" gives "OU", then "OrU".
    if (i == 0) take += size_t(level) + (words.size() == 1 ? 1 : 0);
    for (size_t j = 0; j < take && j < w.size(); ++j)
      out += j == 0 || acronym ? char(std::toupper(static_cast<unsigned char>(w[j])))
                               : char(std::tolower(static_cast<unsigned char>(w[j])));
  }
  return out;
}

// The name of an object type without its " type" or " class" ending, and
// how many outlines that ending stacks behind the picture.
std::string BaseName(const std::string& name, int& stack) {
  stack = 0;
  const std::string l = Lower(name);
  for (auto [ending, depth] : {std::pair<const char*, int>{" type", 1}, {" class", 2}}) {
    const std::string e = ending;
    // The size test keeps a name that is nothing but the ending from becoming empty. Only one
    // ending is removed, so "Risk class type" becomes "Risk class" with a stack of 1.
    if (l.size() > e.size() && l.compare(l.size() - e.size(), e.size(), e) == 0) {
      stack = depth;
      return name.substr(0, name.size() - e.size());
    }
  }
  return name;
}

// The variant's own words: the part of the symbol's name in its last
// parentheses ("Event (target)" -> "target").
std::string VariantWords(const std::string& symbolName) {
  const size_t open = symbolName.rfind('('), close = symbolName.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return "";
  return Lower(symbolName.substr(open + 1, close - open - 1));
}

std::string Signature(const SymbolLook& l) {
  // Two looks count as the same picture when these fields agree. The name stays out, because it is
  // not drawn. A new field that changes the drawing belongs here as well.
  return std::to_string(int(l.kind)) + "|" + l.shape + "|" + std::to_string(l.fill) + "|" + l.glyph + "|" + l.emblem +
         "|" + l.badge + "|" + l.label + "|" + std::to_string(l.stack);
}

}  // namespace

bool IsRoundShape(const std::string& shape) {
  // PaintFree stretches a circle, clock or gear over its whole frame, so a wide frame would make
  // them oval.
  static const std::set<std::string> round = {"circle", "clock", "gear", "star", "check", "cross", "qmark", "emark"};
  return round.count(shape) != 0;
}

std::array<SymbolLook, 500> DeriveLooks(const Content& c) {
  std::array<SymbolLook, 500> looks;
  auto text = [&](long id) {
    // An id without a string yields an empty name instead of failing.
    auto it = c.strings.find(id);
    return it == c.strings.end() ? std::string() : it->second.en;
  };
  std::map<long, std::string> objNames;
  for (const Row& r : c.Get("ObjTypeTable").rows) objNames[r[kObjNumber]] = text(r[kObjName]);

  std::map<long, int> seenOfObj;  // symbols met so far per object type
  std::set<long> symbols;
  std::array<std::string, 500> bases;  // the name the glyph abbreviates
  for (const Row& r : c.Get("SymbolTable").rows) {
    const long number = r[kSymNumber];
    // Slot 0 is never filled, and the later passes start at 1 to match. Numbers of 500 and up
    // would index past the arrays.
    if (number <= 0 || number >= long(looks.size()) || c.shapes[size_t(number)].empty()) continue;
    symbols.insert(number);
    SymbolLook& l = looks[size_t(number)];
    l.name = text(r[kSymName]);
    l.shape = c.shapes[size_t(number)];
    l.kind = KindOfGroup(r[kSymGroup]);
    l.fill = FillOf(l.kind);
    l.round = IsRoundShape(l.shape);
    const long objType = r[kSymObjType];
    // Either a missing object type or a group of zero or less makes a symbol free. Kind and fill
    // are set again because the group may have named another kind. Free symbols leave the loop
    // here, without emblem, label or badge.
    if (objType == 0 || l.kind == SymbolKind::Free) {
      l.kind = SymbolKind::Free;
      l.fill = FillOf(l.kind);
      const std::string lname = Lower(l.name);
      for (auto& [word, outline] : kFreeOutlineWords)
        if (lname.find(word) != std::string::npos) {
          l.shape = outline;
          break;
        }
      // Must follow the word search, so that the replacement outline is checked too.
      if (!kFreeOutlines.count(l.shape)) l.shape = "rect";
      continue;
    }
    if (!kObjectOutlines.count(l.shape)) l.shape = "rect";
    // An object type missing from its table lends no name, so the symbol's own name is used.
    const std::string objName = objNames.count(objType) ? objNames[objType] : l.name;
    const std::string base = BaseName(objName, l.stack);
    bases[size_t(number)] = base;
    const std::string lbase = Lower(base);
    // The first entry in list order wins, not the first word in the name: "contract partner" gets
    // "person", because "partner" is listed before "contract".
    for (auto& [word, emblem] : kEmblemWords)
      if (HasWord(lbase, word)) {
        l.emblem = emblem;
        break;
      }
    // Runs after the outline fallback, so a shape that was just replaced by "rect" also gets its
    // kind's emblem.
    if (l.emblem.empty() && l.shape == "rect") l.emblem = KindEmblem(l.kind);
    l.label = c.labels[size_t(number)];
    if (l.label == "-") l.label.clear();
    // A rule's operator says everything; other symbols carry the type's
    // short name.
    if (l.label.empty()) l.glyph = Abbreviation(base, 0);
    // The count goes up for labelled symbols too, since it stands left of the &&. Row order
    // decides which symbol is the plain first one. After it, "Event (target)" gets "target",
    // "Event (planned)" gets "P", and a name without parentheses gets "+".
    if (seenOfObj[objType]++ > 0 && l.label.empty()) {
      const std::string v = VariantWords(l.name);
      l.badge = v == "target" || v == "actual" ? v : v.empty() ? "+" : std::string(1, char(std::toupper(v[0])));
    }
  }
  // Slots that keep a picture but name no symbol (retired symbol numbers).
  for (size_t i = 1; i < looks.size(); ++i)
    if (!c.shapes[i].empty() && !symbols.count(long(i))) {
      SymbolLook& l = looks[i];
      l.kind = SymbolKind::Retired;
      // The painter chooses by kind here and does not look this name up, but it must not be empty,
      // or the pass below would skip the slot.
      l.shape = "retired";
      l.fill = FillOf(l.kind);
      l.glyph = std::to_string(i);
    }

  // Looks that would still coincide spell more of their names, and at last
  // their numbers, until every picture is its own.
  std::map<std::string, size_t> taken;
  // Lower slot numbers settle first and keep the shorter name; a later slot has to give way.
  for (size_t i = 1; i < looks.size(); ++i) {
    SymbolLook& l = looks[i];
    if (l.shape.empty()) continue;
    const std::string& base = bases[i].empty() ? l.name : bases[i];
    // If "Process" already holds "Pr", an otherwise equal "Product" becomes "Pro". The signature
    // is built anew at each test because the glyph is part of it.
    for (int level = 1; taken.count(Signature(l)) && level <= 3; ++level) l.glyph = Abbreviation(base, level);
    if (taken.count(Signature(l))) l.glyph = std::to_string(i);
    // Stops the run instead of returning two equal looks, which the header rules out.
    if (taken.count(Signature(l))) throw std::runtime_error("no picture of its own for slot " + std::to_string(i));
    taken[Signature(l)] = i;
  }
  return looks;
}

}  // namespace methgen
