/*
 * Decodes JPEG bytes held in memory into a QImage through libjpeg, turning the library's fatal
 * errors into a false return with a text. The error hook formats the message and jumps back into
 * the decoding frame, which frees the decoder and copies the text out. The public entry then
 * answers a failure with a fresh null image, so a partly filled picture is not handed on.
 */
#include "logo/JpegLogo.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>

namespace {

// libjpeg's own error handler ends the process; this one returns to the decoder.
struct ErrorManager {
    // Must stay the first member: libjpeg holds a pointer to this part, and the error hook casts
    // it back to the whole struct.
    jpeg_error_mgr pub;
    jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that this hook does not return, so it jumps to the setjmp point, whose frame
// must still be active.
void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    longjmp(err->escape, 1);
}

void NoOutput(j_common_ptr) {}

void SetMessage(char* message, const char* text)
{
    std::snprintf(message, JMSG_LENGTH_MAX, "%s", text);
}

// Only plain data lives in this frame, so leaving it by longjmp skips no destructor; the
// image belongs to the caller.
bool DecodeInto(const unsigned char* data, unsigned long size, QImage& out, char* message)
{
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = NoOutput;
    err.message[0] = 0;
    if (setjmp(err.escape)) {
        jpeg_destroy_decompress(&cinfo);
        SetMessage(message, err.message);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    // libjpeg converts YCCK only as far as CMYK, so both four-component kinds are taken as CMYK
    // and turned into RGB in the row loop.
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    // Decided from the header alone: 8192 x 4096 is exactly the pixel limit and passes, while
    // 16384 x 16384 keeps the side limit but has too many pixels.
    if (cinfo.image_width > unsigned(kJpegMaxSide) || cinfo.image_height > unsigned(kJpegMaxSide)
        || qint64(cinfo.image_width) * cinfo.image_height > kJpegMaxPixels) {
        jpeg_destroy_decompress(&cinfo);
        SetMessage(message, "picture too large");
        return false;
    }
    jpeg_start_decompress(&cinfo);
    const int width = int(cinfo.output_width);
    const int height = int(cinfo.output_height);
    out = QImage(width, height, cmyk ? QImage::Format_RGB32 : QImage::Format_RGB888);
    if (out.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        SetMessage(message, "out of memory");
        return false;
    }
    // CMYK rows pass through a row of libjpeg's own memory, freed with the decoder.
    JSAMPARRAY cmykRow = cmyk ? (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                           JDIMENSION(width) * 4, 1)
                              : nullptr;
    // Adobe writes CMYK inverted.
    const bool inverted = cmyk && cinfo.saw_Adobe_marker;
    while (cinfo.output_scanline < cinfo.output_height) {
        const int line = int(cinfo.output_scanline);
        // RGB rows are decoded straight into the image; scanLine allows for the padding at the end
        // of its rows.
        JSAMPROW row = cmyk ? cmykRow[0] : out.scanLine(line);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            break;
        if (cmyk) {
            auto* target = reinterpret_cast<QRgb*>(out.scanLine(line));
            for (int x = 0; x < width; ++x) {
                int c = row[4 * x], m = row[4 * x + 1], y = row[4 * x + 2], k = row[4 * x + 3];
                // The product below needs 255 to mean no ink. Plain cyan stored as 255, 0, 0, 0
                // becomes 0, 255, 255, 255 here and gives RGB 0, 255, 255.
                if (!inverted) {
                    c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k;
                }
                target[x] = qRgb(c * k / 255, m * k / 255, y * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

bool LooksLikeJpeg(const QByteArray& bytes)
{
    // The size test comes first so short input is not indexed; the casts matter where char is
    // signed and 0xFF would compare as -1.
    return bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8 && uint8_t(bytes[2]) == 0xFF;
}

QImage DecodeJpeg(const QByteArray& bytes, QString* error)
{
    QImage image;
    char message[JMSG_LENGTH_MAX] = {};
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("empty JPEG file");
        return image;
    }
    if (!DecodeInto(reinterpret_cast<const unsigned char*>(bytes.constData()), static_cast<unsigned long>(bytes.size()),
                    image, message)) {
        if (error)
            *error = QString::fromLocal8Bit(message);
        return QImage();
    }
    return image;
}
