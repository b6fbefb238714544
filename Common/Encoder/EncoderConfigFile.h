#pragma once
// The encoders' configuration files (Local Save / Local Load of tree types 1 and 9): the
// record and nothing else, its first byte marking the kind: 1 for the single-channel
// encoder (113 bytes), 9 for the 4-in-1 encoder (413 bytes).
//
// A file is taken only whole: exactly the record's size and the right mark, checked
// before the record changes. A save replaces the old file only once every byte is written.
#include "Encoder/EncoderWire.h"

#include <QByteArray>
#include <QString>

constexpr uint8_t kEncoderFileMark = 1;
constexpr uint8_t kEncoder4in1FileMark = 9;

// The file's bytes: the record with the mark as its byte 0.
QByteArray EncoderConfigFileBytes(const EncoderParams& params);
QByteArray Encoder4in1ConfigFileBytes(const Encoder4in1Params& params);
// False, and the record untouched, for a file of another size or mark.
bool DecodeEncoderConfigFile(const QByteArray& file, EncoderParams* params);
bool DecodeEncoder4in1ConfigFile(const QByteArray& file, Encoder4in1Params* params);

enum class EncoderFileStatus {
    Ok,
    CannotOpen,  // the file could not be created or read
    Refused,     // not a file of this encoder (size or mark): nothing changed
};
// A save that wrote the file leaves the mark in the record's byte 0 too, as the encoders
// have always kept it (a later write sends its own command byte in its place).
EncoderFileStatus SaveEncoderConfigFile(const QString& path, EncoderParams* params);
EncoderFileStatus SaveEncoder4in1ConfigFile(const QString& path, Encoder4in1Params* params);
EncoderFileStatus LoadEncoderConfigFile(const QString& path, EncoderParams* params);
EncoderFileStatus LoadEncoder4in1ConfigFile(const QString& path, Encoder4in1Params* params);
