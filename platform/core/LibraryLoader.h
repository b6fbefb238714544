#pragma once
// Run-time loading of the closed libraries that sit beside the program (the external PSI
// editor). A library is taken only from the named folder, never searched for elsewhere.
#include <QString>

// The program's folder, where those libraries live.
QString ProgramFolder();

// Loads folder/fileName (symbols resolved now and offered to libraries loaded later).
// nullptr when the file is missing or cannot be loaded; nothing is reported.
void* LoadLibraryFrom(const QString& folder, const QString& fileName);
// LoadLibraryFrom(ProgramFolder(), fileName).
void* LoadProgramLibrary(const QString& fileName);
// The exported symbol, nullptr when the library has none of that name.
void* LibrarySymbol(void* library, const char* name);
