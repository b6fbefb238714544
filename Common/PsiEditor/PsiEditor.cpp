#include "PsiEditor/PsiEditor.h"

#include "platform/core/LibraryLoader.h"
#include "z/udp.h"

#include <cstdint>
#include <utility>

namespace {
using ShowPsiEditorFn = void (*)(uint32_t address, int kind);
}

TPsiEditorLibrary::TPsiEditorLibrary(QString folder)
    : m_folder(std::move(folder))
{
}

bool TPsiEditorLibrary::Show(const char* ip, int kind)
{
    if (!m_editor) {
        // The editor needs its companion in memory; the companion stays loaded for it.
        if (!LoadLibraryFrom(m_folder, "CRC32_DES3.dll"))
            return false;
        m_editor = LoadLibraryFrom(m_folder, "PSIEditor.dll");
        if (!m_editor)
            return false;
    }
    auto show = reinterpret_cast<ShowPsiEditorFn>(LibrarySymbol(m_editor, "ShowPsiEditor"));
    if (!show)
        return false;
    in_addr address {};
    // The address parser's "none" for a text that is no dotted quad.
    const uint32_t value = ip && ParseIpv4(ip, &address) ? address.s_addr : 0xFFFFFFFFu;
    show(value, kind);
    return true;
}

bool ShowPsiEditorDll(const char* ip, int kind)
{
    static TPsiEditorLibrary library(ProgramFolder());
    return library.Show(ip, kind);
}
