#pragma once
// The program order frame: for every output program of a device its program number and old
// index, and the new program number and new index the operator assigns.
//
// One host lets the frame talk to the device itself (Get, Parse, Set: group 0x44, command
// 0x0A, to the frame's IP text at the selected device's port); the others bind the three
// buttons to their own exchanges and use only the list, ProgramOrderFromBuffer,
// ProgramOrderToBuffer and LocaliseProgramOrder.
//
// The frame's own exchange keeps its last request and reply in a buffer of its own, held
// with the device its page showed when it was read: a Set carries the old indexes and
// program numbers of that read, so it goes only to that device in that showing, and
// nothing goes before it was read. The page forgets it with its look. A Get or Parse that
// gets no answer, or one that is not the block asked for, says so once and leaves the list
// as it was; its rows then stand for no read, and a Set asks for one first.
#include "DEVFRAME/RecordExchange.h"
#include "z/prgorder.h"

#include <QFrame>

#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// How long the frame's own Get and Parse wait for the device (ms); tests shorten them.
struct ProgramOrderTimeouts {
    int Get = 500;
    int Parse = 30000;
};

class TfmProgram_order : public QFrame {
    Q_OBJECT

public:
    explicit TfmProgram_order(QWidget* owner = nullptr);

    // Row i: caption = program number (hexadecimal), sub-items old index, new program number
    // (hexadecimal), new index.
    QTreeWidget* lvProgram = nullptr;
    QLineEdit* edtNewPrgNum = nullptr;
    QLineEdit* edtOrder = nullptr;
    QLabel* lblNewPrgNum = nullptr;
    QLabel* lblNewOrder = nullptr;
    QPushButton* btnGet = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnParse = nullptr;

    // The device's IP text (at most 15 characters are kept), where the exchanges go. The
    // block read before belongs to the device the page showed before: the page forgets it
    // when it shows another device, and a Set needs a read of the device shown now.
    void SetIp(const char* ip);
    const char* Ip() const { return m_ip; }

    void btnGetClick();
    void btnParseClick();
    void btnSetClick();
    void lvProgramClick();
    // The operator typed into the edit: the selected row takes the text.
    void edtNewPrgNumChange();
    void edtOrderChange();

    static constexpr int kBufferSize = 204;
    ProgramOrderTimeouts Timeouts;

private:
    void ReadOrder(uint8_t mode, int timeoutMs);

    char m_ip[16] = {};
    // 47 44 0A, then the ProgramOrderBlock of the last Get or Parse that this frame read,
    // checked and listed.
    DeviceRecord<std::array<uint8_t, kBufferSize>> m_buffer { this };
};

// Clears the list and adds one row per entry of a block of `length` bytes. The count, or -1
// (empty list) when the count is above 32 or the bytes end before its entries.
int ProgramOrderFromBuffer(TfmProgram_order* frame, const uint8_t* block, int length = kProgramOrderBlockSize);
// Writes the row count and each row's new program number and new index into the block the
// host last read (mode, old indexes and program numbers stay). The count, or -1 when a text
// is not a number (the conversion error is shown) or the block is too small; the block is
// then unchanged.
int ProgramOrderToBuffer(TfmProgram_order* frame, uint8_t* block, int capacity = kProgramOrderBlockSize);
void LocaliseProgramOrder(TfmProgram_order* frame);
