#pragma once
// The operator's answer to the NIT editor's cable stream dialog, as a dialog seam plays it:
// TS 1 of network 1 at 474 MHz, 6.875 Msymbol/s, 64 QAM, confirmed.
#include "NitEntryDialog/NitEditingForm.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

inline int EnterCableStream474(QDialog* d)
{
    auto* f = static_cast<TfrmNitEditing*>(d);
    f->edtTs_Id->setText("1");
    f->edtOriginal_Network_Id->setText("1");
    f->edtFreq->setText("474");
    f->edtSymbol_rate->setText("6.875");
    f->cbModu->setCurrentIndex(2);   // 64 QAM
    return int(QDialog::Accepted);
}
