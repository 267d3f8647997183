// The demonstration database: two models of the shipped method that a new
// user can open, read in English or German, change and report on.
#include "seed.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <fstream>
#include <string>
#include <vector>

#include "modeldb.h"

namespace fs = std::filesystem;

namespace seed {
namespace {

// Numbers of the shipped method.
constexpr long kEpc = 1;          // model type: event-driven process chain
constexpr long kOrgChart = 6;     // model type: organizational chart
constexpr long kEvent = 18;       // object types
constexpr long kFunction = 22;
constexpr long kOrgUnit = 43;
constexpr long kName = 1;         // attribute types
constexpr long kDescription = 2;
// Same number as kName, but used on a different holder: kName goes on models and object
// definitions, kRemark on free texts.
constexpr long kRemark = 1;       // a free text's value

// The two numbers go separate ways in CreateDemo: objType into the object's definition, symbol
// into its occurrence in a model.
struct Symbol {
  long objType, symbol;
};
// The symbols of each object type, per model type.
constexpr Symbol kEventSym = {kEvent, 1}, kFunctionSym = {kFunction, 4}, kUnitSym = {kOrgUnit, 2};
constexpr Symbol kChartUnitSym = {kOrgUnit, 2};

// Connection types admitted between those symbols.
constexpr long kActivates = 4;       // event -> function
constexpr long kCreates = 389;       // function -> event
constexpr long kCarriesOut = 10;     // organizational unit -> function
constexpr long kIsSuperior = 3;      // organizational unit -> organizational unit

// The method's symbols fill 781 x 487 units at their default size; the
// models open at half size, so that most of a model fits a first window.
constexpr int32_t kWidth = 780, kHeight = 490;
constexpr short kZoom = 50;

// A null en means there is no text at all. Only en is tested, so de must be given wherever en is.
struct Text2 {
  const char* en;
  const char* de;
};

// key is known only within its own plan, where edges refer to it. The English name is the identity
// across plans: nodes sharing it become occurrences of one definition. x and y are the symbol's
// top left corner, as the connection lines in CreateDemo assume.
struct Node {
  const char* key;
  Symbol sym;
  Text2 name, description;
  int32_t x, y;
};

// from and to are keys of nodes in the same plan; an unknown one makes occs.at throw, which ends
// CreateDemo.
struct Edge {
  const char* from;
  const char* to;
  long type;
};

struct Note {
  Text2 text;
  int32_t x, y;
};

struct ModelPlan {
  long type;
  const char* group;
  Text2 name, description;
  std::vector<Node> nodes;
  std::vector<Edge> edges;
  std::vector<Note> notes;
};

// The order of the plans matters: Sales and Warehouse get their descriptions in the first, so the
// second can leave them null. Columns stand 1000 apart, which leaves 220 between symbols 780 wide
// for the connecting line.
std::vector<ModelPlan> Plans() {
  return {
      {kEpc,
       "Processes",
       {"Order handling", "Auftragsabwicklung"},
       {"From the customer's order to the shipped goods.", "Vom Auftrag des Kunden bis zur versendeten Ware."},
       {
           {"received", kEventSym, {"Order received", "Auftrag eingegangen"},
            {"A customer's order has arrived by mail or phone.", "Ein Kundenauftrag ist per Post oder Telefon eingegangen."},
            100, 1000},
           {"check", kFunctionSym, {"Check order", "Auftrag prüfen"},
            {"Check the customer's credit and the stock.", "Bonität des Kunden und Lagerbestand prüfen."},
            1100, 1000},
           {"checked", kEventSym, {"Order checked", "Auftrag geprüft"},
            {"The order can be delivered.", "Der Auftrag kann geliefert werden."}, 2100, 1000},
           {"ship", kFunctionSym, {"Ship goods", "Ware versenden"},
            {"Pack the goods and hand them to the carrier.", "Ware verpacken und dem Spediteur übergeben."},
            3100, 1000},
           {"shipped", kEventSym, {"Goods shipped", "Ware versendet"},
            {"The customer's goods are on their way.", "Die Ware des Kunden ist unterwegs."}, 4100, 1000},
           {"sales", kUnitSym, {"Sales", "Vertrieb"},
            {"Takes and checks the orders.", "Nimmt die Aufträge an und prüft sie."}, 500, 100},
           {"warehouse", kUnitSym, {"Warehouse", "Lager"},
            {"Keeps, packs and ships the goods.", "Lagert, verpackt und versendet die Ware."}, 2500, 100},
       },
       {{"received", "check", kActivates},
        {"check", "checked", kCreates},
        {"checked", "ship", kActivates},
        {"ship", "shipped", kCreates},
        {"sales", "check", kCarriesOut},
        {"warehouse", "ship", kCarriesOut}},
       {{{"Orders above 5,000 EUR need a second check.", "Aufträge über 5.000 EUR brauchen eine zweite Prüfung."},
         2600, 1850}}},
      {kOrgChart,
       "Organisation",
       {"Organisation", "Organisation"},
       {"Who does what in the company.", "Wer im Unternehmen was tut."},
       {
           {"company", kChartUnitSym, {"Company", "Unternehmen"},
            {"The whole company.", "Das ganze Unternehmen."}, 1100, 100},
           {"sales", kChartUnitSym, {"Sales", "Vertrieb"}, {nullptr, nullptr}, 100, 1000},
           {"warehouse", kChartUnitSym, {"Warehouse", "Lager"}, {nullptr, nullptr}, 2100, 1000},
       },
       {{"company", "sales", kIsSuperior}, {"company", "warehouse", kIsSuperior}},
       {}},
  };
}

void Values(B_AttrDefObject holder, const B_Language& en, const B_Language& de, long type, const Text2& t) {
  if (t.en == nullptr) return;
  holder.CreateAttrTextDef(type, en, t.en);
  holder.CreateAttrTextDef(type, de, t.de);
}

// Searches the groups of the whole database, not just those under parent, and takes the first with
// the name. parent matters only when a group has to be made.
B_Group FindOrMakeGroup(B_Database& db, const B_Group& parent, const char* name) {
  std::list<B_Group> groups;
  db.GetGroups(groups);
  for (auto& g : groups)
    if (g.Name() == name) return g;
  return db.CreateGroup(name, parent);
}

// Must stay an array, not a pointer, because WriteReport takes the script's length from sizeof.
// Attribute(2) in the script uses the number of kDescription.
const char kReport[] =
    "Sub Main\n"
    "  Header\n"
    "  Bold = True\n"
    "  TextLine \"Models of \" & Database.Name\n"
    "  Bold = False\n"
    "  Body\n"
    "  For Each m In Database.Models\n"
    "    Bold = True\n"
    "    TextLine m.Name\n"
    "    Bold = False\n"
    "    TextLine m.Attribute(2)\n"
    "    Table 100, 8\n"
    "    For Each o In m.Objects\n"
    "      Row\n"
    "      Cell 35: Text o.Name\n"
    "      Cell 65: Text o.Attribute(2)\n"
    "    Next\n"
    "    EndTable\n"
    "    ModelPicture m\n"
    "  Next\n"
    "End Sub\n";

}  // namespace

// Opens no bracket itself. An exception can leave it half done, so the caller brackets the call
// and cancels on failure, as Seed does.
void CreateDemo(B_Database& db) {
  B_KestRoot root = B_KestRoot::GetKestRoot(db, 0);
  B_Group main = root.RootGroup(0);
  // 1033 and 1031 are the Windows language identifiers of US English and German.
  B_Language en = root.GetLanguage(1033, 0), de = root.GetLanguage(1031, 0);
  B_FontStyleSheet fss = root.GetDefaultFontStyleSheet(0);
  // One definition per name: the same unit in both models is one object.
  std::map<std::string, B_ObjDef> defs;
  for (const ModelPlan& plan : Plans()) {
    B_Group group = FindOrMakeGroup(db, main, plan.group);
    B_Model model = db.CreateModel(plan.type, group);
    Values(model, en, de, kName, plan.name);
    Values(model, en, de, kDescription, plan.description);
    model.Scale(kZoom);
    std::map<std::string, B_ObjOcc> occs;
    for (const Node& n : plan.nodes) {
      auto it = defs.find(n.name.en);
      // The first node with a name fixes the definition's type, group and texts; a later one with
      // the same name adds only an occurrence. Sales in the chart therefore keeps the type and
      // description from the order model.
      if (it == defs.end()) {
        B_ObjDef def = db.CreateObjDef(n.sym.objType, group);
        Values(def, en, de, kName, n.name);
        Values(def, en, de, kDescription, n.description);
        it = defs.emplace(n.name.en, def).first;
      }
      B_ObjOcc occ = db.CreateObjOcc(model, it->second, n.sym.symbol, {n.x, n.y}, {kWidth, kHeight});
      // The name below the symbol, centred, its value only.
      db.CreateAttrOcc(occ, kName, fss, 0, 8, 1, 0);
      occs[n.key] = occ;
    }
    for (const Edge& e : plan.edges) {
      const B_ObjOcc& a = occs.at(e.from);
      const B_ObjOcc& b = occs.at(e.to);
      B_ObjDef from, to;
      // Definition(0) answers a general handle, while CreateCxnDef wants object definitions. The
      // results need no test, since these occurrences were made from object definitions above.
      from.transform(a.Definition(0));
      to.transform(b.Definition(0));
      B_CxnDef def = db.CreateCxnDef(e.type, from, to, group);
      const bPosition_t p = a.Position(), q = b.Position();
      // Out of the side facing the target, across and into its top or bottom,
      // so that no line crosses a name below a symbol.
      std::list<bPosition_t> points;
      const bool right = q.x > p.x;
      const int32_t side = right ? p.x + kWidth : p.x, across = p.y + kHeight / 2;
      if (p.y == q.y) {
        // On one level a straight line joins the facing sides: "received" at (100, 1000) to
        // "check" at (1100, 1000) runs from (880, 1245) to (1100, 1245).
        points = {{side, across}, {right ? q.x : q.x + kWidth, across}};
      } else {
        // Sales at (500, 100) to "check" at (1100, 1000) gives (1280, 345), (1490, 345), (1490,
        // 1000). Source and target must differ by more than half a width, 390, in x; otherwise the
        // bend would not lie beyond the source's side.
        const int32_t into = q.x + kWidth / 2;
        points = {{side, across}, {into, across}, {into, q.y > p.y ? q.y : q.y + kHeight}};
      }
      db.CreateCxnOcc(model, def, a, b, points);
    }
    for (const Note& n : plan.notes) {
      B_TextOcc text = db.CreateTextOcc(model, fss, {n.x, n.y});
      B_AttrDefObject values;
      // The free text carries its value itself, without a separate definition, so its own handle
      // is turned into the kind Values takes.
      values.transform(text);
      Values(values, en, de, kRemark, n.text);
      db.CreateAttrOcc(text, kRemark, fss, 0, 5, 0, 0);
    }
  }
}

// With a data root of /data/servers this is /data/reports.
std::string ReportFolder() { return (fs::path(B_Database::DataRoot()).parent_path() / "reports").string(); }

std::string WriteReport() {
  const fs::path dir = ReportFolder();
  const fs::path file = dir / "Demo models.krp";
  if (fs::exists(file)) return file.string();  // the user's own changes stay
  fs::create_directories(dir);
  // Written under another name first, so a broken write cannot leave a partial file that the
  // exists test would later take for a finished report. Being in the same folder lets the rename
  // replace the name in one step.
  const fs::path part = dir / ".Demo models.krp.part";
  {
    // trunc drops what an interrupted run left in the part file.
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    // The header states the script's length in bytes, without the terminating zero. It is taken
    // from the array, so edits to kReport need no second change here.
    out << "KEST report definition 1\nscript " << (sizeof kReport - 1) << "\n" << kReport;
    // Flushed and tested here because the destructor would swallow a write error. The enclosing
    // block then closes the file before it is renamed.
    if (!out.flush()) throw std::runtime_error("cannot write " + part.string());
  }
  fs::rename(part, file);
  return file.string();
}

}  // namespace seed
