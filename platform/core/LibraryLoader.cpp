#include "platform/core/LibraryLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

QString ProgramFolder()
{
    return QCoreApplication::applicationDirPath();
}

void* LoadLibraryFrom(const QString& folder, const QString& fileName)
{
    // An absolute path, so that the loader never searches its own paths for the name.
    const QString path = QDir(folder).absoluteFilePath(fileName);
    if (!QFile::exists(path))
        return nullptr;
    return dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_GLOBAL);
}

void* LoadProgramLibrary(const QString& fileName)
{
    return LoadLibraryFrom(ProgramFolder(), fileName);
}

void* LibrarySymbol(void* library, const char* name)
{
    return library ? dlsym(library, name) : nullptr;
}
