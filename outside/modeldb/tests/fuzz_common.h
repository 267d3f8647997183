// A scratch server with one small model database, made once per fuzzer
// process; each input works on a copy of its file.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "modeldb.h"

namespace modeldb_fuzz {

inline const char* kServer = "fuzz";

// The template's path; built on first use.
inline const std::string& Template() {
  static std::string path = [] {
    std::string dir = (std::filesystem::temp_directory_path() / "modeldb-fuzz-XXXXXX").string();
    if (!mkdtemp(dir.data())) abort();
    static std::string scratch = dir;
    atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch, ec);
    });
    setenv("KEST_DATA_DIR", dir.c_str(), 1);
    B_Database::CreateSrv(kServer, "fuzz-admin-password");
    B_Database db;
    db.CreateDb(kServer, "template");
    db.InitializeDatabase(0, 0);
    B_KestRoot root = B_KestRoot::GetKestRoot(db, 0);
    B_Group g = root.RootGroup(0);
    B_Language en = root.GetLanguage(1033, 0);
    B_Model m = db.CreateModel(1, g);
    B_ObjOcc prev;
    for (int i = 0; i < 40; ++i) {
      B_ObjDef d = db.CreateObjDef(7, g);
      d.CreateAttrTextDef(1, en, "object " + std::to_string(i));
      B_ObjOcc o = db.CreateObjOcc(m, d, 12, {i * 10, i * 20}, {300, 150});
      if (prev.IsValid()) {
        B_ObjDef pd;
        pd.transform(prev.Definition(0));
        db.CreateCxnOcc(m, db.CreateCxnDef(3, pd, d, g), prev, o, {});
      }
      prev = o;
    }
    db.CloseDb();  // the last connection leaves everything in the file
    return B_Database::DataRoot() + "/" + kServer + "/template.kdb";
  }();
  return path;
}

inline std::string Bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Writes bytes as database "input" of the scratch server.
inline void WriteInput(const std::string& bytes) {
  std::string path = std::filesystem::path(Template()).parent_path() / "input.kdb";
  std::error_code ec;
  std::filesystem::remove(path + "-wal", ec);
  std::filesystem::remove(path + "-shm", ec);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace modeldb_fuzz
