// Builds the method: a process-modelling method of process chains (events,
// functions, AND/OR/XOR rules), organisation charts, function trees, data
// models, application system diagrams and their neighbours. Every table is
// derived from the vocabulary below, so names, ids and rules cannot drift apart.
#include "MethodContent.h"

#include <algorithm>
#include <set>
#include <sstream>
#include <stdexcept>

namespace methgen {

namespace {

// The included text becomes the initializer, so it has to be a string literal of lines with '|'
// between fields. Objects reads the fields by position: number, category, shape, English name,
// German name.
const char* kObjects =
#include "vocab_objects.inc"
    ;
// Seven fields to a line: number, comma-separated groups with the main group first,
// comma-separated categories, English and German name, English and German short name.
const char* kModels =
#include "vocab_models.inc"
    ;
const char* kVerbs =
#include "vocab_cxn.inc"
    ;
// English name, German name, data type and maximum length. The attribute number is the line's
// position counted from 1, and later code addresses numbers such as 2, 55 and 57 directly, so a
// line inserted in the middle moves them.
const char* kGeneralAttrs =
#include "vocab_attrs.inc"
    ;
const char* kValues =
#include "vocab_values.inc"
    ;
const char* kFreeSymbols =
#include "vocab_symbols.inc"
    ;

// Empty fields are kept, so n separators give n + 1 fields: "a||b" gives "a", "" and "b", and an
// empty text gives one empty field. Positions stay fixed even where a field is left blank.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : s) {
    if (ch == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  out.push_back(cur);
  return out;
}

// Drops lines without a '|', which covers blank lines and plain headings. The callers address the
// fields by position, so each vocabulary line needs its full number of them.
std::vector<std::vector<std::string>> Lines(const char* text) {
  std::vector<std::vector<std::string>> out;
  for (const std::string& line : Split(text, '\n'))
    if (line.find('|') != std::string::npos) out.push_back(Split(line, '|'));
  return out;
}

struct ObjType {
  long number;
  std::string cat, shape, en, de;
};

// objType 0 marks a symbol that stands for no object type: the free drawing symbols and the line
// ends. flag2 is -1 for the plain symbol of an object type and 0 for a variant, and later steps
// tell the two apart by it.
struct SymbolDef {
  long number;
  long objType;
  long group;
  long flag2;
  std::string en, de, shape;
};

// unitAttr is the number of another attribute type and baseUnit the number of one of that type's
// values; both are 0 for an attribute without unit. family does more than link: its text, often a
// prefix such as "time:", also selects the group, the value list and the allocations.
struct AttrDef {
  std::string en, de;
  long dataType = 1, maxLength = 81, flag1 = 0, flag2 = 0, flag3 = 0, unitAttr = 0, baseUnit = 0;
  std::string family;  // attributes of one family link to its first member
};

// COST and MISC share group 12. Variants add 12 to these numbers, so they occupy groups 13 to 24
// and cannot meet the plain ones. The map is read with at(), which makes an unknown category stop
// the build.
const std::map<std::string, long> kCategoryGroup = {
    {"FUN", 1}, {"ORG", 2}, {"EVT", 3}, {"DATA", 4}, {"IT", 5}, {"RULE", 6}, {"PROD", 7},
    {"GOAL", 8}, {"RISK", 9}, {"LOC", 10}, {"RES", 11}, {"COST", 12}, {"MISC", 12}};

}  // namespace

// Returns the first table of that name and throws when there is none, so a misspelt name ends the
// run rather than yielding an empty table.
Table& Content::Get(const std::string& name) {
  for (Table& t : tables)
    if (t.name == name) return t;
  throw std::runtime_error("no table " + name);
}

const Table& Content::Get(const std::string& name) const {
  for (const Table& t : tables)
    if (t.name == name) return t;
  throw std::runtime_error("no table " + name);
}

namespace {

// Builds the content in one pass. The steps fill the tables and, beside them, lists such as
// symbols, attrs, cxns and models that later steps read, so a number is decided in one place and
// looked up elsewhere. An instance serves one Build, since a second would append to the same
// lists.
class Builder {
 public:
  Content c;

  // nameCells lists the row cells that hold string ids. The checker walks them to count the use of
  // each id, so a table with names that leaves them out would make its ids look unused.
  Table& Add(const std::string& name, const std::string& rowType, std::vector<int> nameCells = {}) {
    Table t;
    t.name = name;
    t.rowType = rowType;
    t.nameCells = std::move(nameCells);
    c.tables.push_back(std::move(t));
    return c.tables.back();
  }

  // Writing an id twice replaces the first text without notice, so each step keeps to its own
  // range. The ranges start at 0 for data types, 16 for attribute types, 965 for values, 1294 for
  // connection types, 1990 for item kinds, 2004 for model types, 2170 for object types and 2351
  // for symbols; each has to end before the next begins.
  void Str(long id, const std::string& en, const std::string& de) { c.strings[id] = {en, de}; }

  // ---------------------------------------------------------------- vocabulary
  std::vector<ObjType> objs;
  // Object type numbers in vocabulary order. The order is significant: CxnTypes takes source types
  // by position in these lists, and CxnRules target types.
  std::map<std::string, std::vector<long>> objsByCat;
  std::map<long, std::string> catOfObj;
  std::vector<SymbolDef> symbols;
  // Symbols of an object type in the order they were added. Where there is a second one, CxnRules
  // takes it to narrow a rule. Symbols without object type are not entered.
  std::map<long, std::vector<long>> symbolsOfObj;
  std::map<long, AttrDef> attrs;  // by attribute type number
  std::vector<long> cxnNumbers;
  // verb is an index into verbs. The source is a single object type, while the target is a whole
  // category that CxnRules spreads into one rule per object type, up to eight.
  struct CxnDef {
    long number, verb, srcObj;
    std::string srcCat, dstCat;
  };
  std::vector<CxnDef> cxns;
  // groups[0] is the main group, with 0 for a model type that has none; further entries are
  // listings. cats are the object categories the model may hold, which decide its symbols, its
  // connection rules and part of its attributes.
  struct ModelDef {
    long number;
    std::vector<long> groups;
    std::set<std::string> cats;
    std::string en, de, shortEn, shortDe;
  };
  std::vector<ModelDef> models;
  std::vector<std::vector<std::string>> verbs;

  // The order follows the data. Symbols needs the object types, AttrTables the numbers given out
  // by Attributes and Values, and CxnRules the connection types, the symbols of each object type
  // and the models. AttrAllocs has to come after CxnRules, because it reads CxnAuxTable, which is
  // filled at the end of ModelRules.
  void Build() {
    ItemKinds();
    DataTypes();
    Objects();
    Symbols();
    Attributes();
    Values();
    AttrTables();
    Models();
    CxnTypes();
    LineStyles();
    CxnRules();
    SymbolTables();
    Assignments();
    AttrAllocs();
    Misc();
    Pictures();
  }

  void ItemKinds() {
    static const long kinds[14][2] = {{10005, 1990}, {10009, 1991}, {10008, 1992}, {10003, 1993},
                                      {10004, 1994}, {10002, 1995}, {10006, 1996}, {10007, 1997},
                                      {9, 1998},     {10001, 1999}, {10010, 2000}, {10011, 2001},
                                      {60002, 2002}, {10012, 2003}};
    static const char* names[14][2] = {
        {"Model", "Modell"},
        {"Object definition", "Objektdefinition"},
        {"Connection definition", "Kantendefinition"},
        {"Database", "Datenbank"},
        {"Group", "Gruppe"},
        {"User", "Benutzer"},
        {"User group", "Benutzergruppe"},
        {"Font format", "Schriftformat"},
        {"Language", "Sprache"},
        {"Filter", "Filter"},
        {"OLE object", "OLE-Objekt"},
        {"Object occurrence", "Objektausprägung"},
        {"Attribute occurrence", "Attributausprägung"},
        {"Free-form text", "Freitext"}};
    Table& t = Add("ItemKindTable", "ItemKindRecord", {1});
    for (int i = 0; i < 14; ++i) {
      t.rows.push_back({kinds[i][0], kinds[i][1]});
      Str(kinds[i][1], names[i][0], names[i][1]);
    }
  }

  // The code character is text, so the row carries 0 in cell 2 and the character goes into texts.
  // texts needs one entry per row in the same order, because it is matched by index. Data type 3
  // has name id 2 and code "2".
  void DataTypes() {
    // One code character per data type, rows 1 to 16.
    static const char* codes = "1221333344445678";
    static const char* names[16][2] = {
        {"Text", "Text"},
        {"Boolean", "Boolesch"},
        {"Value list", "Werteliste"},
        {"Multi-line text", "Mehrzeiliger Text"},
        {"Integer", "Ganzzahl"},
        {"Integer within a range", "Ganzzahl mit Wertebereich"},
        {"Floating number", "Gleitkommazahl"},
        {"Floating number within a range", "Gleitkommazahl mit Wertebereich"},
        {"Date", "Datum"},
        {"Time", "Uhrzeit"},
        {"Date and time", "Datum und Uhrzeit"},
        {"Time period", "Zeitdauer"},
        {"File link", "Dateiverweis"},
        {"Other value", "Sonstiger Wert"},
        {"Number with unit", "Zahl mit Einheit"},
        {"Item type", "Elementtyp"}};
    Table& t = Add("DataTypeTable", "DataTypeRecord", {1});
    t.textCell = 2;
    for (int i = 0; i < 16; ++i) {
      t.rows.push_back({i + 1, i, 0});
      t.texts.push_back(std::string(1, codes[i]));
      Str(i, names[i][0], names[i][1]);
    }
  }

  // stol throws on a field that is no number, so a malformed line stops the build. Name ids from
  // 2170 in vocabulary order leave room for 181 object types before the symbol names start at
  // 2351.
  void Objects() {
    for (auto& f : Lines(kObjects)) {
      ObjType o{std::stol(f[0]), f[1], f[2], f[3], f[4]};
      objsByCat[o.cat].push_back(o.number);
      catOfObj[o.number] = o.cat;
      objs.push_back(o);
    }
    Table& t = Add("ObjTypeTable", "ObjTypeRecord", {1});
    long id = 2170;
    for (const ObjType& o : objs) {
      t.rows.push_back({o.number, id});
      Str(id++, o.en, o.de);
    }
  }

  const ObjType& Obj(long n) const {
    for (const ObjType& o : objs)
      if (o.number == n) return o;
    throw std::runtime_error("no object type");
  }

  // A variant goes to group 12 + base with flag2 0, a plain symbol to base with -1: for category
  // FUN, whose base is 1, that is group 13 or group 1. Both use the object type's own picture. The
  // number is not tested for being free, so the caller has to hand out each one once.
  void AddSymbol(long number, long objType, bool variant, const std::string& suffixEn = "",
                 const std::string& suffixDe = "") {
    const ObjType& o = Obj(objType);
    const long base = kCategoryGroup.at(o.cat);
    symbols.push_back({number, objType, variant ? 12 + base : base, variant ? 0 : -1, o.en + suffixEn,
                       o.de + suffixDe, o.shape});
    symbolsOfObj[objType].push_back(number);
  }

  // The symbols the line styles draw at the ends of connections: the tip
  // lies at the middle of the left side, where the connection meets its object.
  struct EndSymbol {
    long number;
    const char *en, *de, *shape;
  };
  static constexpr EndSymbol kEndSymbols[] = {
      {61, "Arrowhead", "Pfeilspitze", "endarrow"},
      {80, "Open arrowhead", "Offene Pfeilspitze", "endopen"},
      {81, "Hollow arrowhead", "Hohle Pfeilspitze", "endhollow"},
      {154, "Diamond end", "Rautenende", "enddiamond"},
      {400, "Double arrowhead", "Doppelte Pfeilspitze", "enddouble"}};
  static bool IsEndSymbol(long n) {
    for (const EndSymbol& e : kEndSymbols)
      if (e.number == n) return true;
    return false;
  }
  void AddEndSymbol(long n) {
    for (const EndSymbol& e : kEndSymbols)
      if (e.number == n) symbols.push_back({n, 0, 0, 0, e.en, e.de, e.shape});
  }

  // Gives out the numbers from low to high: 1 to 8 by hand, 9 to 101 mostly equal to the object
  // type number, then free symbols, leftover object types, the three rule kinds and variants until
  // the table has its size. Later steps name numbers from several of these stretches, so their
  // order fixes the content.
  void Symbols() {
    // The main symbols of the central object types come first.
    const long fixed[8] = {18, 43, 3, 22, 1, 11, 11, 19};
    // Object type 11 stands twice in fixed, so it gets symbols 6 and 7; 7 is the variant, named
    // with the block suffix. The eight symbols thus draw seven object types.
    for (long n = 1; n <= 8; ++n) AddSymbol(n, fixed[n - 1], n == 7, n == 7 ? " (block)" : "",
                                            n == 7 ? " (Block)" : "");
    // used holds object type numbers, not symbol numbers. The loop below reads it the other way
    // round: if n is in used, object type n already has a symbol, which frees symbol n for another
    // type.
    std::set<long> used(std::begin(fixed), std::end(fixed));
    // Object types whose own number is taken by a central symbol, or lies
    // outside 9 to 101, are drawn by the next free symbol numbers.
    std::vector<long> late;
    for (const ObjType& o : objs)
      if (!used.count(o.number) && (o.number < 9 || o.number > 101)) late.push_back(o.number);
    // Connection end symbols keep the numbers the line styles give them; an
    // object type of the same number is drawn by a later free number.
    for (long e : {61L, 80L, 81L})
      if (!used.count(e)) late.push_back(e);
    size_t nextSpare = 0;
    // Of the numbers 9 to 101, the object types 11, 18, 19, 22 and 43 are in used, so those five
    // symbols draw the first five entries of late; 61, 80 and 81 become line ends. The others draw
    // the object type of the same number, which must exist, since AddSymbol throws otherwise.
    for (long n = 9; n <= 101; ++n) {
      if (IsEndSymbol(n)) {
        AddEndSymbol(n);
      } else if (!used.count(n)) {
        AddSymbol(n, n, false);
      } else {
        AddSymbol(n, late[nextSpare++], false);
      }
    }
    // Free drawing symbols of no object type.
    long n = 102;
    // These numbers run on from 102 without looking for line ends, so the list has to end before
    // 154, the next of them.
    for (auto& f : Lines(kFreeSymbols)) {
      symbols.push_back({n++, 0, 0, 0, f[0], f[1], f[2]});
    }
    // The next number for a symbol of an object type, past any end symbol.
    auto next = [&] {
      // Adds the line end that occupies n and moves past it: at 154 the end symbol is added and
      // 155 returned. One step is enough because no two end symbols above 101 have neighbouring
      // numbers.
      if (IsEndSymbol(n)) AddEndSymbol(n++);
      return n++;
    };
    for (; nextSpare < late.size(); ++nextSpare) AddSymbol(next(), late[nextSpare], false);
    // Rules come in their three kinds; other object types get target and
    // actual variants for as-is and to-be models.
    AddSymbol(next(), 51, true, " (AND)", " (UND)");
    AddSymbol(next(), 51, true, " (OR)", " (ODER)");
    AddSymbol(next(), 51, true, " (XOR)", " (XODER)");
    const size_t wanted = required::kSymbols;  // the symbol table's rows
    std::vector<long> order;
    // Variants are handed out in this category order, which matters because the table can fill up
    // before the list is through. LOC, RES, COST and RULE are not in it and get no target or
    // actual symbols.
    for (const char* cat : {"FUN", "EVT", "ORG", "IT", "DATA", "PROD", "GOAL", "RISK", "MISC"})
      for (long o : objsByCat[cat]) order.push_back(o);
    // Sixteen retired symbol numbers keep their pictures; they lie among the
    // variants, so the numbers still end with a symbol (405).
    const long gapEvery = 10;
    int gaps = 0;
    // The first pass adds target variants, the second actual ones. The inner break ends a pass
    // when the table has its rows, and the loop condition keeps the second pass from starting
    // then.
    for (int pass = 0; pass < 2 && symbols.size() < wanted; ++pass)
      for (long o : order) {
        if (symbols.size() >= wanted) break;
        if (o == 11) continue;
        // A number divisible by ten is set aside before next() is asked, for the first sixteen of
        // them: with n at 240, 240 is retired and the variant gets 241. The sixteen have to be
        // used up before n reaches 400, which belongs to a line end.
        if (gaps < 16 && n % gapEvery == 0) {
          retired.push_back(n++);
          ++gaps;
        }
        if (pass == 0)
          AddSymbol(next(), o, true, " (target)", " (Soll)");
        else
          AddSymbol(next(), o, true, " (actual)", " (Ist)");
      }
    Table& t = Add("SymbolTable", "SymbolRecord", {1});
    long id = 2351;
    for (const SymbolDef& s : symbols) {
      t.rows.push_back({s.number, id, s.group, s.objType, 0, s.flag2});
      Str(id++, s.en, s.de);
    }
  }
  std::vector<long> retired;

  // The general attributes, the units and the utilization have fixed numbers. The families are
  // first gathered in fam without a number and then laid over the free numbers in order. Adding,
  // removing or moving an add() call therefore renumbers what follows, and SymbolTables and
  // CxnAuxTable name such numbers literally.
  void Attributes() {
    long n = 1;
    for (auto& f : Lines(kGeneralAttrs)) {
      AttrDef a;
      a.en = f[0];
      a.de = f[1];
      a.dataType = std::stol(f[2]);
      a.maxLength = std::stol(f[3]);
      a.family = "general";
      attrs[n++] = a;
    }
    // These lines rely on the vocabulary order: operator[] would create an empty attribute for a
    // number that the loop did not reach. Attribute 57 is measured in unit type 70 with value 25
    // as its base, so the list of 70 must contain 25.
    attrs[3].flag2 = 1;
    attrs[57].flag2 = 1;
    attrs[57].unitAttr = 70;
    attrs[57].baseUnit = 25;
    attrs[1].family = attrs[2].family = "";
    attrs[12].family = attrs[13].family = "description";
    // A unit is an enumerated attribute, so its values come from AttrTypeValues. These numbers
    // must be in attrs before the free numbers are collected below, or a family member could take
    // one of them.
    auto unit = [&](long num, const char* en, const char* de) {
      AttrDef a;
      a.en = en;
      a.de = de;
      a.dataType = 3;
      a.maxLength = 0;
      a.family = "unit";
      attrs[num] = a;
    };
    unit(70, "Weight unit", "Gewichtseinheit");
    unit(71, "Working time unit", "Arbeitszeiteinheit");
    unit(73, "Time unit", "Zeiteinheit");
    unit(204, "Capacity unit", "Kapazitätseinheit");
    unit(536, "Duration unit", "Dauereinheit");
    unit(581, "Calendar time unit", "Kalenderzeiteinheit");
    unit(746, "Stock weight unit", "Bestandsgewichtseinheit");
    {
      AttrDef a;
      a.en = "Utilization (%)";
      a.de = "Auslastung (%)";
      a.dataType = 6;
      a.maxLength = 3;
      a.family = "evaluation";
      attrs[199] = a;
    }
    std::vector<AttrDef> fam;
    auto add = [&](const std::string& en, const std::string& de, long dt, long len,
                   const std::string& family, long unitAttr = 0, long base = 0) {
      AttrDef a;
      a.en = en;
      a.de = de;
      a.dataType = dt;
      a.maxLength = len;
      a.family = family;
      a.unitAttr = unitAttr;
      a.baseUnit = base;
      // flag1 follows from the data type: 2 for type 4, 1 for type 1, otherwise 0. Attributes that
      // do not pass through add(), such as the units, keep the default 0.
      a.flag1 = dt == 4 ? 2 : (dt == 1 ? 1 : 0);
      fam.push_back(a);
    };
    // Simulation times with a unit of time.
    const char* times[12][2] = {{"Processing time", "Bearbeitungszeit"}, {"Waiting time", "Wartezeit"},
                                {"Transport time", "Transportzeit"}, {"Orientation time", "Orientierungszeit"},
                                {"Set-up time", "Rüstzeit"}, {"Idle time", "Liegezeit"},
                                {"Lead time", "Durchlaufzeit"}, {"Cycle time", "Taktzeit"},
                                {"Response time", "Reaktionszeit"}, {"Approval time", "Genehmigungszeit"},
                                {"Release time", "Freigabezeit"}, {"Storage time", "Lagerzeit"}};
    const char* stats[5][2] = {{"average", "Durchschnitt"}, {"minimum", "Minimum"}, {"maximum", "Maximum"},
                               {"planned", "Plan"}, {"actual", "Ist"}};
    // Twelve times with five statistics each give 60 attributes. The family holds the name without
    // the statistic, so "Waiting time (maximum)" belongs to "time:Waiting time", and AttrTypeLinks
    // can rebuild the name of the average from it. Base value 49 has to be in the list of unit
    // type 73.
    for (auto& t : times)
      for (auto& s : stats)
        add(std::string(t[0]) + " (" + s[0] + ")", std::string(t[1]) + " (" + s[1] + ")", 15, 20,
            std::string("time:") + t[0], 73, 49);
    const char* costs[15][2] = {{"Personnel costs", "Personalkosten"}, {"Material costs", "Materialkosten"},
                                {"IT costs", "IT-Kosten"}, {"Travel costs", "Reisekosten"},
                                {"Overhead costs", "Gemeinkosten"}, {"Energy costs", "Energiekosten"},
                                {"Maintenance costs", "Wartungskosten"}, {"Licence costs", "Lizenzkosten"},
                                {"Training costs", "Schulungskosten"}, {"Transport costs", "Transportkosten"},
                                {"Storage costs", "Lagerkosten"}, {"External services", "Fremdleistungen"},
                                {"Depreciation", "Abschreibungen"}, {"Rent", "Miete"},
                                {"Communication costs", "Kommunikationskosten"}};
    const char* cstats[4][2] = {{"planned", "Plan"}, {"actual", "Ist"}, {"per execution", "pro Durchführung"},
                                {"per year", "pro Jahr"}};
    for (auto& t : costs)
      for (auto& s : cstats)
        add(std::string(t[0]) + " (" + s[0] + ")", std::string(t[1]) + " (" + s[1] + ")", 7, 20,
            std::string("cost:") + t[0]);
    const char* qty[5][2] = {{"Input quantity", "Eingangsmenge"}, {"Output quantity", "Ausgangsmenge"},
                             {"Scrap quantity", "Ausschussmenge"}, {"Stock", "Bestand"},
                             {"Capacity", "Kapazität"}};
    // Planned quantities are measured in unit type 204, actual ones in 746. Both lists contain the
    // base value 25, as the check of data type 15 demands.
    for (auto& q : qty)
      for (int i = 0; i < 2; ++i)
        add(std::string(q[0]) + (i ? " (actual)" : " (planned)"), std::string(q[1]) + (i ? " (Ist)" : " (Plan)"),
            15, 20, std::string("qty:") + q[0], i ? 746 : 204, 25);
    for (long w = 0; w < 4; ++w)
      add(std::string("Working time ") + (const char*[]){"per day", "per week", "per month", "per year"}[w],
          std::string("Arbeitszeit ") + (const char*[]){"pro Tag", "pro Woche", "pro Monat", "pro Jahr"}[w],
          15, 20, "worktime", w < 2 ? 71 : 581, 43);
    add("Planned duration", "Geplante Dauer", 15, 20, "duration", 536, 49);
    add("Actual duration", "Tatsächliche Dauer", 15, 20, "duration", 536, 49);
    add("Duration", "Dauer", 12, 0, "duration");
    const char* crit[20][2] = {{"Strategic importance", "Strategische Bedeutung"},
                               {"Customer relevance", "Kundenrelevanz"},
                               {"Urgency", "Dringlichkeit"},
                               {"Optimization potential", "Optimierungspotenzial"},
                               {"Degree of standardization", "Standardisierungsgrad"},
                               {"Error rate", "Fehlerquote"},
                               {"Customer satisfaction", "Kundenzufriedenheit"},
                               {"Employee satisfaction", "Mitarbeiterzufriedenheit"},
                               {"Data quality", "Datenqualität"},
                               {"Documentation quality", "Dokumentationsqualität"},
                               {"Compliance relevance", "Compliance-Relevanz"},
                               {"Security requirement", "Schutzbedarf"},
                               {"Availability requirement", "Verfügbarkeitsbedarf"},
                               {"Integrity requirement", "Integritätsbedarf"},
                               {"Confidentiality requirement", "Vertraulichkeitsbedarf"},
                               {"Innovation level", "Innovationsgrad"},
                               {"Outsourcing suitability", "Auslagerungseignung"},
                               {"Cost pressure", "Kostendruck"},
                               {"Change frequency", "Änderungshäufigkeit"},
                               {"Knowledge intensity", "Wissensintensität"}};
    // Each criterion gives a value list and a text. The text's name is the criterion's with "
    // (justification)" behind it, and AttrTypeLinks cuts that suffix off to find the rating.
    for (auto& k : crit) {
      add(k[0], k[1], 3, 0, std::string("rating"));
      add(std::string(k[0]) + " (justification)", std::string(k[1]) + " (Begründung)", 4, 3000,
          std::string("rating-why"));
    }
    const char* per[8][2] = {{"Executions per day", "Durchführungen pro Tag"},
                             {"Executions per week", "Durchführungen pro Woche"},
                             {"Executions per month", "Durchführungen pro Monat"},
                             {"Executions per year", "Durchführungen pro Jahr"},
                             {"Cases per day", "Fälle pro Tag"},
                             {"Cases per year", "Fälle pro Jahr"},
                             {"Participants", "Teilnehmer"},
                             {"Number of employees", "Anzahl Mitarbeiter"}};
    for (auto& p : per) add(p[0], p[1], 5, 10, "count");
    for (int i = 1; i <= 8; ++i) {
      add("Title " + std::to_string(i), "Titel " + std::to_string(i), 1, 250, "title");
      add("Link " + std::to_string(i), "Verweis " + std::to_string(i), 13, 255, "link");
    }
    const char* sim[20][2] = {{"Probability of occurrence", "Eintrittswahrscheinlichkeit"},
                              {"Branch probability", "Verzweigungswahrscheinlichkeit"},
                              {"Number of instances", "Anzahl Instanzen"},
                              {"Start interval", "Startintervall"},
                              {"Queue length", "Warteschlangenlänge"},
                              {"Batch size", "Losgröße"},
                              {"Resource demand", "Ressourcenbedarf"},
                              {"Simulation start", "Simulationsbeginn"},
                              {"Simulation end", "Simulationsende"},
                              {"Warm-up period", "Einschwingphase"},
                              {"Random seed", "Zufallsstartwert"},
                              {"Distribution", "Verteilung"},
                              {"Distribution parameter 1", "Verteilungsparameter 1"},
                              {"Distribution parameter 2", "Verteilungsparameter 2"},
                              {"Priority of execution", "Ausführungspriorität"},
                              {"Interruptible", "Unterbrechbar"},
                              {"Shift model", "Schichtmodell"},
                              {"Availability (%)", "Verfügbarkeit (%)"},
                              {"Throughput", "Durchsatz"},
                              {"Utilization target", "Auslastungsziel"}};
    // The data type is chosen by position in the array: entry 15, "Interruptible", is boolean, 7
    // and 8 are date and time, the others are numbers. The arrays below work the same way, so
    // moving an entry means adjusting the indexes in its add() line.
    for (int i = 0; i < 20; ++i) add(sim[i][0], sim[i][1], i == 15 ? 2 : (i == 7 || i == 8 ? 11 : 7), 20, "simulation");
    const char* org[30][2] = {{"First name", "Vorname"}, {"Last name", "Nachname"}, {"Salutation", "Anrede"},
                              {"Academic title", "Akademischer Titel"}, {"Department", "Abteilung"},
                              {"Room", "Raum"}, {"Employee number", "Personalnummer"},
                              {"Cost rate per hour", "Kostensatz pro Stunde"},
                              {"Working hours per week", "Wochenarbeitszeit"},
                              {"Capacity (employees)", "Kapazität (Mitarbeiter)"},
                              {"Entry date", "Eintrittsdatum"}, {"Exit date", "Austrittsdatum"},
                              {"Employment type", "Beschäftigungsart"}, {"Login", "Anmeldename"},
                              {"Mobile number", "Mobilnummer"}, {"Superior", "Vorgesetzter"},
                              {"Substitute", "Stellvertreter"}, {"Organizational level", "Organisationsebene"},
                              {"Legal entity", "Rechtseinheit"}, {"Company code", "Buchungskreis"},
                              {"Country", "Land"}, {"City", "Ort"}, {"Postal code", "Postleitzahl"},
                              {"Street", "Straße"}, {"Building", "Gebäude"}, {"Floor", "Etage"},
                              {"Time zone", "Zeitzone"}, {"Working calendar", "Arbeitskalender"},
                              {"Head count (planned)", "Stellenzahl (Plan)"},
                              {"Head count (actual)", "Stellenzahl (Ist)"}};
    for (int i = 0; i < 30; ++i) add(org[i][0], org[i][1], (i == 10 || i == 11) ? 9 : (i == 8 || i == 7 || i >= 28) ? 7 : 1, 81, "organization");
    const char* it[30][2] = {{"Release", "Release"}, {"Manufacturer", "Hersteller"},
                             {"Licence model", "Lizenzmodell"}, {"Number of licences", "Anzahl Lizenzen"},
                             {"Go-live date", "Produktivsetzung"}, {"Decommissioning date", "Abschaltdatum"},
                             {"Hosting type", "Betriebsart"}, {"System availability (%)", "Systemverfügbarkeit (%)"},
                             {"Recovery time objective", "Wiederanlaufzeit"},
                             {"Interface technology", "Schnittstellentechnologie"},
                             {"Operating system", "Betriebssystem"}, {"Database system", "Datenbanksystem"},
                             {"Program language", "Implementierungssprache"}, {"Number of users", "Anzahl Benutzer"},
                             {"Life-cycle state", "Lebenszyklusstatus"}, {"Business owner", "Fachverantwortlicher"},
                             {"Technical owner", "Technischer Verantwortlicher"}, {"Support hours", "Supportzeiten"},
                             {"Service level agreement", "Service-Level-Vereinbarung"},
                             {"IP address", "IP-Adresse"}, {"Host name", "Hostname"},
                             {"Processor", "Prozessor"}, {"Main memory (MB)", "Hauptspeicher (MB)"},
                             {"Disk space (GB)", "Plattenplatz (GB)"}, {"Bandwidth (Mbit/s)", "Bandbreite (Mbit/s)"},
                             {"Transaction code", "Transaktionscode"}, {"Program name", "Programmname"},
                             {"Screen number", "Maskennummer"}, {"Menu path", "Menüpfad"},
                             {"Processing type", "Verarbeitungsart"}};
    // Entries 2, 6, 14 and 29 are value lists. FamilyValueList recognises the first three by their
    // English names and gives what remains the last list, so a renamed entry would fall through to
    // that one.
    for (int i = 0; i < 30; ++i) add(it[i][0], it[i][1], (i == 4 || i == 5) ? 9 : (i == 3 || i == 13 || (i >= 22 && i <= 24)) ? 5 : (i == 2 || i == 6 || i == 14 || i == 29) ? 3 : 1, 81, "it");
    const char* data[20][2] = {{"Data format", "Datenformat"}, {"Field length", "Feldlänge"},
                               {"Decimal places", "Nachkommastellen"}, {"Nullable", "Nullwerte erlaubt"},
                               {"Primary key", "Primärschlüssel"}, {"Default value", "Vorgabewert"},
                               {"Minimum cardinality", "Minimale Kardinalität"},
                               {"Maximum cardinality", "Maximale Kardinalität"},
                               {"Cardinality", "Kardinalität"}, {"Visibility", "Sichtbarkeit"},
                               {"Abstract", "Abstrakt"}, {"Stereotype", "Stereotyp"},
                               {"Physical name", "Physischer Name"}, {"Table space", "Tabellenbereich"},
                               {"Number of records", "Anzahl Datensätze"}, {"Growth per year", "Wachstum pro Jahr"},
                               {"Retention period", "Aufbewahrungsfrist"}, {"Personal data", "Personenbezogene Daten"},
                               {"Data owner", "Datenverantwortlicher"}, {"Unique", "Eindeutig"}};
    for (int i = 0; i < 20; ++i) add(data[i][0], data[i][1], (i == 3 || i == 4 || i == 10 || i == 17 || i == 19) ? 2 : (i == 1 || i == 2 || i == 14) ? 5 : (i == 8 || i == 9 || i == 0) ? 3 : (i == 16) ? 12 : 1, 81, "data");
    const char* risk[20][2] = {{"Risk probability", "Risikowahrscheinlichkeit"}, {"Risk impact", "Risikoauswirkung"},
                               {"Risk rating", "Risikobewertung"}, {"Risk owner", "Risikoverantwortlicher"},
                               {"Expected loss", "Erwarteter Schaden"}, {"Maximum loss", "Maximaler Schaden"},
                               {"Control type", "Kontrollart"}, {"Control frequency", "Kontrollhäufigkeit"},
                               {"Control objective", "Kontrollziel"}, {"Control owner", "Kontrollverantwortlicher"},
                               {"Key control", "Schlüsselkontrolle"}, {"Test procedure", "Testverfahren"},
                               {"Test result", "Testergebnis"}, {"Last test", "Letzter Test"},
                               {"Next test", "Nächster Test"}, {"Mitigation", "Gegenmaßnahme"},
                               {"Residual risk", "Restrisiko"}, {"Regulatory reference", "Regulatorischer Bezug"},
                               {"Audit trail", "Prüfpfad"}, {"Finding severity", "Schwere der Feststellung"}};
    for (int i = 0; i < 20; ++i) add(risk[i][0], risk[i][1], (i == 0 || i == 1 || i == 2 || i == 6 || i == 7 || i == 16 || i == 19) ? 3 : (i == 4 || i == 5) ? 7 : (i == 10) ? 2 : (i == 13 || i == 14) ? 9 : (i == 11 || i == 15) ? 4 : 1, 250, "risk");
    const char* goal[15][2] = {{"Target value", "Zielwert"}, {"Actual value", "Istwert"},
                               {"Threshold value", "Schwellenwert"}, {"Tolerance", "Toleranz"},
                               {"Measurement frequency", "Messhäufigkeit"}, {"Measurement method", "Messmethode"},
                               {"Trend", "Trend"}, {"Target date", "Zieltermin"}, {"Goal perspective", "Zielperspektive"},
                               {"Goal level", "Zielebene"}, {"Baseline value", "Ausgangswert"},
                               {"Formula", "Formel"}, {"Data source", "Datenquelle"}, {"Unit of measure", "Messeinheit"},
                               {"Reporting date", "Stichtag"}};
    for (int i = 0; i < 15; ++i) add(goal[i][0], goal[i][1], (i <= 3 || i == 10) ? 7 : (i == 4 || i == 6 || i == 8 || i == 9) ? 3 : (i == 7 || i == 14) ? 9 : 1, 250, "goal");
    const char* langs[10][2] = {{"English", "Englisch"}, {"German", "Deutsch"}, {"French", "Französisch"},
                                {"Spanish", "Spanisch"}, {"Italian", "Italienisch"}, {"Dutch", "Niederländisch"},
                                {"Portuguese", "Portugiesisch"}, {"Polish", "Polnisch"}, {"Swedish", "Schwedisch"},
                                {"Czech", "Tschechisch"}};
    for (auto& l : langs) {
      add(std::string("Name (") + l[0] + ")", std::string("Name (") + l[1] + ")", 1, 81, "lang-name");
      add(std::string("Description (") + l[0] + ")", std::string("Beschreibung (") + l[1] + ")", 4, 3000, "lang-desc");
      add(std::string("Remark (") + l[0] + ")", std::string("Bemerkung (") + l[1] + ")", 4, 3000, "lang-remark");
    }
    // Display properties of the model's items: internal, of no data type.
    const char* props[13][2] = {{"fill colour", "Füllfarbe"}, {"line colour", "Linienfarbe"},
                                {"line width", "Linienstärke"}, {"line style", "Linienart"},
                                {"font", "Schriftart"}, {"font size", "Schriftgröße"},
                                {"text colour", "Textfarbe"}, {"shadow", "Schatten"},
                                {"transparency", "Transparenz"}, {"z-order", "Zeichenreihenfolge"},
                                {"alignment", "Ausrichtung"}, {"visibility", "Sichtbarkeit"},
                                {"size lock", "Größensperre"}};
    const char* items[7][2] = {{"Object occurrence", "Objektausprägung"}, {"Connection occurrence", "Kantenausprägung"},
                               {"Attribute text", "Attributtext"}, {"Model background", "Modellhintergrund"},
                               {"Free-form text", "Freitext"}, {"OLE object", "OLE-Objekt"},
                               {"Lane", "Bahn"}};
    // Seven items with 13 properties each give 91 attributes, the number of data type 0 that the
    // check expects. The item's name up to the colon is what Prefixed searches for when they are
    // allocated.
    for (auto& i : items)
      for (auto& p : props)
        add(std::string(i[0]) + ": " + p[0], std::string(i[1]) + ": " + p[1], 0, 0, std::string("display:") + i[0]);
    // The rest are the user-defined attribute slots that a method offers.
    const char* ud[7][3] = {{"User-defined text", "Benutzerdefinierter Text", "1"},
                            {"User-defined number", "Benutzerdefinierte Zahl", "7"},
                            {"User-defined integer", "Benutzerdefinierte Ganzzahl", "5"},
                            {"User-defined flag", "Benutzerdefiniertes Kennzeichen", "2"},
                            {"User-defined date", "Benutzerdefiniertes Datum", "9"},
                            {"User-defined value list", "Benutzerdefinierte Werteliste", "3"},
                            {"User-defined multi-line text", "Benutzerdefinierter mehrzeiliger Text", "4"}};
    // Free numbers: 58 to 1018 without the fixed ones and 69 reserved numbers.
    std::vector<long> free;
    // Above 800, multiples of three are held back until 69 are reserved: 801 is skipped, 802 and
    // 803 are free, 804 is skipped. 897 is exempt, so the last one held back is 1008. Numbers
    // already in attrs are passed over first and do not count.
    int reserved = 0;
    for (long num = 58; num <= 1018; ++num) {
      if (attrs.count(num)) continue;
      if (reserved < 69 && num > 800 && num % 3 == 0 && num != 1000 && num != 979 && num != 897) {
        ++reserved;
        continue;
      }
      free.push_back(num);
    }
    const size_t needed = required::kAttrTypes - attrs.size();  // the attribute type table's rows
    size_t i = 0;
    // Each round offers one slot of each of the seven kinds, so no kind gets more than one slot
    // ahead of another. The inner test can end in the middle of a round, which makes fam exactly
    // as long as needed, provided it was not longer before.
    for (int slot = 1; fam.size() < needed; ++slot)
      for (auto& u : ud)
        if (fam.size() < needed)
          add(std::string(u[0]) + " " + std::to_string(slot), std::string(u[1]) + " " + std::to_string(slot),
              std::stol(u[2]), u[2][0] == '4' ? 3000 : 250, std::string("user:") + u[0]);
    for (; i < needed && i < free.size(); ++i) attrs[free[i]] = fam[i];
    // The creation time of an item kind's own attribute set.
    attrs[1000].en = "Identifier (internal)";
    // Number 1000 has been through the fill by now, so this replaces its name, type and family and
    // leaves its length and flags. The empty family keeps it from the steps that select attributes
    // by family; UntypedAllocs allocates it by number.
    attrs[1000].de = "Kennung (intern)";
    attrs[1000].dataType = 1;
    attrs[1000].family = "";
    Table& t = Add("AttrTypeTable", "AttrTypeRecord", {1});
    long id = 16;
    for (auto& [num, a] : attrs) {
      t.rows.push_back({num, id, a.maxLength, a.dataType, a.flag1, a.flag2, a.flag3, a.unitAttr, a.baseUnit});
      Str(id++, a.en, a.de);
    }
  }

  std::vector<long> valueNumbers;
  std::map<std::string, long> valueByName;
  // Vocabulary values come first and user-defined ones fill the table. Name ids count rows while
  // value numbers skip 170 and 250, so the 170th value has number 171 and id 965 + 169 = 1134.
  void Values() {
    std::vector<std::pair<std::string, std::string>> names;
    for (auto& f : Lines(kValues)) names.push_back({f[0], f[1]});
    for (int k = 1; names.size() < required::kAttrValues; ++k)  // the value table's rows
      names.push_back({"User-defined value " + std::to_string(k), "Benutzerdefinierter Wert " + std::to_string(k)});
    // Two value numbers were withdrawn; 1 to 331 otherwise.
    long num = 1;
    Table& t = Add("AttrValueTable", "AttrValueRecord", {1});
    long id = 965;
    for (auto& [en, de] : names) {
      if (num == 170 || num == 250) ++num;
      long factor = 0, base = 0;
      // Factor and base value: a base refers to itself with factor 1, and 51 has the factor 3600
      // on base 49. Values outside this map get 0 for both.
      static const std::map<long, std::pair<long, long>> units = {
          {25, {1, 25}}, {26, {1000, 25}}, {27, {1000000, 25}}, {43, {1, 43}}, {44, {24, 43}},
          {45, {720, 43}}, {46, {8640, 43}}, {49, {1, 49}}, {50, {60, 49}}, {51, {3600, 49}},
          {52, {86400, 49}}, {53, {2592000, 49}}, {54, {31536000, 49}}};
      if (auto u = units.find(num); u != units.end()) {
        factor = u->second.first;
        base = u->second.second;
      }
      t.rows.push_back({num, id, factor, base});
      valueNumbers.push_back(num);
      valueByName[en] = num;
      Str(id++, en, de);
      ++num;
    }
  }

  // The attribute tables after the types and values: one function each.
  void AttrTables() {
    AttrTypeValues();
    AttrGroupMembers();
    AttrRanges();
    AttrTypeLinks();
  }

  // Value lists of the enumerated attribute types.
  void AttrTypeValues() {
    Table& tv = Add("AttrTypeValueTable", "AttrTypeValueRecord");
    auto list = [&](long attr, const std::vector<long>& values) { ValueList(tv, attr, values); };
    auto values = [&](long attr, std::initializer_list<const char*> names) { NamedValues(tv, attr, names); };
    // These three rows take indexes 0 to 2, so the first value of attribute 6 is rows[3] with id
    // 4, the row that is changed a few lines below. A list inserted before it would put the change
    // on another row.
    list(4, {1, 2, 3});
    // Whether a process is a core process: the boolean words, then "not applicable".
    list(6, {kValueYes, kValueNo});
    values(6, {"Not applicable"});
    tv.rows[3][3] = 102;  // a core process carries its share of the whole
    tv.rows[3][4] = 100;
    const std::vector<long> scale = {11, 12, 13, 14, 42};
    list(19, {1, 2, 3});
    values(19, {"Archived"});
    list(25, {15, 16, 17, 18, 19});
    list(30, scale);
    list(31, scale);
    list(33, {28, 29, 30, 31, 32});
    list(35, {20, 21, 22});
    list(37, {33, 34, 35, 36, 37});
    list(38, scale);
    values(39, {"Core process", "Support process", "Management process"});
    list(40, {20, 21, 22, 23, 24});
    // Attribute 55 is filled by three calls so that "Archived", which is looked up by name, stands
    // between 3 and 8.
    list(55, {1, 2, 3});
    values(55, {"Archived"});
    list(55, {8, 9, 10});
    for (long u : {70L, 204L, 746L}) list(u, {25, 26, 27});
    for (long u : {71L, 581L}) list(u, {43, 44, 45, 46});
    for (long u : {73L, 536L}) list(u, {49, 50, 51, 52, 53, 54});
    // Every other enumerated attribute type gets the list its family suggests.
    size_t udIndex = 0;
    std::vector<long> udValues;
    // The values above 168 serve the user-defined lists and the fill at the end. There has to be
    // at least one, since both take an index modulo the size.
    for (long v : valueNumbers)
      if (v > 168) udValues.push_back(v);
    for (auto& [num, a] : attrs) {
      if (a.dataType != 3 || num <= 57 || a.family == "unit") continue;
      FamilyValueList(tv, num, a, scale, udValues, udIndex);
    }
    // The value-list table's rows: cut to them, or filled with user-defined values.
    tv.rows.resize(std::min<size_t>(tv.rows.size(), required::kAttrTypeValues));
    for (long v = 0; tv.rows.size() < required::kAttrTypeValues; ++v) list(55, {udValues[v % udValues.size()]});
  }

  // Appends one row per value to the value-list table.
  static void ValueList(Table& tv, long attr, const std::vector<long>& values) {
    // The id is the position counted from 1, taken before the push, so this table must only be
    // appended to while lists are built.
    for (long v : values) tv.rows.push_back({long(tv.rows.size() + 1), attr, v, 0, 0});
  }
  void NamedValues(Table& tv, long attr, std::initializer_list<const char*> names) {
    for (const char* n : names) {
      auto v = valueByName.find(n);
      if (v == valueByName.end()) throw std::runtime_error(std::string("no value ") + n);
      ValueList(tv, attr, {v->second});
    }
  }

  // The value list an enumerated attribute type of a family gets.
  void FamilyValueList(Table& tv, long num, const AttrDef& a, const std::vector<long>& scale,
                       const std::vector<long>& udValues, size_t& udIndex) {
    // The family selects the branch and, inside it, the English name selects the list. The last
    // else of a branch takes what no name test caught, for example "Risk rating" and "Residual
    // risk" in the risk family, so a changed name moves an attribute to another list without an
    // error.
    if (a.family == "rating") {
      ValueList(tv, num, scale);
    } else if (a.family == "risk") {
      if (a.en.find("probability") != std::string::npos)
        NamedValues(tv, num, {"Rare", "Unlikely", "Possible", "Likely", "Almost certain"});
      else if (a.en.find("Control type") != std::string::npos)
        NamedValues(tv, num, {"Preventive", "Detective", "Corrective"});
      else if (a.en.find("frequency") != std::string::npos) ValueList(tv, num, {28, 29, 30, 31, 32});
      else NamedValues(tv, num, {"Negligible", "Minor", "Moderate", "Major", "Critical"});
    } else if (a.family == "goal") {
      if (a.en == "Trend") NamedValues(tv, num, {"Increase", "Decrease", "Keep"});
      else if (a.en == "Goal perspective")
        NamedValues(tv, num,
                    {"Financial perspective", "Customer perspective", "Process perspective", "Learning perspective"});
      else if (a.en == "Goal level") NamedValues(tv, num, {"Strategic", "Tactical", "Operational"});
      else ValueList(tv, num, {28, 29, 30, 31, 32});
    } else if (a.family == "it") {
      if (a.en == "Licence model")
        NamedValues(tv, num, {"Licence per user", "Licence per server", "Subscription", "Open source"});
      else if (a.en == "Hosting type") NamedValues(tv, num, {"On premises", "Hosted", "Cloud service"});
      else if (a.en == "Life-cycle state") NamedValues(tv, num, {"Planned", "Productive", "Phasing out", "Retired"});
      else NamedValues(tv, num, {"Batch", "Online", "Real time"});
    } else if (a.family == "data") {
      if (a.en == "Data format")
        NamedValues(tv, num,
                    {"Character", "Integer number", "Decimal number", "Date value", "Boolean value", "Binary data"});
      else if (a.en == "Cardinality") NamedValues(tv, num, {"One", "Many", "Zero or one", "Zero or many", "One or many"});
      else NamedValues(tv, num, {"Public", "Protected", "Private", "Package visibility"});
    } else if (a.family == "organization") {
      ValueList(tv, num, {156, 157, 158, 159});
    } else if (a.family.rfind("user:", 0) == 0) {
      // Eleven values from a window that moves on by eleven with each slot and wraps at the end:
      // with udIndex 11 the slot takes the entries 11 to 21. udIndex belongs to the caller and is
      // passed by reference, so the window carries over between attributes.
      std::vector<long> vals;
      for (int k = 0; k < 11; ++k) vals.push_back(udValues[(udIndex + k) % udValues.size()]);
      udIndex += 11;
      ValueList(tv, num, vals);
    } else {
      ValueList(tv, num, {11, 12, 13});
    }
  }

  void AttrGroupMembers() {
    // Attribute groups: what many item types carry together. Planned and
    // actual times and the per-execution and per-year costs are allocated
    // one by one to the item types that plan and account them.
    Table& tg = Add("AttrGroupMemberTable", "AttrGroupMemberRow");
    auto member = [&](long group, long attr) {
      tg.rows.push_back({long(tg.rows.size() + 1), group, attr});
    };
    // Row 2 has to be attribute 55, so 1 and 55 go in first and the loop leaves 55 out. Group 1
    // holds the attributes 1 to 57, each once.
    member(1, 1);
    member(1, 55);
    for (long a = 2; a <= 57; ++a)
      if (a != 55) member(1, a);
    std::map<long, std::vector<long>> byGroup;
    for (auto& [num, a] : attrs) {
      const std::string& f = a.family;
      // Read in opposite senses: a planned or actual time stays out of group 2, while for costs
      // just the planned and actual ones enter group 4. ObjAllocs allocates what is left out
      // through Family with the same suffixes, so a change here needs one there, or the attribute
      // reaches no item.
      const bool planOrActual = EndsWith(a.en, " (planned)") || EndsWith(a.en, " (actual)");
      long g = 0;
      if ((f.rfind("time:", 0) == 0 && !planOrActual) || f == "duration") g = 2;  // times
      else if (f == "organization" || f == "worktime") g = 3;                      // organization
      else if (f.rfind("cost:", 0) == 0 && planOrActual) g = 4;                     // costs
      else if (f == "rating" || f == "evaluation") g = 6;                           // evaluation
      else if (f == "it" && !kMachineAttrs.count(a.en) && !kProgramAttrs.count(a.en)) g = 7;  // system data
      else if (f == "title" || f == "link") g = 8;                                  // documentation
      else if (f.rfind("qty:", 0) == 0) g = 9;                                      // quantities
      if (g) byGroup[g].push_back(num);
    }
    // Rows are ordered by group first, so the members are gathered in byGroup before they are
    // written. Within a group they follow the attribute number.
    for (long g : {2L, 3L, 4L, 6L, 7L, 8L, 9L})
      for (long a : byGroup[g]) member(g, a);
  }

  void AttrRanges() {
    Table& tr = Add("AttrRangeTable", "AttrRangeRecord");
    tr.rows.push_back({199, 0, 100, 0, 100});
  }

  void AttrTypeLinks() {
    // Links: a dependent attribute type points to the one it qualifies (an
    // end to its start, an actual value to its plan, a statistic to the
    // leading time, a translation to its original, a justification to its
    // rating, a link to its title).
    Table& tl = Add("AttrTypeLinkTable", "AttrTypeLinkRow");
    auto link = [&](long from, long to) { tl.rows.push_back({from, to}); };
    link(12, 2);
    link(13, 2);
    static const char* pairs[][2] = {
        {"Full name", "Name"}, {"Synonyms", "Name"}, {"Abbreviation", "Name"},
        {"Last change", "Creation time"}, {"Last user", "Author"}, {"Time stamp", "Last change"},
        {"Change history", "Last change"}, {"Valid until", "Valid from"}, {"Released by", "Release status"},
        {"Release date", "Release status"}, {"Review date", "Reviewed by"}, {"Reference number", "Identifier"},
        {"External identifier", "Identifier"}, {"Frequency period", "Frequency"},
        {"Number of executions", "Frequency"}, {"End date", "Start date"}, {"Planned end", "Planned start"},
        {"Actual start", "Planned start"}, {"Actual end", "Actual start"}, {"Fax number", "Telephone number"},
        {"Mobile number", "Telephone number"}, {"First name", "Name"}, {"Last name", "Name"},
        {"Exit date", "Entry date"}, {"Head count (actual)", "Head count (planned)"},
        {"Decommissioning date", "Go-live date"}, {"Physical name", "Name"},
        {"Maximum cardinality", "Minimum cardinality"}, {"Residual risk", "Risk rating"},
        {"Expected loss", "Risk rating"}, {"Control frequency", "Frequency"},
        {"Actual value", "Target value"}, {"Threshold value", "Target value"}, {"Baseline value", "Target value"},
        {"Tolerance", "Target value"}, {"Measurement frequency", "Frequency"},
        {"Executions per day", "Frequency"}, {"Executions per week", "Frequency"},
        {"Executions per month", "Frequency"}, {"Executions per year", "Frequency"},
        {"Cases per day", "Frequency"}, {"Cases per year", "Frequency"},
        {"Distribution parameter 1", "Distribution"}, {"Distribution parameter 2", "Distribution"},
        {"Simulation end", "Simulation start"}, {"Warm-up period", "Simulation start"},
        {"Utilization target", "Utilization (%)"}, {"Actual duration", "Planned duration"}};
    // Both names need the exact English text, so renaming an attribute without its pairs here
    // stops the build in AttrNamed.
    for (auto& p : pairs) link(AttrNamed(p[0]), AttrNamed(p[1]));
    for (auto& [num, a] : attrs) {
      const std::string& f = a.family;
      const std::string& en = a.en;
      // Cuts as many characters as the suffix has without testing that the name ends with it. For
      // quantities EndsWith is asked first, and the rating-why names are built with the suffix in
      // Attributes.
      auto stem = [&](const std::string& suffix) { return en.substr(0, en.size() - suffix.size()); };
      // At most one link per attribute, by the first test that fits. substr(5) removes "time:" or
      // "cost:", so "Waiting time (maximum)" points to "Waiting time (average)". The leading
      // attribute of a family is excluded so that it does not point to itself. "Link 3" points to
      // "Title" + " 3".
      if (f == "lang-name") link(num, 1);
      else if (f == "lang-desc") link(num, 2);
      else if (f == "lang-remark") link(num, 13);
      else if (f.rfind("time:", 0) == 0 && !EndsWith(a.en, " (average)"))
        link(num, AttrNamed(f.substr(5) + " (average)"));
      else if (f.rfind("cost:", 0) == 0 && !EndsWith(a.en, " (planned)"))
        link(num, AttrNamed(f.substr(5) + " (planned)"));
      else if (f.rfind("qty:", 0) == 0 && EndsWith(a.en, " (actual)"))
        link(num, AttrNamed(stem(" (actual)") + " (planned)"));
      else if (f == "rating-why") link(num, AttrNamed(stem(" (justification)")));
      else if (f == "link") link(num, AttrNamed("Title" + a.en.substr(4)));
    }
    // The user-defined slots of one kind point to the first slot of that
    // kind, as far as the table reaches.
    std::map<std::string, long> firstSlot;
    for (auto& [num, a] : attrs) {
      if (a.family.rfind("user:", 0) != 0) continue;
      // emplace reports whether this is the first slot of its family. That one becomes the target
      // and gets no link; the walk is in number order, so it has the lowest number.
      auto [it, fresh] = firstSlot.emplace(a.family, num);
      // These links are the only ones that look at the table size, so the links made above have to
      // fit on their own.
      if (!fresh && tl.rows.size() < required::kAttrTypeLinks) link(num, it->second);  // the link table's rows
    }
  }

  // Should two attributes share the English name, the lower number is returned. Throwing instead
  // of returning 0 keeps a misspelt name from becoming a row that points nowhere.
  long AttrNamed(const std::string& en) const {
    for (auto& [num, a] : attrs)
      if (a.en == en) return num;
    throw std::runtime_error("no attribute type " + en);
  }

  static bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
  }
  // Attribute types of machines and of programs, outside the system-data group.
  const std::set<std::string> kMachineAttrs = {"Host name", "Processor", "Main memory (MB)", "Disk space (GB)",
                                               "Bandwidth (Mbit/s)"};
  const std::set<std::string> kProgramAttrs = {"Transaction code", "Program name", "Screen number", "Menu path",
                                               "Processing type"};

  // A model type takes two name ids, the name and the short name behind it, so the model at index
  // i has 2004 + 2 * i. A blank entry in the group field would make stol throw; a model type
  // without a group is written as 0.
  void Models() {
    for (auto& f : Lines(kModels)) {
      ModelDef m;
      m.number = std::stol(f[0]);
      for (auto& g : Split(f[1], ',')) m.groups.push_back(std::stol(g));
      for (auto& cat : Split(f[2], ',')) m.cats.insert(cat);
      m.en = f[3];
      m.de = f[4];
      m.shortEn = f[5];
      m.shortDe = f[6];
      models.push_back(m);
    }
    Table& t = Add("ModelTypeTable", "ModelTypeRecord", {1, 2});
    long id = 2004;
    for (const ModelDef& m : models) {
      t.rows.push_back({m.number, id, id + 1});
      Str(id, m.en, m.de);
      Str(id + 1, m.shortEn, m.shortDe);
      id += 2;
    }
    Table& tg = Add("ModelTypeGroupTable", "ModelTypeGroupRow");
    // done keeps a model type that led its group from being written again among the other main
    // rows. A group that no model type names as its main one gets no leading row.
    std::set<long> done;
    // The first row of each main group leads, then the other main rows, then
    // the listing groups 14 and above.
    for (long g = 1; g <= 13; ++g)
      for (const ModelDef& m : models)
        if (m.groups[0] == g) {
          tg.rows.push_back({g, 10005, m.number});
          done.insert(m.number);
          break;
        }
    for (const ModelDef& m : models)
      if (m.groups[0] != 0 && !done.count(m.number)) tg.rows.push_back({m.groups[0], 10005, m.number});
    for (const ModelDef& m : models)
      for (size_t i = 1; i < m.groups.size(); ++i) tg.rows.push_back({m.groups[i], 10005, m.number});
    // Every model type with a process category is also listed under the
    // process-views group.
    for (const ModelDef& m : models)
      if (tg.rows.size() < required::kModelTypeGroups && m.groups[0] != 0 && m.groups[0] < kFirstUnlistedGroup && m.cats.count("FUN") &&
          std::find(m.groups.begin(), m.groups.end(), 22) == m.groups.end() && m.groups[0] != 1)
        tg.rows.push_back({14 + (m.groups[0] % 9), 10005, m.number});
  }

  // specs first lists verb and source object type without a number, then the permitted numbers are
  // laid over it in order. The types 3, 10 and 78 are built by hand and take no entry from specs.
  void CxnTypes() {
    verbs = Lines(kVerbs);
    // A connection type is a verb from one source object type to the object
    // types of the target category; the first rounds take each verb's first
    // source object types.
    std::vector<CxnDef> specs;
    std::vector<size_t> next(verbs.size(), 0);
    const std::vector<std::pair<long, long>> pinned = {{0, 43}, {1, 43}, {2, 11}};
    // The connection type table's rows, and three verbs more that give way to fixed numbers.
    for (size_t round = 0; specs.size() < required::kCxnTypes + 3; ++round) {
      bool any = false;
      // A round takes one source object type per verb: round 0 the first of the verb's category,
      // round 1 the second. Verbs of small categories drop out when their list is used up, and the
      // outer loop ends when no verb had one left.
      for (size_t v = 0; v < verbs.size() && specs.size() < required::kCxnTypes + 3; ++v) {
        const auto& src = objsByCat[verbs[v][0]];
        if (round >= src.size()) continue;
        any = true;
        long so = src[round];
        // These pairs are the hand-made types 3, 10 and 78; leaving them in would give the same
        // connection a second number.
        if ((v == 0 && so == 43) || (v == 1 && so == 43) || (v == 2 && so == 11)) continue;
        specs.push_back({0, long(v), so, verbs[v][0], verbs[v][1]});
      }
      if (!any) break;
    }
    // One entry for each number that is not made by hand: of 427 numbers 35 + 44 are held back,
    // which leaves 348, and three of those are built below.
    specs.resize(345);
    // Numbers 1 to 427; 3, 10 and 78 are the three central types.
    std::set<long> fixedNums = {3, 10, 78, 103, 104, 105, 106, 107, 135, 186, 189, 194, 198, 202,
                                204, 236, 250, 265, 296, 297, 304, 416};
    // The fixed numbers are tested first and so cannot be held back; the rows of CxnAuxTable refer
    // to them. Below 103, numbers such as 5, 6, 8 and 9 are skipped until 35 are gone; above 103,
    // multiples of seven such as 112 until 44 are.
    std::vector<long> nums;
    int lowGaps = 0, highGaps = 0;
    for (long n = 1; n <= 427; ++n) {
      if (!fixedNums.count(n)) {
        if (n < 103 && lowGaps < 35 && n % 3 != 1 && n > 4) {
          ++lowGaps;
          continue;
        }
        if (n > 103 && highGaps < 44 && n % 7 == 0) {
          ++highGaps;
          continue;
        }
      }
      nums.push_back(n);
    }
    size_t si = 0;
    for (long n : nums) {
      if (n == 3) cxns.push_back({3, 0, 43, "ORG", "ORG"});
      else if (n == 10) cxns.push_back({10, 1, 43, "ORG", "FUN"});
      else if (n == 78) cxns.push_back({78, 2, 11, "IT", "IT"});
      else {
        CxnDef d = specs[si++];
        d.number = n;
        cxns.push_back(d);
      }
    }
    Table& t = Add("CxnTypeTable", "CxnTypeRecord", {1, 2});
    long id = 1294;
    int zeros = 0;
    for (const CxnDef& d : cxns) {
      const auto& v = verbs[d.verb];
      // Connections that only group or describe need no direction on the canvas.
      long flag = -1;
      // The first 40 matches in number order get flag 0; later connections with the same verbs
      // keep -1, and the check counts on exactly 40. Type 103 is named by number and matches
      // whatever its verb is.
      if (zeros < 40 && (d.number == 103 || v[2] == "has" || v[2] == "is connected to" ||
                         v[2] == "is variant of" || v[2] == "links" || v[2] == "consists of" ||
                         v[2] == "belongs to" || v[2] == "refers to" || v[2] == "is type of" ||
                         v[2] == "is of type" || v[2] == "is assigned to" || v[2] == "is documented in")) {
        flag = 0;
        ++zeros;
      }
      t.rows.push_back({d.number, id, id + 1, flag});
      Str(id, v[2], v[4]);
      Str(id + 1, v[3], v[5]);
      id += 2;
    }
  }

  // Cells 4 and 5 are numbers of end symbols, or 0 for an end without a mark, and each number has
  // to be one of kEndSymbols. StyleFor and CxnRules choose styles by the number in the first cell,
  // so those must stay.
  void LineStyles() {
    Table& t = Add("LineStyleTable", "LineStyleRecord");
    const long rows[20][6] = {{1, 0, 1, 0, 0, 61}, {2, 0, 1, 0, 0, 0}, {3, 0, 1, 0, 154, 0},
                              {4, 0, 1, 2, 0, 61}, {5, 0, 1, 0, 0, 0}, {6, 0, 1, 0, 61, 81},
                              {7, 0, 0, 0, 61, 0}, {8, 0, 1, 0, 81, 81}, {9, 0, 0, 2, 0, 0},
                              {10, 0, 0, 2, 0, 61}, {11, 0, 1, 0, 0, 61}, {12, 0, 0, 0, 0, 80},
                              {13, 0, 0, 4, 0, 0}, {14, 0, 1, 0, 0, 61}, {15, 0, 1, 0, 61, 61},
                              {16, 16711680, 5, 0, 0, 0}, {17, 0, 5, 0, 0, 61}, {18, 0, 1, 2, 0, 0},
                              {19, 255, 1, 2, 0, 0}, {20, 0, 1, 0, 400, 0}};
    for (auto& r : rows) t.rows.push_back(Row(r, r + 6));
  }

  std::vector<Row> rules;       // (id, cxn, os, ot)
  std::vector<Row> styleRows;   // (id, rule, ss, ts, style)
  // Rules are made in three stages: candidates from connection type and target category, five
  // rules pinned to fixed ids, and the rest dealt over the remaining ids in candidate order. Style
  // rows, groups and model rules are derived from them, so a shift among the candidates carries
  // through.
  void CxnRules() {
    // Candidate rules: each connection type joins its source object type with
    // the object types of its target category.
    std::vector<Row> cand;
    std::set<std::tuple<long, long, long>> seen;
    // k is the outer loop, so the first targets of the connection types come before the second
    // ones. When the ids run out, that costs late targets and not whole connection types.
    for (size_t k = 0; k < 8; ++k)
      for (const CxnDef& d : cxns) {
        const auto& dst = objsByCat[d.dstCat];
        if (k >= dst.size()) continue;
        long ot = dst[k];
        // Puts the targets 22 and 19 in front for the types 10 and 78, whatever the category's
        // first object type is, so that the pinned rules below are among the candidates. seen then
        // drops 22 or 19 when the category reaches it in its own order.
        if (d.number == 10) ot = k == 0 ? 22 : dst[k];
        if (d.number == 78 && k == 0) ot = 19;
        if (!seen.insert({d.number, d.srcObj, ot}).second) continue;
        cand.push_back({0, d.number, d.srcObj, ot});
      }
    // Removes the rule from the candidates, so it is not dealt out again under another id. If it
    // is not there, the rule is made from the arguments, so this call succeeds either way;
    // takeWhere throws instead.
    auto take = [&](long cxn, long os, long ot) {
      for (size_t i = 0; i < cand.size(); ++i)
        if (cand[i][1] == cxn && cand[i][2] == os && cand[i][3] == ot) {
          Row r = cand[i];
          cand.erase(cand.begin() + long(i));
          return r;
        }
      return Row{0, cxn, os, ot};
    };
    auto takeWhere = [&](auto pred) {
      for (size_t i = 0; i < cand.size(); ++i)
        if (pred(cand[i])) {
          Row r = cand[i];
          cand.erase(cand.begin() + long(i));
          return r;
        }
      throw std::runtime_error("no candidate rule");
    };
    std::map<long, Row> pinned;
    // The exact rules go first. The rule from 11 to 19 also satisfies the condition for id 536,
    // which could otherwise take it and leave 541 with a second copy.
    pinned[1] = take(3, 43, 43);
    pinned[26] = take(10, 43, 22);
    pinned[541] = take(78, 11, 19);
    pinned[536] = takeWhere([](const Row& r) { return r[2] == 11 && r[3] != 11; });
    pinned[695] = takeWhere([](const Row& r) { return r[2] == 11 && r[3] == 11; });
    std::set<long> gapIds;
    // 53 ids from 1100 in steps of 19, the last being 1100 + 52 * 19 = 2088. None of them is a
    // pinned id.
    for (long n = 1100; gapIds.size() < 53; n += 19) gapIds.insert(n);
    size_t ci = 0;
    // 2097 ids less 53 gaps give 2044 rules, five of them pinned. at() throws if the candidates
    // run out, so a vocabulary that is too short is noticed here.
    for (long id = 1; id <= 2097; ++id) {
      if (gapIds.count(id)) continue;
      Row r = pinned.count(id) ? pinned[id] : cand.at(ci++);
      r[0] = id;
      rules.push_back(r);
    }
    Table& t = Add("CxnRuleTable", "CxnRuleRecord");
    t.rows = rules;

    // One style row per rule, with the rule's id; a few narrow a rule to
    // particular symbols.
    int srcOnly = 0, dstOnly = 0, both = 0;
    for (const Row& r : rules) {
      long id = r[0];
      if (id == 2097) continue;  // the last rule is drawn only through groups
      const CxnDef& d = CxnOf(r[1]);
      long style = StyleFor(d);
      long ss = 0, ts = 0;
      // Rules above 700 are picked by remainder, in this order of tests. Id 713 is 31 * 23, so its
      // target is narrowed to the second symbol of the target object type. If that type has a
      // single symbol, the size test fails and the next condition is tried.
      if (id == 536) { ss = 7; srcOnly++; }
      else if (id == 541) { ts = 8; dstOnly++; }
      else if (id == 695) { ss = 7; ts = 6; both++; }
      else if (id > 700 && id % 23 == 0 && dstOnly < 37 && symbolsOfObj[r[3]].size() > 1) {
        ts = symbolsOfObj[r[3]][1];
        dstOnly++;
      } else if (id > 700 && id % 43 == 1 && srcOnly < 10 && symbolsOfObj[r[2]].size() > 1) {
        ss = symbolsOfObj[r[2]][1];
        srcOnly++;
      } else if (id > 700 && id % 97 == 3 && both < 5 && symbolsOfObj[r[2]].size() > 1 &&
                 symbolsOfObj[r[3]].size() > 1) {
        ss = symbolsOfObj[r[2]][1];
        ts = symbolsOfObj[r[3]][1];
        both++;
      }
      if (ss || ts) style = 2;
      // Style row 1982 belongs to rule 695 with symbol 7 at both ends, so the row of rule 1982
      // uses 2098 instead. Otherwise the style row id equals the rule id, which is why code that
      // needs the rule must read cell 1.
      long sid = id == 1982 ? 2098 : id;
      styleRows.push_back({sid, id, ss, ts, style});
      if (id == 1982) styleRows.push_back({1982, 695, 7, 7, 2});
    }
    // 2098 was pushed before 1982, and the steps below walk the rows in id order.
    std::sort(styleRows.begin(), styleRows.end(), [](const Row& a, const Row& b) { return a[0] < b[0]; });
    Table& ts = Add("CxnRuleStyleTable", "CxnRuleStyleRecord");
    ts.rows = styleRows;

    // Connection rule groups: sets of style rows that several model types share.
    Table& tg = Add("CxnRuleGroupTable", "CxnRuleGroupRow");
    // The first condition that holds decides. DATA, ORG and IT need both ends in the category,
    // RISK and GOAL just one, and RISK goes first, so a connection between a risk and a goal falls
    // into group 4. The result 0 means no group.
    auto groupOf = [&](const Row& s) -> long {
      const Row& r = RuleById(s[1]);
      const std::string& a = catOfObj[r[2]];
      const std::string& b = catOfObj[r[3]];
      if (a == "DATA" && b == "DATA") return 1;
      if (a == "ORG" && b == "ORG") return 2;
      if (a == "IT" && b == "IT") return 3;
      if (a == "RISK" || b == "RISK") return 4;
      if (a == "GOAL" || b == "GOAL") return 6;
      return 0;
    };
    std::vector<Row> gr;
    for (const Row& s : styleRows)
      if (long g = groupOf(s); g && s[0] >= 101) gr.push_back({0, g, s[0]});
    // Has to be stable, so that the members of a group stay in style-row order and the limit of 62
    // keeps the lowest ids.
    std::stable_sort(gr.begin(), gr.end(), [](const Row& a, const Row& b) { return a[1] < b[1]; });
    std::map<long, int> perGroup;
    for (Row& r : gr) {
      if (tg.rows.size() >= required::kCxnRuleGroups) break;  // the rule group table's rows
      if (++perGroup[r[1]] > 62) continue;
      r[0] = long(tg.rows.size() + 1);
      tg.rows.push_back(r);
    }
    // The data-model group opens with two style rows that every data model needs.
    tg.rows[0][2] = 101;
    // These two replace rows chosen above, so the table needs at least two. groupMembers is built
    // afterwards and therefore sees 101 and 105.
    tg.rows[1][2] = 105;
    groupMembers.clear();
    for (const Row& r : tg.rows) groupMembers[r[1]].push_back(r[2]);

    ModelRules();
  }
  std::map<long, std::vector<long>> groupMembers;

  const CxnDef& CxnOf(long number) const {
    for (const CxnDef& d : cxns)
      if (d.number == number) return d;
    throw std::runtime_error("no connection type");
  }
  const Row& RuleById(long id) const {
    // The index is rebuilt when the number of rules has changed. A rule replaced in place by one
    // with another id would not be noticed, so rules may be appended but not renumbered once this
    // has been called.
    if (ruleIndex.size() != rules.size()) {  // rules only grow
      ruleIndex.clear();
      for (size_t i = 0; i < rules.size(); ++i) ruleIndex.emplace(rules[i][0], i);
    }
    auto r = ruleIndex.find(id);
    if (r == ruleIndex.end()) throw std::runtime_error("no rule");
    return rules[r->second];
  }
  mutable std::map<long, size_t> ruleIndex;
  // The first match wins, so the order is part of the rule: a DATA to DATA connection with the
  // verb "reads" gets 4 and not 5. RISK counts at either end, GOAL at the source alone. The caller
  // replaces the result with 2 for a style row that names a symbol.
  long StyleFor(const CxnDef& d) const {
    const std::string& v = verbs[d.verb][2];
    if (d.srcCat == "ORG" && d.dstCat == "ORG") return 1;
    if (d.srcCat == "EVT" || d.dstCat == "EVT" || d.srcCat == "RULE" || d.dstCat == "RULE") return 1;
    if (v == "reads") return 4;
    if (v.find("creates") != std::string::npos || v == "has output") return 11;
    if (d.srcCat == "DATA" && d.dstCat == "DATA") return 5;
    if (d.srcCat == "RISK" || d.dstCat == "RISK") return 19;
    if (d.srcCat == "GOAL") return 10;
    if (d.srcCat == "IT" && d.dstCat == "IT") return 8;
    return 14;
  }

  // at() throws for a number that is no object type, and 0 is none, so callers test objType before
  // asking about a symbol.
  bool ModelAdmits(const ModelDef& m, long objType) const {
    return m.cats.count(catOfObj.at(objType)) != 0;
  }

  std::map<long, std::vector<long>> modelStyleSet;  // admitted style rows per model type
  // Chooses the connection rules of the model types and fits them to the table size, then derives
  // the occurrence rules and their map. The ids given while choosing are provisional; the final
  // ones follow the sort by model type.
  void ModelRules() {
    Table& t = Add("ModelCxnRuleTable", "ModelCxnRuleRecord");
    std::vector<Row> rows;
    // A model type admits the style rows whose object types it holds; the
    // big process models get more, the narrow ones fewer.
    const size_t total = required::kModelCxnRules;  // the model rule table's rows
    std::map<long, std::vector<long>> cand;
    for (const ModelDef& m : models)
      for (const Row& s : styleRows) {
        const Row& r = RuleById(s[1]);
        if (ModelAdmits(m, r[2]) && ModelAdmits(m, r[3])) cand[m.number].push_back(s[0]);
      }
    // The connections between the central object types come first.
    const std::set<long> core = {18, 22, 51, 52, 43, 3, 1, 11, 19, 23, 24, 25, 8, 9, 13, 53, 60, 66, 97, 98};
    // A lower number is better. Each end outside core adds 1 and a verb from index 12 on adds 2,
    // so an early verb between two core types has 0 and a late one between two others has 4.
    std::map<long, long> priority;
    for (const Row& st : styleRows) {
      const Row& r = RuleById(st[1]);
      // The flow verbs (superior, carries out, activates, creates, rules,
      // predecessors) before the others.
      priority.emplace(st[0], (core.count(r[2]) ? 0 : 1) + (core.count(r[3]) ? 0 : 1) + (CxnOf(r[1]).verb < 12 ? 0 : 2));
    }
    auto pri = [&](long s) {
      auto p = priority.find(s);
      return p == priority.end() ? 2 : p->second;
    };
    // Stable, so that style rows of equal priority stay in their own order.
    for (auto& [m, v] : cand)
      std::stable_sort(v.begin(), v.end(), [&](long a, long b) { return pri(a) < pri(b); });
    size_t cap = 400;
    // The number of rows if each model type keeps at most c. The loop below lowers cap from 400
    // until this leaves 40 rows for the group entries and the larger share of model type 1, or
    // until cap is 1.
    auto count = [&](size_t c) {
      size_t n = 0;
      for (auto& [m, v] : cand) n += std::min(v.size(), c);
      return n;
    };
    while (cap > 1 && count(cap) > total - 40) --cap;
    long id = 0;
    for (const ModelDef& m : models) {
      auto& v = cand[m.number];
      // Model type 1 opens with the rule of its most frequent connection.
      std::vector<long> chosen;
      // 1724 goes first and is left out of the loop below, so it leads the rows of model type 1
      // and does not come twice.
      if (m.number == 1) chosen.push_back(1724);
      for (long s : v)
        if (chosen.size() < (m.number == 1 ? std::max<size_t>(cap, 150) : cap) && s != 1724) chosen.push_back(s);
      for (size_t k = 0; k < chosen.size(); ++k) {
        long state = 0;
        // k counts from 0, so with model type 1 leading the table k 65 is row 66 and k 68 is row
        // 69. The style rows that stood there are replaced, and with states -1 and 1 the new ones
        // stay out of modelStyleSet.
        if (m.number == 1 && k == 65) { chosen[k] = 55; state = -1; }
        if (m.number == 1 && k == 68) { chosen[k] = 852; state = 1; }
        rows.push_back({++id, m.number, kEntryOne, chosen[k], state, 7});
      }
      // Data models take the data group, organisation models the organisation
      // group, and so on for the model types of at most two categories; risk
      // models take the risk group whatever else they hold.
      const bool narrow = m.cats.size() <= 2;
      long grp = 0;
      if (narrow && m.cats.count("DATA")) grp = 1;
      else if (narrow && m.cats.count("ORG")) grp = 2;
      else if (narrow && m.cats.count("IT")) grp = 3;
      else if (m.cats.count("RISK")) grp = 4;
      else if (narrow && m.cats.count("GOAL")) grp = 6;
      if (grp) rows.push_back({++id, m.number, kEntryGroup, grp, 0, 7});
    }
    // Fill to size with rows that the model types keep listed but inactive.
    for (const ModelDef& m : models) {
      // There is no limit per model type here, so the first model types in the list take the free
      // rows. `there` prevents a second row for a style row that the model type already lists, and
      // state -1 keeps the new ones out of modelStyleSet.
      for (long s : cand[m.number]) {
        if (rows.size() >= total - 1) break;
        bool there = false;
        for (const Row& r : rows)
          if (r[1] == m.number && r[3] == s && r[2] == 1) { there = true; break; }
        if (!there) rows.push_back({0, m.number, kEntryOne, s, -1, 7});
      }
    }
    // The fill rows were appended at the end and have to move to their model type. Being stable,
    // the sort leaves the chosen rows of a model type in front, then its group entry, then the
    // fill.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
      return ModelPos(a[1]) < ModelPos(b[1]);
    });
    // Ids follow table order; one id was withdrawn.
    long next = 1;
    for (Row& r : rows) {
      // The row in position 3000 gets id 3001, so position and id differ by one from there on.
      if (next == 3000) ++next;
      r[0] = next++;
    }
    while (rows.size() < total) rows.push_back({next++, 106, kEntryOne, 1, -1, 7});
    rows.resize(total);
    // Model type 13 shares the data-model group at row 323.
    for (Row& r : rows)
      if (r[0] == 323) r = {323, 13, 2, 1, 0, 7};
    t.rows = rows;
    // A single style row counts when its state is 0; a group entry brings in its members whatever
    // its state. Single rows with -1 or 1 therefore stay listed in the table without entering the
    // set.
    for (const Row& r : rows) {
      if (r[2] == 1 && r[4] == 0) modelStyleSet[r[1]].push_back(r[3]);
      if (r[2] == 2)
        for (long s : groupMembers[r[3]]) modelStyleSet[r[1]].push_back(s);
    }
    // A style row can come singly and through a group. Sorting brings the copies together, which
    // unique needs to drop them.
    for (auto& [m, v] : modelStyleSet) {
      std::sort(v.begin(), v.end());
      v.erase(std::unique(v.begin(), v.end()), v.end());
    }

    // Occurrence rules: one per style row, a second for style rows drawn
    // with a placed connection name.
    Table& to = Add("CxnOccRuleTable", "CxnOccRuleRecord");
    // A style row with an even id gets two rules: style row 1 has rule 1, style row 2 rules 2 and
    // 3, style row 3 rule 4. The last id is one below the table's row count, since the doubled
    // 3159 supplies the remaining row.
    long oid = 1;
    for (const Row& s : styleRows) {
      if (oid > long(required::kCxnOccRules) - 1) break;  // ids to 3208; 3159 comes twice
      to.rows.push_back({oid++, s[0], 0, 1, 0});
      if (oid <= long(required::kCxnOccRules) - 1 && s[0] % 2 == 0) to.rows.push_back({oid++, s[0], 9, 0, 0});
    }
    for (size_t k = 0; oid <= long(required::kCxnOccRules) - 1; ++k) to.rows.push_back({oid++, styleRows[k % styleRows.size()][0], 1, 2, 0});
    // These two replace whole rows, including the style row they belong to, so they must come
    // before occOfStyle is built.
    for (Row& r : to.rows) {
      if (r[0] == 117) r = {117, 75, 9, 0, 0};
      if (r[0] == 2583) r = {2583, 1510, 0, 3, 3520};
    }
    // Rule 3159 was entered twice; the first entry counts.
    for (size_t i = 0; i < to.rows.size(); ++i)
      if (to.rows[i][0] == 3159) {
        // A copy, because inserting can move the row that to.rows[i] refers to.
        Row dup = to.rows[i];
        dup[2] = 0;
        to.rows.insert(to.rows.begin() + long(i) + 1, dup);
        // Without the break the loop would meet the copy next and go on inserting.
        break;
      }
    std::map<long, std::vector<long>> occOfStyle;
    for (const Row& r : to.rows) occOfStyle[r[1]].push_back(r[0]);

    Table& tm = Add("ModelCxnOccRuleMap", "ModelCxnOccRuleRow");
    // These three open the map in this order; the loop below leaves them out for model type 1, so
    // they are not repeated.
    tm.rows.push_back({1, 2937});
    tm.rows.push_back({1, 6});
    tm.rows.push_back({1, 951});
    for (const ModelDef& m : models)
      for (long s : modelStyleSet[m.number])
        for (long o : occOfStyle[s])
          if (tm.rows.size() < required::kModelCxnOccRules && !(m.number == 1 && (o == 2937 || o == 6 || o == 951)))
            tm.rows.push_back({m.number, o});
    // The model occurrence-rule map's rows.
    for (size_t k = 0; tm.rows.size() < required::kModelCxnOccRules; ++k) tm.rows.push_back({100, to.rows[k][0]});

    Table& ta = Add("CxnAuxTable", "CxnAuxRecord");
    // Each row starts with a connection type and an attribute type. fixedNums in CxnTypes keeps
    // these connection types from being skipped, and CxnAllocs later allocates each attribute
    // named here to its connection type, so both numbers have to exist.
    const long aux[35][5] = {{198, 1, 1, 0, 0}, {265, 143, 1, 0, 0}, {296, 25, 1, 0, 0}, {296, 1, 1, 0, 0},
                             {297, 1, 1, 0, 0}, {304, 1, 1, 0, 0}, {103, 26, 1, 1, 0}, {104, 1, 1, 1, 0},
                             {135, 1, 1, 1, 0}, {135, 279, 1, 1, 0}, {194, 1, 1, 1, 0}, {202, 1, 1, 1, 0},
                             {236, 1, 1, 1, 0}, {250, 1, 1, 1, 0}, {296, 389, 1, 2, 5}, {105, 41, 2, 1, 2},
                             {105, 40, 2, 1, 2}, {106, 41, 2, 1, 2}, {106, 40, 2, 1, 2}, {107, 41, 2, 1, 2},
                             {107, 40, 2, 1, 2}, {189, 141, 2, 1, 2}, {194, 149, 2, 1, 2}, {194, 279, 3, 1, 0},
                             {189, 142, 3, 1, 1}, {204, 156, 4, 0, 0}, {194, 151, 4, 1, 3}, {186, 143, 6, 1, 0},
                             {105, 42, 8, 1, 2}, {106, 42, 8, 1, 2}, {107, 42, 8, 1, 2}, {186, 141, 8, 1, 2},
                             {194, 150, 8, 1, 2}, {135, 28, 9, 1, 0}, {416, 979, 2, 1, 2}};
    for (auto& r : aux) ta.rows.push_back(Row(r, r + 5));
  }

  size_t ModelPos(long number) const {
    for (size_t i = 0; i < models.size(); ++i)
      if (models[i].number == number) return i;
    return models.size();
  }

  void SymbolTables() {
    // Named groups.
    Table& tn = Add("NamedGroupTable", "NamedGroupRecord", {1});
    const char* ng[25][2] = {{"Process", "Prozess"}, {"Organization", "Organisation"}, {"Data", "Daten"},
                             {"Function", "Funktion"}, {"Output", "Leistung"}, {"Control", "Steuerung"},
                             {"IT", "IT"}, {"Objectives", "Ziele"}, {"Risks", "Risiken"},
                             {"Locations", "Standorte"}, {"Resources", "Ressourcen"}, {"Costs", "Kosten"},
                             {"Products", "Produkte"}, {"Knowledge", "Wissen"}, {"Projects", "Projekte"},
                             {"Quality", "Qualität"}, {"Contracts", "Verträge"}, {"Services", "Services"},
                             {"Interfaces", "Schnittstellen"}, {"Infrastructure", "Infrastruktur"},
                             {"Events", "Ereignisse"}, {"Rules", "Regeln"}, {"Documents", "Dokumente"},
                             {"Roles", "Rollen"}, {"Miscellaneous", "Sonstiges"}};
    // Name ids run from 2742 to 2766, between the two object relations and the two auxiliary names
    // that Misc adds.
    for (long n = 1; n <= 25; ++n) {
      tn.rows.push_back({n, 2741 + n, 0});
      Str(2741 + n, ng[n - 1][0], ng[n - 1][1]);
    }
    // Attribute text places: points around the symbol for any attribute, the
    // name and the most placed attributes, in each variant.
    Table& tl = Add("SymbolLayoutTable", "SymbolLayoutRecord");
    const long pts[20][2] = {{0, 0},    {50, 0},   {100, 0}, {0, 50},  {50, 50},  {100, 50}, {0, 100},
                             {50, 100}, {100, 100}, {25, 0},  {75, 0},  {25, 100}, {75, 100}, {0, 25},
                             {0, 75},   {100, 25},  {100, 75}, {25, 50}, {75, 50},  {50, 25}};
    const long combos[25][2] = {{0, 0},   {103, 1}, {1, 1},   {76, 2},  {1, 2},   {3, 1},   {3, 2},
                                {5, 1},   {5, 2},   {7, 1},   {8, 1},   {10, 1},  {10, 2},  {12, 1},
                                {18, 1},  {18, 2},  {30, 1},  {36, 2},  {103, 2}, {76, 1},  {0, 1},
                                {0, 2},   {57, 1},  {145, 1}, {757, 2}};
    long lid = 1;
    for (auto& p : pts)
      for (auto& cb : combos) {
        // The combinations run fastest, so layout 2 is point (0, 0) with attribute 103 and layout
        // 26 is point (50, 0) with attribute 0. The id 251 is skipped. 20 points with 25
        // combinations give 500 layouts at most.
        if (lid == 251) ++lid;
        if (tl.rows.size() < required::kSymbolLayouts) tl.rows.push_back({lid++, p[0], p[1], cb[0], cb[1]});
      }
    Table& tlg = Add("SymbolLayoutGroupMap", "SymbolLayoutGroupRow");
    std::vector<long> ids;
    for (const Row& r : tl.rows) ids.push_back(r[0]);
    tlg.rows.push_back({1, 1});
    tlg.rows.push_back({1, 10});
    tlg.rows.push_back({1, 17});
    for (long g : {1L, 2L, 3L, 4L, 5L, 6L, 7L, 8L, 9L, 10L, 11L, 12L, 13L, 14L, 15L, 16L, 17L, 18L, 19L, 20L,
                   21L, 22L, 23L, 24L, 0L})
      for (long id : ids) {
        if (tlg.rows.size() >= required::kSymbolLayoutGroups) break;  // the layout group map's rows
        if (g == 1 && (id == 1 || id == 10 || id == 17)) continue;
        // Spreads the layouts: group 1 takes the ids for which id + 3 is divisible by 17, that is
        // 14, 31, 48 and so on, and group 2 those three lower, 11, 28 and 45.
        if ((id + g * 3) % 17 == 0) tlg.rows.push_back({g, id});
      }
    // Group 0 took the ids divisible by 17 above, so the remainder 5 adds other ones to it.
    for (long id : ids)
      if (tlg.rows.size() < required::kSymbolLayoutGroups && id % 17 == 5) tlg.rows.push_back({0, id});

    // Palette groups.
    Table& tp = Add("PaletteSymbolTable", "PaletteSymbolRow");
    const size_t sizes[8] = {16, 16, 16, 16, 16, 6, 16, 20};
    const char* palCats[8] = {"FUN", "ORG", "DATA", "IT", "EVT", "RULE", "GOAL", "MISC"};
    long prow = 1;
    // g is the palette number less one. Symbols 43 and 336 are set by hand at the head of palettes
    // 1 and 7, and the category loop leaves both out. The first six palettes have to be full for
    // 336 to come to row 5 * 16 + 6 + 1 = 87.
    for (int g = 0; g < 8; ++g) {
      std::vector<long> syms;
      if (g == 0) syms.push_back(43);
      if (g == 6) syms.push_back(336);
      for (const SymbolDef& s : symbols)
        if (s.objType && catOfObj[s.objType] == palCats[g] && s.number != 43 && s.number != 336)
          syms.push_back(s.number);
      if (g == 6)
        for (const SymbolDef& s : symbols)
          if (s.objType && catOfObj[s.objType] == "RISK") syms.push_back(s.number);
      if (g == 5)
        for (const SymbolDef& s : symbols)
          if (s.objType && catOfObj[s.objType] == "EVT") syms.push_back(s.number);
      // Tops up a palette whose categories have too few symbols with those of other object types.
      // The search prevents doubles; free symbols and line ends have object type 0 and are not
      // taken.
      for (const SymbolDef& s : symbols)
        if (syms.size() < sizes[g] && s.objType && std::find(syms.begin(), syms.end(), s.number) == syms.end())
          syms.push_back(s.number);
      for (size_t k = 0; k < sizes[g] && k < syms.size(); ++k)
        tp.rows.push_back({prow++, g + 1, syms[k], (g == 6 && k == 0) ? -1 : 0});
    }
    palette.clear();
    for (const Row& r : tp.rows) palette[r[1]].push_back(r[2]);

    // The symbols each model type offers.
    Table& tms = Add("ModelSymbolTable", "ModelSymbolRecord");
    std::map<long, std::vector<long>> offered;
    // A symbol with an object type is offered where the model type holds its category. One without
    // is offered in each model type if its number is below 122, which includes the line ends 61,
    // 80 and 81.
    for (const ModelDef& m : models)
      for (const SymbolDef& s : symbols)
        if (s.objType ? ModelAdmits(m, s.objType) : (s.number < 122)) offered[m.number].push_back(s.number);
    // Fitted to the table size like the connection rules: cap falls until the estimate is small
    // enough. The + 1 in count leaves room for the palette row that a model type may get.
    size_t cap = 60;
    auto count = [&](size_t c) {
      size_t n = 0;
      for (auto& [m, v] : offered) n += std::min(v.size(), c) + 1;
      return n;
    };
    while (cap > 1 && count(cap) > required::kModelSymbols - 2) --cap;  // the model symbol table's rows
    std::vector<Row> rows;
    long rid = 0;
    int usage0 = 0;
    for (const ModelDef& m : models) {
      std::vector<long> syms;
      if (m.number == 1) syms = {4, 1, 97};
      for (long s : offered[m.number])
        if (syms.size() < cap && std::find(syms.begin(), syms.end(), s) == syms.end()) syms.push_back(s);
      for (size_t k = 0; k < syms.size(); ++k) {
        // && binds before ||: the first three symbols of model type 1 get -1, and so do the main
        // symbols 1 to 6 and 8 in any model type. Symbol 7 is a variant and is not counted as a
        // main one.
        long state = (k < 3 && m.number == 1) || symbolsOfObjMain(syms[k]) ? -1 : 0;
        long usage = 7;
        // Free symbols of the big models stay out of the model's own listing.
        if (usage0 < 20 && syms[k] >= 102 && syms[k] <= 151 && m.number >= 57) {
          usage = 0;
          ++usage0;
        }
        rows.push_back({++rid, m.number, 1, syms[k], state, usage});
      }
      // Palettes: rules for process chains, the organisation palette for org charts.
      long pal = m.cats.count("RULE") ? 6 : m.cats.count("ORG") ? 2 : m.cats.count("DATA") ? 3 : 0;
      if (m.number == 100) pal = 7;
      if (pal) rows.push_back({++rid, m.number, kEntryGroup, pal, 0, 7});
    }
    // Presentation order puts the palette of model type 100 at 949; ids skip
    // the withdrawn ones.
    long next = 1;
    std::set<long> withdrawn;
    // Fourteen ids from 20 in steps of 67, the last being 891. The row in position 20 therefore
    // has id 21, and after the last skip id and position differ by 14.
    for (long w = 20; withdrawn.size() < 14; w += 67)
      if (w != 949) withdrawn.insert(w);
    for (Row& r : rows) {
      while (withdrawn.count(next)) ++next;
      r[0] = next++;
    }
    rows.resize(std::min<size_t>(rows.size(), required::kModelSymbols));
    while (rows.size() < required::kModelSymbols) {
      while (withdrawn.count(next)) ++next;
      rows.push_back({next++, 103, kEntryOne, 102 + long(rows.size() % 50), 0, 7});
    }
    // Replaces whatever row got id 949, so it has to follow the numbering and the fill.
    for (Row& r : rows)
      if (r[0] == 949) r = {949, 100, 2, 7, 0, 7};
    // Rows 1 and 3 of the process chain: the function and the start event.
    for (Row& r : rows) {
      if (r[0] == 1) r = {1, 1, 1, 4, -1, 7};
      if (r[0] == 3) r = {3, 1, 1, 97, -1, 7};
    }
    // Listed with the start event first, as the palette shows them.
    std::swap(rows[0], rows[2]);
    // After the swap the first three rows have the ids 3, 2 and 1, so this table does not start in
    // id order, and the symbol-rule map below follows the same sequence.
    tms.rows = rows;

    // Symbol rules: every symbol has one, the central ones a second.
    Table& tsr = Add("SymbolRuleTable", "SymbolRuleRecord");
    // Ten single ids from 300 to 390 are skipped. One step per symbol suffices because no two of
    // them are neighbours; the rule after 299 is 301.
    long sid = 1;
    std::map<long, std::vector<long>> rulesOfSymbol;
    for (const SymbolDef& s : symbols) {
      if (sid == 300 || sid == 310 || sid == 320 || sid == 330 || sid == 340 || sid == 350 || sid == 360 ||
          sid == 370 || sid == 380 || sid == 390)
        ++sid;
      tsr.rows.push_back({sid, s.number, 0, 0, 1});
      rulesOfSymbol[s.number].push_back(sid++);
    }
    // Second rules go to the symbols in the order they were added until the table is full, so the
    // low numbers have two.
    for (const SymbolDef& s : symbols) {
      if (tsr.rows.size() >= required::kSymbolRules) break;  // the symbol rule table's rows
      tsr.rows.push_back({sid, s.number, 1, s.group % 13, s.objType ? 0 : 3});
      rulesOfSymbol[s.number].push_back(sid++);
    }
    std::sort(tsr.rows.begin(), tsr.rows.end(), [](const Row& a, const Row& b) { return a[0] < b[0]; });
    tsr.rows[1] = {tsr.rows[1][0], 1, 1, 0, 0};
    Table& tmr = Add("ModelSymbolRuleMap", "ModelSymbolRuleRow");
    tmr.rows.push_back({1, 153});
    tmr.rows.push_back({1, 151});
    tmr.rows.push_back({1, 9});
    for (const Row& r : rows)
      if (r[2] == kEntryOne && tmr.rows.size() < required::kModelSymbolRules)  // the model symbol-rule map's rows
        for (long rule : rulesOfSymbol[r[3]])
          if (tmr.rows.size() < required::kModelSymbolRules && !(r[1] == 1 && (rule == 153 || rule == 151 || rule == 9)))
            tmr.rows.push_back({r[1], rule});

    // Default attribute texts of a new object: its name, then its full name.
    Table& td = Add("SymbolAttrDefaultTable", "SymbolAttrDefaultRecord");
    for (const ObjType& o : objs) {
      td.rows.push_back({o.number, 0, 1, 2, 1, 5});
      td.rows.push_back({o.number, 0, 108, 2, 1, 8});
    }
    for (const SymbolDef& s : symbols)
      // Up to the default-text table's rows.
      if (s.objType && td.rows.size() < required::kSymbolAttrDefaults && (s.number == 27 || (s.flag2 == -1 && s.number % 3 == 0))) {
        // One to three rows per symbol: symbol 30 is divisible by 2 and by 5 and gets the
        // attributes 1, 145 and 757, symbol 27 just attribute 1. The size is tested before each
        // row, since the table may fill up in the middle of a symbol.
        td.rows.push_back({s.objType, s.number, 1, 2, 1, 5});
        if (td.rows.size() < required::kSymbolAttrDefaults && s.number % 2 == 0) td.rows.push_back({s.objType, s.number, 145, 1, 1, 2});
        if (td.rows.size() < required::kSymbolAttrDefaults && s.number % 5 == 0) td.rows.push_back({s.objType, s.number, 757, 2, 1, 3});
      }
  }
  std::map<long, std::vector<long>> palette;
  bool symbolsOfObjMain(long symbol) const {
    for (const SymbolDef& s : symbols)
      if (s.number == symbol) return s.flag2 == -1 && s.number <= 8;
    return false;
  }

  void Assignments() {
    // Objects detailed by a model: functions by process chains, units by
    // org charts, entity types by data models, systems by system diagrams.
    Table& t = Add("AssignTable", "AssignRecord");
    // These two open the table, and the loop leaves the pairs out so that they do not come twice.
    // The second also differs from the formula below: 6 + 16 is no multiple of four and would give
    // 0, not -1.
    t.rows.push_back({10009, 2, 10005, 35, 1, 0});
    t.rows.push_back({10009, 6, 10005, 16, 1, -1});
    const std::map<std::string, std::vector<long>> detail = {
        {"FUN", {1, 10, 11, 35, 16}}, {"ORG", {6, 7}},   {"DATA", {12, 13, 27}}, {"IT", {17, 18, 19}},
        {"EVT", {38}}, {"RULE", {40}}, {"PROD", {21}},   {"GOAL", {23}},         {"RISK", {25, 26}},
        {"LOC", {9}},                  {"COST", {47}},   {"RES", {59}},          {"MISC", {55}}};
    // The flag is -1 where the two numbers add up to a multiple of four: 22 with 10 gives 32 and
    // -1, 22 with 1 gives 23 and 0. detail needs an entry for each category, or at() throws.
    for (const ObjType& o : objs)
      for (long m : detail.at(o.cat))
        if (t.rows.size() < required::kAssigns && !(o.number == 2 && m == 35) && !(o.number == 6 && m == 16))
          t.rows.push_back({10009, o.number, 10005, m, 1, (o.number + m) % 4 == 0 ? -1 : 0});
  }

  // Allocations are collected per item type (each entry once) and written
  // item type by item type: the untyped kinds, models, connections, objects,
  // then the user-defined slots that fill the table.
  void AttrAllocs() {
    UntypedAllocs();
    ModelAllocs();
    CxnAllocs();
    ObjAllocs();
    UserSlotAllocs();
    WriteAllocs();
  }

  using AllocKey = std::pair<long, long>;  // item kind, type number
  std::vector<AllocKey> m_allocOrder;
  std::map<AllocKey, std::vector<std::pair<long, long>>> m_allocs;  // entry kind, item

  // A key is noted in m_allocOrder when its first entry arrives. An entry that is already there is
  // ignored, so overlapping lists of attributes do not give double rows.
  void Alloc(long kind, long type, long entry, long item) {
    auto& v = m_allocs[{kind, type}];
    if (v.empty()) m_allocOrder.push_back({kind, type});
    if (std::ranges::find(v, std::make_pair(entry, item)) == v.end()) v.push_back({entry, item});
  }
  void Named(long kind, long type, std::initializer_list<const char*> names) {
    for (const char* n : names) Alloc(kind, type, kEntryOne, AttrNamed(n));
  }
  // The prefixes passed in have to match the names built in Attributes, colon and space included;
  // one that matches nothing adds nothing and raises no error.
  void Prefixed(long kind, long type, const std::string& prefix) {
    for (auto& [num, a] : attrs)
      if (a.en.rfind(prefix, 0) == 0) Alloc(kind, type, kEntryOne, num);
  }
  void Family(long kind, long type, const std::string& fam, std::initializer_list<const char*> suffixes) {
    for (auto& [num, a] : attrs)
      if (a.family.rfind(fam, 0) == 0)
        for (const char* s : suffixes)
          if (EndsWith(a.en, s)) Alloc(kind, type, kEntryOne, num);
  }

  // The item kinds without type numbers.
  void UntypedAllocs() {
    // Filters, databases, users and the other untyped kinds; occurrences,
    // attribute texts, free texts and OLE objects carry their display properties.
    for (long a : {1000L, 1L, 2L, 5L, 7L, 8L, 9L, 10L, 53L}) Alloc(10001, 0, kEntryOne, a);
    // Kind 10001 has nine entries before this, so this is row 10 of the table, which the check
    // names.
    Alloc(10003, 0, kEntryGroup, 3);
    for (long a : {1L, 2L, 5L, 7L, 8L}) Alloc(10003, 0, kEntryOne, a);
    for (long kind : {10004L, 10002L, 10006L, 10007L, 9L, 10011L, 60002L, 10010L, 10012L})
      for (long a : {1L, 2L, 7L, 8L, 9L}) Alloc(kind, 0, kEntryOne, a);
    Named(10002, 0, {"First name", "Last name", "Login", "E-mail address", "Telephone number"});
    Prefixed(10011, 0, "Object occurrence: ");
    Prefixed(60002, 0, "Attribute text: ");
    Prefixed(10012, 0, "Free-form text: ");
    Prefixed(10010, 0, "OLE object: ");
  }

  // The model types.
  void ModelAllocs() {
    // Model types: the general group; process models their simulation run;
    // the free-form diagram and the business process diagram (with lanes)
    // are styled in the model itself.
    for (const ModelDef& m : models) {
      Alloc(10005, m.number, kEntryGroup, 1);
      if (m.cats.count("FUN") && m.cats.count("EVT"))
        Named(10005, m.number, {"Simulation start", "Simulation end", "Warm-up period", "Random seed"});
      // Background and connection properties are allocated to this model type alone. They belong
      // to no group, so without these lines they would reach no item and the check would report
      // them.
      if (m.number == 103) {  // the free-form diagram styles everything
        Prefixed(10005, m.number, "Model background: ");
        Prefixed(10005, m.number, "Connection occurrence: ");
      }
      if (m.number == 100 || m.number == 103)
        Prefixed(10005, m.number, "Lane: ");
    }
  }

  // The connection types.
  void CxnAllocs() {
    // Connection types: a description; the control flow its branching and
    // transport; and the attributes their default texts show.
    std::map<long, const CxnDef*> cxnByNumber;
    for (const CxnDef& d : cxns) cxnByNumber[d.number] = &d;
    auto flow = [](const std::string& cat) { return cat == "FUN" || cat == "EVT" || cat == "RULE"; };
    for (const CxnDef& d : cxns) {
      // Gives each connection type a first entry and with it a key, on which UserSlotAllocs
      // relies.
      Alloc(10008, d.number, kEntryOne, 2);
      if (flow(d.srcCat) && flow(d.dstCat)) Named(10008, d.number, {"Branch probability", "Transport time (average)"});
    }
    // Reads the table that ModelRules filled, so this step cannot run before CxnRules.
    for (const Row& r : c.Get("CxnAuxTable").rows) Alloc(10008, r[0], kEntryOne, r[1]);
  }

  // The object types.
  void ObjAllocs() {
    // Object types: the general group first, then what their kind needs,
    // then the documentation group.
    const std::set<long> operational = {22, 103, 104}, accounted = {22, 2};
    const std::set<long> translated = {22, 18, 43};
    for (const ObjType& o : objs) {
      const long n = o.number;
      const std::string& cat = o.cat;
      // The first entry of each object type, which also gives it a key for UserSlotAllocs.
      Alloc(10009, n, kEntryGroup, 1);
      if (cat == "ORG") {
        if (o.shape == "person")  // how fast a person answers
          Named(10009, n, {"Response time (minimum)", "Response time (average)", "Response time (maximum)"});
        Alloc(10009, n, kEntryGroup, 3);
        Alloc(10009, n, kEntryGroup, 4);
        Named(10009, n, {"Working time unit", "Calendar time unit", "Shift model", "Availability (%)",
                         "Utilization target"});
        if (n == 43 || n == 44 || n == 3) Named(10009, n, {"Number of employees"});
      } else if (cat == "FUN") {
        Alloc(10009, n, kEntryGroup, 2);
        Alloc(10009, n, kEntryGroup, 4);
        Alloc(10009, n, kEntryGroup, 6);
        Named(10009, n, {"Executions per day", "Executions per week", "Executions per month", "Executions per year",
                         "Cases per day", "Cases per year", "Time unit", "Duration unit"});
        // Takes in the planned and actual times kept out of group 2, and simulation values that no
        // group holds.
        if (operational.count(n)) {
          Family(10009, n, "time:", {" (planned)", " (actual)"});
          Named(10009, n, {"Resource demand", "Priority of execution", "Interruptible", "Queue length", "Batch size",
                           "Throughput"});
        }
        if (accounted.count(n)) {
          Family(10009, n, "cost:", {" (per execution)", " (per year)"});
          for (auto& [num, a] : attrs)
            if (a.family == "rating-why") Alloc(10009, n, kEntryOne, num);
        }
      } else if (cat == "EVT") {
        Named(10009, n, {"Probability of occurrence", "Cases per day", "Cases per year"});
        if (n == 97 || n == 102) Named(10009, n, {"Start interval", "Number of instances"});
      } else if (cat == "RULE") {
        Named(10009, n, {"Branch probability", "Distribution", "Distribution parameter 1", "Distribution parameter 2"});
      } else if (cat == "LOC") {
        Alloc(10009, n, kEntryGroup, 3);
      } else if (cat == "DATA") {
        // The sets are tested one after the other and not as alternatives: 38 is in the first and
        // the third and gets both lists, while a DATA type in none of them keeps just the common
        // groups.
        if (std::set<long>{25, 29, 38, 157, 33, 138}.count(n))
          Named(10009, n, {"Data format", "Field length", "Decimal places", "Nullable", "Primary key", "Default value",
                           "Unique"});
        if (std::set<long>{24, 135, 156}.count(n))
          Named(10009, n, {"Minimum cardinality", "Maximum cardinality", "Cardinality"});
        if (std::set<long>{34, 35, 36, 37, 38, 132, 135, 137}.count(n))
          Named(10009, n, {"Visibility", "Abstract", "Stereotype"});
        if (std::set<long>{27, 28, 30, 32, 151, 159}.count(n))
          Named(10009, n, {"Physical name", "Table space", "Number of records", "Growth per year"});
        if (std::set<long>{8, 9, 10, 23, 28, 39, 40, 41, 159}.count(n))
          Named(10009, n, {"Retention period", "Personal data", "Data owner"});
      } else if (cat == "IT") {
        Alloc(10009, n, kEntryGroup, 7);
        Alloc(10009, n, kEntryGroup, 4);
        if ((n >= 81 && n <= 91) || n == 170)
          for (const std::string& a : kMachineAttrs) Alloc(10009, n, kEntryOne, AttrNamed(a));
        if (std::set<long>{17, 20, 21, 94, 95, 96, 164}.count(n))
          for (const std::string& a : kProgramAttrs) Alloc(10009, n, kEntryOne, AttrNamed(a));
      } else if (cat == "PROD" || cat == "RES") {
        Alloc(10009, n, kEntryGroup, 9);
        Alloc(10009, n, kEntryGroup, 4);
        Named(10009, n, {"Weight unit", "Capacity unit", "Stock weight unit"});
        if (cat == "RES") Named(10009, n, {"Availability (%)", "Utilization target", "Shift model"});
      } else if (cat == "GOAL") {
        // Object type 62 gets the whole goal family, so each goal attribute reaches an item even
        // if the lists below change.
        if (n == 62)
          for (auto& [num, a] : attrs)
            if (a.family == "goal") Alloc(10009, n, kEntryOne, num);
        if (n == 60) Named(10009, n, {"Target value", "Actual value", "Target date", "Goal perspective", "Goal level",
                                      "Trend"});
        if (n == 61) Named(10009, n, {"Goal perspective", "Goal level", "Trend"});
        if (n == 63) Named(10009, n, {"Unit of measure", "Formula", "Measurement method"});
        if (n == 64) Named(10009, n, {"Goal perspective", "Goal level", "Target date"});
        if (n == 65) Named(10009, n, {"Target date", "Goal perspective"});
      } else if (cat == "RISK") {
        Alloc(10009, n, kEntryGroup, 6);
        if (n == 66) Named(10009, n, {"Risk probability", "Risk impact", "Risk rating", "Risk owner", "Expected loss",
                                      "Maximum loss", "Mitigation", "Residual risk"});
        if (n == 67) Named(10009, n, {"Control type", "Control frequency", "Control objective", "Control owner",
                                      "Key control", "Test procedure", "Audit trail"});
        if (n == 68) Named(10009, n, {"Regulatory reference"});
        if (n == 69) Named(10009, n, {"Test procedure", "Test result", "Last test", "Next test", "Finding severity"});
        if (n == 70) Named(10009, n, {"Risk rating", "Risk owner"});
        if (n == 71) Named(10009, n, {"Regulatory reference", "Audit trail"});
      } else if (cat == "COST") {
        Alloc(10009, n, kEntryGroup, 4);
        if (n == 117 || n == 121 || n == 122) Family(10009, n, "cost:", {" (per year)"});
        if (n == 119 || n == 120) Family(10009, n, "cost:", {" (per execution)"});
      } else {  // MISC
        Alloc(10009, n, kEntryGroup, 6);
        if (n >= 124 && n <= 126) Named(10009, n, {"Shift model", "Working time unit", "Calendar time unit"});
        if (n == 123) Named(10009, n, {"Time unit", "Duration unit"});
        if (n >= 139 && n <= 142)
          Named(10009, n, {"Planned duration", "Actual duration", "Duration", "Duration unit"});
        if (n == 150) Named(10009, n, {"Participants", "Training costs (per execution)"});
        if (n == 184 || n == 185) Named(10009, n, {"Finding severity", "Audit trail"});
        if (n == 189) Named(10009, n, {"Service level agreement", "Support hours", "System availability (%)",
                                       "Recovery time objective"});
      }
      if (translated.count(n)) {
        for (auto& [num, a] : attrs)
          if (a.family.rfind("lang-", 0) == 0) Alloc(10009, n, kEntryOne, num);
      }
      // Stands outside the category chain, so each object type gets it, whatever its category.
      Alloc(10009, n, kEntryGroup, 8);
    }
  }

  // The user-defined slots, to the table's size.
  void UserSlotAllocs() {
    // The user-defined attribute slots are offered to the connection types
    // and then to the object types, a share each, every slot at least once.
    std::vector<long> slots;
    for (auto& [num, a] : attrs)
      if (a.family.rfind("user:", 0) == 0) slots.push_back(num);
    size_t si = 0;
    auto rowsOf = [&](bool objects) {
      size_t n = 0;
      for (auto& [key, v] : m_allocs) n += (key.first == 10009) == objects ? v.size() : 0;
      return n;
    };
    const size_t beforeObjects = 918, total = required::kAttrAllocs;  // the allocation table's rows
    // The differences below are unsigned, so a surplus would wrap to a huge count; the test turns
    // it into an error that names both figures.
    if (rowsOf(false) > beforeObjects || rowsOf(false) + rowsOf(true) > total)
      throw std::runtime_error("attribute allocations exceed the table: " + std::to_string(rowsOf(false)) + " + " +
                               std::to_string(rowsOf(true)));
    // n is computed once before the loop, because each push changes rowsOf. Writing to m_allocs
    // directly does not note a key, which works since each connection type already has attribute 2
    // and each object type group 1. si runs on into the second loop, so the slots continue where
    // the connections stopped.
    for (size_t k = 0, n = beforeObjects - rowsOf(false); k < n; ++k)
      m_allocs[{10008, cxns[k % cxns.size()].number}].push_back({kEntryOne, slots[si++ % slots.size()]});
    for (size_t k = 0, n = total - beforeObjects - rowsOf(true); k < n; ++k)
      m_allocs[{10009, objs[k % objs.size()].number}].push_back({kEntryOne, slots[si++ % slots.size()]});
  }

  // The allocation table: the collected entries, object types in number order.
  void WriteAllocs() {
    Table& t = Add("AttrAllocTable", "AttrAllocRecord");
    auto write = [&](const AllocKey& key) {
      for (auto& [entry, item] : m_allocs[key])
        t.rows.push_back({long(t.rows.size() + 1), key.first, key.second, entry, item});
    };
    // Kinds other than object types are written in the order they were first seen, the object
    // types after them. With 918 rows before them, the first object row has id 919.
    for (const AllocKey& key : m_allocOrder)
      if (key.first != 10009) write(key);
    std::vector<AllocKey> objKeys;
    for (const AllocKey& key : m_allocOrder)
      if (key.first == 10009) objKeys.push_back(key);
    // The keys share the kind, so the pairs sort by type number; vocabulary order need not be
    // number order.
    std::sort(objKeys.begin(), objKeys.end());
    for (const AllocKey& key : objKeys) write(key);
  }

  // Takes the ids on both sides of the named groups: 2740 and 2741 before them, 2767 and 2768
  // behind, the latter being the last id the checker expects.
  void Misc() {
    Table& ta = Add("AuxNameTable", "AuxNameRow", {1});
    ta.rows.push_back({1, 2767});
    ta.rows.push_back({2, 2768});
    Str(2767, "Occurrence copy", "Ausprägungskopie");
    Str(2768, "Variant", "Variante");
    Table& tr = Add("ObjRelationTable", "ObjRelationRow", {1});
    tr.rows.push_back({1, 2740, 10009, 10009});
    tr.rows.push_back({2, 2741, 10009, 10009});
    Str(2740, "Is variant of", "Ist Variante von");
    Str(2741, "Is occurrence copy of", "Ist Ausprägungskopie von");
  }

  void Pictures() {
    for (const SymbolDef& s : symbols) {
      c.shapes[size_t(s.number)] = s.shape;
      // Object type 51 is the only one whose symbols carry a sign. "XOR" contains "OR" and has to
      // be tested first; the search is case-sensitive and so finds the suffixes in capitals.
      if (s.objType == 51) c.labels[size_t(s.number)] = s.en.find("AND") != std::string::npos ? "^"
                                                      : s.en.find("XOR") != std::string::npos ? "X"
                                                      : s.en.find("OR") != std::string::npos ? "v" : "";
    }
    // Without these the checker would count fewer than the 405 pictures it expects for the slots 1
    // to 405.
    for (long n : retired) c.shapes[size_t(n)] = "rect";
  }
};

}  // namespace

// Builds from the compiled-in vocabulary, so repeated calls give the same content. Exceptions
// thrown by the steps pass to the caller, and there is no partial result. The explicit move is
// needed because c is a member of b, which a plain return would copy.
Content BuildContent() {
  Builder b;
  b.Build();
  // Tables in the order of the component's descriptor.
  return std::move(b.c);
}

}  // namespace methgen
