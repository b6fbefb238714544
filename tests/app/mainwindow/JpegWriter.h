#pragma once
// JPEG pictures for the logo tests, made with libjpeg's encoder, so the decoder is checked
// against files it did not write itself.
#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace mwtest {

// A w x h picture of one colour (RGB, or grey when `grey`), quality 95.
inline QByteArray EncodeTestJpeg(int w, int h, int r, int g, int b, bool grey = false)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    QByteArray row(w * cinfo.input_components, '\0');
    for (int x = 0; x < w; ++x) {
        if (grey) {
            row[x] = char(r);
        } else {
            row[3 * x] = char(r);
            row[3 * x + 1] = char(g);
            row[3 * x + 2] = char(b);
        }
    }
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW p = reinterpret_cast<JSAMPROW>(row.data());
        jpeg_write_scanlines(&cinfo, &p, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    return bytes;
}

} // namespace mwtest
