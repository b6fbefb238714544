#pragma once
// The console's settings store. On the desktop it was the current user's registry under
// "Software\kvetra\zmt"; here it is an INI file in the user's config folder
// (organisation "kvetra", application "zmt": ~/.config/kvetra/zmt.conf), with the same
// key path as groups inside it, so values keep their names and kinds.
//
// Like the registry wrapper it stands in for, a value of the wrong kind is an error
// (RegistryError), not a silent default: the callers show it and stop.
#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

class QSettings;
class QVariant;

class RegistryError : public std::runtime_error {
public:
    explicit RegistryError(const QString& text);
};

class Registry {
public:
    // The program's key, or one of its sub-keys ("AnalogModulator"). The key needs no
    // creating: it exists as soon as a value is written under it.
    explicit Registry(const QString& subKey = QString());
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    bool ValueExists(const QString& name) const;
    void DeleteValue(const QString& name);

    // Integers; a value that is not a whole number throws RegistryError.
    int ReadInteger(const QString& name) const;
    void WriteInteger(const QString& name, int value);
    // Booleans are kept as integers (non-zero is true), as the desktop program kept them.
    bool ReadBool(const QString& name) const;
    void WriteBool(const QString& name, bool value);
    QString ReadString(const QString& name) const;
    void WriteString(const QString& name, const QString& value);

    // Raw bytes. Reads at most `capacity` bytes into `buffer` and returns how many it
    // read; a stored value longer than the buffer, or one that is not raw bytes, throws.
    int ReadBinaryData(const QString& name, void* buffer, int capacity) const;
    void WriteBinaryData(const QString& name, const void* bytes, int length);

    // The usual pattern of the program: a missing value is created with its default,
    // then the stored value is read.
    int ReadIntegerOrCreate(const QString& name, int defaultValue);
    bool ReadBoolOrCreate(const QString& name, bool defaultValue);
    QString ReadStringOrCreate(const QString& name, const QString& defaultValue);

    // Writes pending changes to the file. Values written or deleted are also written when the
    // object goes away. Defaults created by the ...OrCreate reads on the window's thread are
    // seen at once by every Registry and reach the file with the next such write, a Flush,
    // or the application's end (a page's first showing does not wait for the disk).
    void Flush();

    // The INI file behind every Registry object of this process.
    static QString FileName();

private:
    QString Key(const QString& name) const;
    void CreateIfMissing(const QString& name, const QVariant& defaultValue);

    QSettings* m_settings = nullptr;   // the window thread's kept store, or m_own
    std::unique_ptr<QSettings> m_own;  // off the window's thread: a store of its own
    QString m_group;
    bool m_written = false;
};
