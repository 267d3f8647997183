// kest-rc: compiles a resource script into a C++ source holding the module's
// resource table, with a dependency file and the version block as a sidecar.
#include "Core.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

void Usage() {
  std::cerr << "usage: kest-rc [-I dir]... [-D name[=value]]... [-o out.cpp] [--depfile out.d]\n"
               "               [--ver module.ver] script.rc\n";
}

void MakeParents(const std::string& path) {
  // The search starts at 1 so that a leading "/" does not give an empty name. For "a/b/c.cpp" this
  // makes "a", then "a/b", and leaves the last component to the caller. The result of mkdir is
  // ignored because it also fails for a directory that already exists.
  for (size_t k = path.find('/', 1); k != std::string::npos; k = path.find('/', k + 1))
    ::mkdir(path.substr(0, k).c_str(), 0777);
}

bool WriteFile(const std::string& path, const std::string& data) {
  MakeParents(path);
  // Writing beside the target and renaming over it keeps a half-written file from appearing under
  // the final name. The inner scope closes the stream, and so flushes it, before the rename.
  std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!f) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  kestrc::Options options;
  std::string out, depfile, ver, script;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the value glued to the flag ("-Iinc" gives "inc") or else the next argument, moving i
    // past it.
    auto value = [&](const std::string& flag) -> std::string {
      if (a.size() > flag.size() && a.compare(0, flag.size(), flag) == 0) return a.substr(flag.size());
      if (i + 1 >= argc) {
        Usage();
        std::exit(2);
      }
      return argv[++i];
    };
    if (a.rfind("-I", 0) == 0) {
      options.includeDirs.push_back(value("-I"));
    } else if (a.rfind("-D", 0) == 0) {
      std::string d = value("-D");
      // Only the first "=" splits: "-DA=b=c" defines A as "b=c", and "-DA=" gives it an empty
      // body.
      size_t eq = d.find('=');
      if (eq == std::string::npos) options.defines.emplace_back(d, "1");
      else options.defines.emplace_back(d.substr(0, eq), d.substr(eq + 1));
    } else if (a == "-o") {
      out = value("-o");
    } else if (a == "--depfile") {
      depfile = value("--depfile");
    } else if (a == "--ver") {
      ver = value("--ver");
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::cerr << "kest-rc: unknown option " << a << "\n";
      Usage();
      return 2;
    } else if (script.empty()) {
      script = a;
    } else {
      Usage();
      return 2;
    }
  }
  if (script.empty()) {
    Usage();
    return 2;
  }
  try {
    kestrc::DiskFiles files;
    kestrc::Module m = kestrc::Compile(script, options, files);
    // Without a "/" find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    std::string cpp = kestrc::EmitCpp(m, script.substr(script.find_last_of('/') + 1));
    if (out.empty()) {
      std::cout << cpp;
    } else if (!WriteFile(out, cpp)) {
      std::cerr << out << ": error: cannot write: " << std::strerror(errno) << "\n";
      return 1;
    }
    if (!ver.empty()) {
      if (m.versionBlock) {
        if (!WriteFile(ver, std::string(m.versionBlock->begin(), m.versionBlock->end()))) {
          std::cerr << ver << ": error: cannot write: " << std::strerror(errno) << "\n";
          return 1;
        }
      } else {
        std::remove(ver.c_str());  // a stale block must not outlive the script's
      }
    }
    // The dependency file comes last, after the outputs it describes; "-" is its target when the
    // source went to standard output.
    if (!depfile.empty() && !WriteFile(depfile, kestrc::EmitDepfile(out.empty() ? "-" : out, m.files))) {
      std::cerr << depfile << ": error: cannot write\n";
      return 1;
    }
  } catch (const kestrc::CompileError& e) {
    // Compile throws before the first WriteFile, so a bad script leaves earlier outputs as they
    // were.
    std::cerr << e.what() << "\n";
    return 1;
  }
  return 0;
}
