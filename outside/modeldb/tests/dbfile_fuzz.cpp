// Opening damaged model database files: the input patches bytes of a
// sound file. Every outcome is an opened database or an ex_Db, and the
// administrator's check and repair report instead of failing.
#include <cstddef>
#include <cstdint>

#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string clean = modeldb_fuzz::Bytes(modeldb_fuzz::Template());
  std::string bytes = clean;
  // Four bytes a patch: a 24-bit offset and the byte to put there; a file
  // cut short when the offset's top bit is set.
  for (size_t i = 0; i + 4 <= size; i += 4) {
    size_t at = (data[i] | (data[i + 1] << 8) | ((data[i + 2] & 0x7F) << 16)) % bytes.size();
    if (data[i + 2] & 0x80)
      bytes.resize(at);
    else
      bytes[at] = static_cast<char>(data[i + 3]);
    if (bytes.empty()) break;
  }
  modeldb_fuzz::WriteInput(bytes);
  try {
    B_Database db;
    db.OpenDb(modeldb_fuzz::kServer, "input");
    std::list<B_DbObject> defs;
    db.GetDefinitions(defs, 0);
    std::list<B_Model> models;
    db.GetModels(models);
    for (auto& m : models) {
      std::list<B_DbObject> occs;
      m.GetOccs(occs, 0);
    }
  } catch (const ex_Db&) {
  }
  std::vector<std::string> report;
  B_Database::CheckDb(modeldb_fuzz::kServer, "input", false, report);
  if (report.empty()) __builtin_trap();
  report.clear();
  B_Database::CheckDb(modeldb_fuzz::kServer, "input", true, report);
  if (report.empty()) __builtin_trap();
  return 0;
}
