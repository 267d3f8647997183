// The demonstration database's contents and its report definition.
#pragma once

#include <string>

class B_Database;

namespace seed {

// Groups, models, objects with their names below the symbols, connections
// and free texts, into a database just initialised.
void CreateDemo(B_Database& db);

// The folder of report definitions beside the servers' folder.
std::string ReportFolder();

// Writes the demonstration report there unless a file of its name is there
// already; answers its path.
std::string WriteReport();

}  // namespace seed
