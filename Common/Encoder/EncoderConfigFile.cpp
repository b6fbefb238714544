/*
 * Stores encoder settings as a file holding one fixed-size record, and reads them back, for two
 * kinds of encoder. Saving encodes a copy whose Command is the kind's mark, writes it, and then
 * puts the mark in the caller's parameters too. Loading accepts a file only if its size and first
 * byte fit the kind and the decoder agrees. The templates hold the shared steps, and the public
 * functions supply the size, mark and codec.
 */
#include "Encoder/EncoderConfigFile.h"

#include "platform/core/ReplaceFile.h"

#include <QFile>

namespace {

// Copies the bytes, so the result outlives the temporary record it is made from.
template <typename Bytes>
QByteArray AsFile(const Bytes& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// A view without a copy: the array must outlive the span and stay unmodified meanwhile.
std::span<const uint8_t> AsSpan(const QByteArray& bytes)
{
    return { reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()) };
}

template <typename Params, typename Decode>
bool DecodeFile(const QByteArray& file, int size, uint8_t mark, Params* params, Decode decode)
{
    // The size is tested first so that file[0] exists; an empty file is refused there. A mismatch
    // returns before params is touched.
    if (file.size() != size || uint8_t(file[0]) != mark)
        return false;
    return decode(AsSpan(file), params);
}

template <typename Params, typename Encode>
EncoderFileStatus Save(const QString& path, uint8_t mark, Params* params, Encode encode)
{
    // Any failed write is reported as CannotOpen, and the caller's Command then keeps its old
    // value.
    if (!WriteFileReplacing(path, encode(*params)))
        return EncoderFileStatus::CannotOpen;
    params->Command = mark;
    return EncoderFileStatus::Ok;
}

template <typename Params, typename Decode>
EncoderFileStatus Load(const QString& path, int size, Params* params, Decode decode)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return EncoderFileStatus::CannotOpen;
    // One byte more than the record tells a longer file from the record itself.
    const QByteArray bytes = file.read(size + 1);
    // A short read is caught by the decoder's size test, so it ends as Refused, as does a wrong
    // mark.
    return decode(bytes, params) ? EncoderFileStatus::Ok : EncoderFileStatus::Refused;
}

} // namespace

QByteArray EncoderConfigFileBytes(const EncoderParams& params)
{
    // The mark goes into a copy, leaving the caller's parameters as they were; only a completed
    // save changes them.
    EncoderParams marked = params;
    marked.Command = kEncoderFileMark;
    return AsFile(EncodeEncoderParams(marked));
}

QByteArray Encoder4in1ConfigFileBytes(const Encoder4in1Params& params)
{
    Encoder4in1Params marked = params;
    marked.Command = kEncoder4in1FileMark;
    return AsFile(EncodeEncoder4in1Params(marked));
}

bool DecodeEncoderConfigFile(const QByteArray& file, EncoderParams* params)
{
    return DecodeFile(file, kEncoderParamsSize, kEncoderFileMark, params, DecodeEncoderParams);
}

bool DecodeEncoder4in1ConfigFile(const QByteArray& file, Encoder4in1Params* params)
{
    return DecodeFile(file, kEncoder4in1ParamsSize, kEncoder4in1FileMark, params, DecodeEncoder4in1Params);
}

EncoderFileStatus SaveEncoderConfigFile(const QString& path, EncoderParams* params)
{
    return Save(path, kEncoderFileMark, params, EncoderConfigFileBytes);
}

EncoderFileStatus SaveEncoder4in1ConfigFile(const QString& path, Encoder4in1Params* params)
{
    return Save(path, kEncoder4in1FileMark, params, Encoder4in1ConfigFileBytes);
}

EncoderFileStatus LoadEncoderConfigFile(const QString& path, EncoderParams* params)
{
    return Load(path, kEncoderParamsSize, params, DecodeEncoderConfigFile);
}

EncoderFileStatus LoadEncoder4in1ConfigFile(const QString& path, Encoder4in1Params* params)
{
    return Load(path, kEncoder4in1ParamsSize, params, DecodeEncoder4in1ConfigFile);
}
