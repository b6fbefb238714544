#pragma once
// The multiplex tab of the 4-in-1 encoder pages (types 0x57, 0x66, 0x87): the programs of
// the encoder's five multiplex inputs, the programs of its output, and the five buttons
// that refresh them, move a program into or out of the output and edit an output
// program. A page derives from TfmDev and from this part, builds the tab's controls in its
// constructor (BuildMultiplexControls), calls InitMultiplexTab in its InitFrame and
// answers MulPeer with its own address: every multiplex exchange goes to the page's own
// address and port (MulExchange.h), with the page's type byte.
#include "MulHelper/MulExchange.h"
#include "MulHelper/MulHelper.h"

#include <QList>
#include <QIcon>

#include <memory>

class HeldForDevice;
class QGroupBox;
class QToolButton;
class QTreeWidget;
class QWidget;

class TMulEncoderPart : public MulInterface {
public:
    explicit TMulEncoderPart(uint8_t type) : m_commands(MulCommandsOf(type)) {}
    // Frees the channels' program tables (MulHelperFree).
    ~TMulEncoderPart() override;
    TMulEncoderPart(const TMulEncoderPart&) = delete;
    TMulEncoderPart& operator=(const TMulEncoderPart&) = delete;

    // The group box with the buttons and both trees, laid out on the tab. The channels'
    // tables behind the trees are held for the device the page shows: forgotten with it.
    void BuildMultiplexControls(QWidget* tab);
    // The two trees' roots and five channel nodes; the helper calls this part back.
    void InitMultiplexTab();
    // English or Chinese captions of the five buttons.
    void SetMultiplexCaptions();
    // The main window's image list on both trees.
    void SetMultiplexImages(const QList<QIcon>& images);

    void btnSelectPrgClick();
    void btnUnSelectClick();
    void btnModifPrgClick();
    // The selected input channel read again; a device that gives no reply says so once.
    void btnRefreshInputClick();
    // The five output channels read again, one after the other, up to the first the device
    // does not answer at all (said once); then the root expanded.
    void btnRefreshOutClick();

    // --- MulInterface; the device operations run on a worker ---------------------------
    // EMulCommandFailed when the reply does not come or does not echo the command.
    void ApplyOutput(uint8_t channel) override;
    void RefreshOutputView() override;
    QTreeWidgetItem* FindInputNode(int channel, int programIndex) override;
    // The bytes received; 0 when a reply came that holds no list (another command's
    // reply); -1 when nothing came (silence, or a datagram longer than size).
    int GetInputPrograms(uint8_t channel, uint8_t* buffer, int size) override;
    int GetOutputPrograms(uint8_t channel, uint8_t* buffer, int size) override;
    bool ReadSelection(uint8_t* buffer, int* length) override;
    bool WriteSelection(const uint8_t* buffer, int length) override;
    // EMulCommandFailed as ApplyOutput.
    void ModifyProgram(const PrgInfo& record) override;
    QTreeWidgetItem* AddProgramNode(QTreeWidgetItem* parent, int image, const PrgInfo& record, const QString& text,
                                    int number) override;

    const TMulCommands& MultiplexCommands() const { return m_commands; }

    QGroupBox* GroupBox9 = nullptr;
    QToolButton* btnRefreshOut = nullptr;
    QToolButton* btnModifPrg = nullptr;
    QToolButton* btnRefreshInput = nullptr;
    QToolButton* btnUnSelect = nullptr;
    QToolButton* btnSelectPrg = nullptr;
    QTreeWidget* tvOut1Program = nullptr;
    QTreeWidget* tvInputProgram = nullptr;
    MulHelper Mul;
    // How long a program list is waited for (tests shorten it).
    int ListTimeoutMs = kMulListTimeoutMs;

protected:
    // The page's own device. Called on the worker of a multiplex exchange, while the
    // page is busy; the window gives the exchange up before the page's address changes.
    virtual Peer MulPeer() const = 0;

private:
    TMulCommands m_commands;
    std::unique_ptr<HeldForDevice> m_tablesHeld;
};
