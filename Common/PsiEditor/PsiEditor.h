#pragma once
// The external PSI editor: a closed library beside the program whose ShowPsiEditor opens an
// editor for one device. Its companion "CRC32_DES3.dll" must be loaded first (it is not
// called); a missing library or function is skipped without a word, as the pages expect.
#include <QString>

class TPsiEditorLibrary {
public:
    // Libraries are looked for in `folder` only.
    explicit TPsiEditorLibrary(QString folder);
    // Loads the libraries while the editor is not loaded yet, then calls ShowPsiEditor with
    // the device's IPv4 address (network order, as the address parser gives it) and kind.
    // True when the editor's function was called.
    bool Show(const char* ip, int kind);
    bool Loaded() const { return m_editor != nullptr; }

private:
    QString m_folder;
    void* m_editor = nullptr;
};

// The console's editor library, from the program's folder. The pages pass kind 1, 2 or 3.
// True when the editor's function was called; false when the editor did not open.
bool ShowPsiEditorDll(const char* ip, int kind);
