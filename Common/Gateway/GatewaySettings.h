#pragma once
// Whole numbers of the console's settings store that the gateway pages keep: a value that
// is missing is created with 10000 when it is first read, as the list time-out
// "DecoderFrame59" (milliseconds) of the three gateways' program lists is.
#include <QString>

#include <climits>

class QWidget;

// The value, written as 10000 first when it does not exist. Throws RegistryError for a
// stored value that is no whole number.
int ReadIntSetting(const QString& name);
void WriteIntSetting(const QString& name, int value);

// The list time-out for the next program-list read (read afresh each time, so a change on
// any gateway page applies to the next read of every one). A stored value that is no
// whole number is shown to the operator and gives false: the read is not made.
bool DecoderListTimeoutOrShow(QWidget* parent, int* timeoutMs);

class QLineEdit;

// The longest list time-out the setting holds, in whole seconds.
inline constexpr int kDecoderListTimeoutMaxSeconds = INT_MAX / 1000;

// The gateway pages' edit "edtTransMux_Timeout": the list time-out in whole seconds.
void ShowDecoderListTimeout(QLineEdit* edit);
// Its exit: the seconds typed, times 1000, into the settings. A text that is no number is
// shown as the conversion error, the edit gets back the value it showed, nothing is
// written; seconds beyond what the setting holds are held at its limits.
void DecoderListTimeoutExit(QLineEdit* edit);
