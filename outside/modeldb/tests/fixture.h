// A server with one initialised database per test, and a second connection.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cfgstore.h"
#include "modeldb.h"

namespace modeldb_test {

inline const char* kAdminPassword = "Adm1n-Secret-Passphrase";

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    server = "srv" + std::to_string(++n);
    B_Database::CreateSrv(server.c_str(), kAdminPassword);
    db = std::make_unique<B_Database>();
    db->CreateDb(server.c_str(), "main");
    db->InitializeDatabase(0, 0);
    root = B_KestRoot::GetKestRoot(*db, 0);
    group = root.RootGroup(0);
    en = root.GetLanguage(1033, 0);
    de = root.GetLanguage(1031, 0);
    fss = root.GetDefaultFontStyleSheet(0);
  }
  void TearDown() override { B_TestHooks::Clear(); }

  std::unique_ptr<B_Database> Open() {
    auto other = std::make_unique<B_Database>();
    other->OpenDb(server.c_str(), "main");
    return other;
  }
  std::string Path() const { return B_Database::DataRoot() + "/" + server + "/main.kdb"; }

  // An object definition with one occurrence and a name in English.
  B_ObjOcc NewObject(const char* name, long type = 7, bPosition_t at = {100, 200}) {
    B_ObjDef def = db->CreateObjDef(type, group);
    def.CreateAttrTextDef(1, en, name);
    return db->CreateObjOcc(model(), def, 12, at, {300, 150});
  }
  B_Model& model() {
    if (!m_model.IsValid()) m_model = db->CreateModel(1, group);
    return m_model;
  }

  std::string server;
  std::unique_ptr<B_Database> db;
  B_KestRoot root;
  B_Group group;
  B_Language en, de;
  B_FontStyleSheet fss;

 private:
  B_Model m_model;
};

// Every row of every content table, as text, in id order.
std::string DumpContent(const std::string& path);
// Rows that point at rows that do not exist, one line each.
std::vector<std::string> Dangling(const std::string& path);

// A forked process that talks with the test through two pipes, a number at
// a time. It ends with _exit, so nothing of the parent is torn down twice.
class Peer {
 public:
  template <class F>
  static Peer Start(F&& fn) {
    int down[2], up[2];
    if (pipe(down) != 0 || pipe(up) != 0) std::abort();
    Peer p;
    p.m_pid = fork();
    if (p.m_pid == 0) {
      close(down[1]);
      close(up[0]);
      p.m_in = down[0];
      p.m_out = up[1];
      try {
        fn(p);
      } catch (...) {
        p.Put(kFailed);
      }
      _exit(0);
    }
    close(down[0]);
    close(up[1]);
    p.m_in = up[0];
    p.m_out = down[1];
    return p;
  }
  static constexpr uint32_t kFailed = 0xFFFFFFF0u;
  static constexpr uint32_t kGone = 0xFFFFFFFFu;
  void Put(uint32_t v) {
    ssize_t n = write(m_out, &v, sizeof v);
    (void)n;  // a peer that is gone is seen by the other side's Get
  }
  // kGone once the other side has closed its end or died.
  uint32_t Get() {
    uint32_t v = 0;
    size_t got = 0;
    while (got < sizeof v) {
      ssize_t n = read(m_in, reinterpret_cast<char*>(&v) + got, sizeof v - got);
      if (n <= 0) return kGone;
      got += static_cast<size_t>(n);
    }
    return v;
  }
  void Kill() {
    if (m_pid > 0) kill(m_pid, SIGKILL);
    Wait();
  }
  void Wait() {
    if (m_pid > 0) waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    close(m_in);
    close(m_out);
  }

 private:
  pid_t m_pid = -1;
  int m_in = -1, m_out = -1;
};

template <class F>
long ErrorCode(F&& f) {
  try {
    f();
  } catch (const ex_Db& e) {
    return e.GetErrorCode();
  }
  return 0;
}

}  // namespace modeldb_test
