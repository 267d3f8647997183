// The installer's step for the shell's profile: the language when none is
// chosen, the application plug-ins listed in applications.txt beside the
// program that "Applications" does not name yet, and the server named on the
// command line in the connection service's list, and the program directory
// as the report script directory (it holds the global report script). Values
// already there are left alone, except a report script directory that holds
// no global report script (a program directory the program has left).
#include <YRegistry.h>
#include <windows.h>

#include <fstream>
#include <iostream>
#include <set>
#include <string>

int main(int argc, char** argv) {
  CString app;
  YRegistry::GetAppName(app);
  if (argc > 1 && YRegistry::GetProfileString("Database", "Server", argv[1], "").IsEmpty())
    YRegistry::WriteProfileString("Database", "Server", argv[1], argv[1]);
  if (YRegistry::GetProfileString(app, "International", "InitialLanguage", "").IsEmpty())
    YRegistry::WriteProfileString(app, "International", "InitialLanguage", "en");

  // Every listed plug-in that the section does not name yet is added; the
  // values there stay as they are.
  std::set<std::string> present;
  std::set<std::string> names;
  HKEY section = YRegistry::GetSectionKey(app, "Applications");
  for (DWORD i = 0; section != NULL; ++i) {
    char name[256];
    char data[1024];
    DWORD nameLength = sizeof name, dataBytes = sizeof data - 1, type = 0;
    if (RegEnumValueA(section, i, name, &nameLength, NULL, &type, reinterpret_cast<BYTE*>(data), &dataBytes) !=
        ERROR_SUCCESS)
      break;
    names.insert(name);
    data[dataBytes] = 0;
    if (type == REG_SZ) present.insert(data);
  }
  if (section != NULL) RegCloseKey(section);

  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string dir(path);
  dir.resize(dir.find_last_of('/') + 1);

  const char* const kGlobalScript = "Basic/zns_glob.bas";
  std::string scripts(YRegistry::GetProfileString("KEST-Atrium", "Report", "Script Directory", ""));
  if (!scripts.empty() && scripts.back() != '/' && scripts.back() != '\\') scripts += '/';
  if (scripts.empty() || !std::ifstream(scripts + kGlobalScript))
    YRegistry::WriteProfileString("KEST-Atrium", "Report", "Script Directory", dir.c_str());
  std::ifstream list(dir + "applications.txt");
  std::string line;
  int n = 0;
  while (std::getline(list, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#' || present.count(line)) continue;
    std::string name;
    do name = "App" + std::to_string(++n);
    while (names.count(name));
    if (!YRegistry::WriteProfileString(app, "Applications", name.c_str(), line.c_str())) {
      std::cerr << "modeler-setup: cannot write the application " << line << "\n";
      return 1;
    }
    present.insert(line);
  }
  return 0;
}
