// The installer's step for the shell's profile: on first run the language and
// the application plug-ins listed in applications.txt beside the program, and
// the server named on the command line in the connection service's list.
// Values already there are left alone.
#include <YRegistry.h>
#include <windows.h>

#include <fstream>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  CString app;
  YRegistry::GetAppName(app);
  if (argc > 1 && YRegistry::GetProfileString("Database", "Server", argv[1], "").IsEmpty())
    YRegistry::WriteProfileString("Database", "Server", argv[1], argv[1]);
  if (YRegistry::GetProfileString(app, "International", "InitialLanguage", "").IsEmpty())
    YRegistry::WriteProfileString(app, "International", "InitialLanguage", "en");

  HKEY root = YRegistry::GetAppRegistryKey(app);
  HKEY existing = NULL;
  if (root != NULL && RegOpenKeyExA(root, "Applications", 0, KEY_READ, &existing) == ERROR_SUCCESS) {
    RegCloseKey(existing);
    return 0;
  }
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(NULL, path, MAX_PATH);
  std::string dir(path);
  dir = dir.substr(0, dir.find_last_of('/') + 1);
  std::ifstream list(dir + "applications.txt");
  std::string line;
  int n = 0;
  while (std::getline(list, line)) {
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::string name = "App" + std::to_string(++n);
    if (!YRegistry::WriteProfileString(app, "Applications", name.c_str(), line.c_str())) {
      std::cerr << "modeler-setup: cannot write the application " << line << "\n";
      return 1;
    }
  }
  return 0;
}
