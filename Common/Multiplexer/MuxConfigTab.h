#pragma once
// The steps of a Local Save and a Local Load that the multiplexer's and the teletext
// multiplexer's tabs take alike, with the tab's messages: the stored reads and the file
// written in place of the old one; the file read and checked; the stored PID tables and
// device block sent back. The tabs keep their own controls and their own order of steps.
#include "Multiplexer/MuxConfigFile.h"
#include "Multiplexer/MuxConfigReads.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <span>

class QWidget;

// The rate and TS id texts into `config` (the rate as typed, the TS id's decimal text read
// as hexadecimal); false after the conversion error.
bool MuxConfigSettingsOf(QWidget* owner, const QString& rateText, const QString& tsIdText, MuxConfigCommon* config);
// A save's last steps: the PID tables and the device block read under the progress dialog
// into `config`, then `encode` (empty: not writable) written in place of the old file. A
// read that fails shows "Operation failed", a file that cannot be written its own message;
// either way the old file stays as it was.
void FinishMuxConfigSave(QWidget* owner, const QString& fileName, const Peer& device, int timeoutMs, int blockMax,
                         const MuxPidSlotRead& readSlot, MuxConfigCommon* config,
                         const std::function<QByteArray()>& encode);
// A load's file: its first `size` bytes (the record; a longer file's rest is not read).
// Nothing after the tab's message when it cannot be opened.
std::optional<QByteArray> ReadMuxConfigImage(QWidget* owner, const QString& fileName, int size);
// `header`, the channel and its stored PID table: one datagram a channel, sent without an
// answer awaited.
std::vector<std::vector<uint8_t>> MuxPidSlotDatagrams(std::span<const uint8_t> header,
                                                      const std::array<std::vector<uint8_t>, kMuxChannels>& stored);
// 47 43 11 01 and the stored device block, sent without an answer awaited.
std::vector<uint8_t> MuxDeviceBlockDatagram(const std::vector<uint8_t>& block);
