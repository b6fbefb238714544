/*
 * Turns the contents of the NIT editor's controls into section bytes whose version number moves on
 * only when a section was really built. BuildRemuxNit has ReadContent gather header, cable rows
 * and satellite rows, builds the bytes from them and then stores the new version in the caller's
 * counter. A helper object tied to the editor puts the controls back to their look as made when
 * the device is forgotten.
 */
#include "Remux/RemuxNit.h"

#include "platform/gui/ShownDevice.h"
#include "z/ctrls/Convert.h"
#include "z/ctrls/OperationFailed.h"
#include "z/program.h"
#include "z/trace.h"

#include <QLineEdit>
#include <QTreeWidget>

#include <algorithm>
#include <stdexcept>

class TfmRemuxNit::AsMadeForEachDevice final : public QObject, public HeldForDevice {
public:
    explicit AsMadeForEachDevice(TfmRemuxNit* editor)
        : QObject(editor)
        , HeldForDevice(editor)
        , m_editor(editor)
    {
    }

protected:
    void ForgetDevice() override { m_editor->ShowAsMade(); }

private:
    TfmRemuxNit* m_editor;
};

TfmRemuxNit::TfmRemuxNit(QWidget* parent)
    : TfmNIT(parent)
{
    // No pointer is kept: the editor is the helper's QObject parent and deletes it.
    new AsMadeForEachDevice(this);
}

bool TfmRemuxNit::ReadContent(NitContent* content)
{
    if (!ReadHeader(content, true))
        return false;
    if (content->privateTag != 0) {
        const std::string& text = content->privateText;
        // Digits the device would receive as bytes nobody typed.
        if (!std::all_of(text.begin(), text.end(), [](char c) { return HexDigitValue(c) >= 0; })) {
            ShowConvertError(this, EConvertError(text));
            return false;
        }
    }
    try {
        // A row that throws leaves the entries before it in content, so callers must drop content
        // on false.
        ReadCableRows(content);
        for (int i = 0; i < lvSatellite->topLevelItemCount(); ++i)
            content->satellite.push_back(SatelliteEntryOfRow(lvSatellite->topLevelItem(i)));
    } catch (const std::invalid_argument& e) {
        ShowConvertError(this, e);
        return false;
    }
    return true;
}

int BuildRemuxNit(TfmRemuxNit* editor, int& versionCounter, uint8_t* out)
{
    NitContent content;
    if (!editor->ReadContent(&content))
        return -1;
    // Wraps within 0 to 31: after 31 comes (31 + 1) % 32 = 0.
    const int version = (versionCounter + 1) % 32;
    const int n = BuildRemuxNitBytes(content, version, out, kMaxSectionBytes);
    // The name in every cable entry makes the section grow with the list: more than a
    // section holds is refused, never cut, and uses up no version.
    if (n < 0) {
        ShowOperationFailed(editor);
        return n;
    }
    versionCounter = version;
    return n;
}

int& QpskToTransMuxNitVersion()
{
    static int version = 0;
    return version;
}

int BuildQpskToTransMuxNit(TfmRemuxNit* editor, uint8_t* out)
{
    return BuildRemuxNit(editor, QpskToTransMuxNitVersion(), out);
}
