#pragma once

#include <QString>

// Where files live. What the program only reads (help pages, simulation
// images, product-definition files) is looked up beside the program; what it
// writes goes to the per-user data folder.
namespace AppPaths {

// The program folder (VENTORA_PROGRAM_DIR overrides it, for tests and for
// running from a build tree).
QString programFolder();
// The per-user data folder, created on first use (VENTORA_DATA_DIR overrides it).
QString dataFolder();
// Finds a file in a folder without regard to case, as Windows would; returns
// the real path, or an empty string when there is none.
QString findCaseInsensitive(const QString& folder, const QString& fileName);
// Opens a help page with the desktop's viewer. When no viewer can be started,
// says so in a message box naming the page, and returns false.
bool openDocument(const QString& path);

}  // namespace AppPaths
