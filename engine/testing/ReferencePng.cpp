/*
 * Decodes a PNG held in memory into 8-bit RGBA rows. decodeWithLibpng clears the result and checks
 * the signature, then decodeRows lets libpng pull the bytes through readBytes. Errors raised by
 * libpng or by the checks here jump back into decodeRows, which frees the structs and returns
 * false.
 */
#include "testing/ReferencePng.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

namespace numiko {
namespace testing {

namespace {

struct Source {
    const unsigned char* data;
    size_t size;
    size_t at;
};

void readBytes(png_structp png, png_bytep out, png_size_t count)
{
    Source* src = static_cast<Source*>(png_get_io_ptr(png));
    // The cursor never passes size, so this subtraction cannot wrap, while adding count to it
    // could.
    if (src->size - src->at < count) png_error(png, "the file ends early");
    std::memcpy(out, src->data + src->at, count);
    src->at += count;
}

// libpng requires that its error handler does not return, hence the jump.
void fail(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void ignoreWarning(png_structp, png_const_charp) {}

// Written without C++ objects that a longjmp would skip: the rows go into
// memory the caller sized once the header is known.
bool decodeRows(Source& src, ReferencePicture& out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignoreWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return false;
    }
    png_set_read_fn(png, &src, readBytes);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // At most 536870911 pixels pass, which keeps the byte count within an int; 30000 by 20000 is
    // refused. A row longer than width * 4 would make png_read_row write past its place.
    if (width > 0x7fffffff || height > 0x7fffffff || (size_t)width * height > (size_t)0x7fffffff / 4 ||
        png_get_rowbytes(png, info) != (png_size_t)width * 4)
        png_error(png, "unexpected layout");
    out.width = (int)width;
    out.height = (int)height;
    out.rgba.assign((size_t)width * height * 4, 0);
    // Interlaced pictures take several passes over the same rows, each adding to what the last
    // left there.
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, out.rgba.data() + (size_t)y * width * 4, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

bool decodeWithLibpng(const unsigned char* data, size_t size, ReferencePicture& out)
{
    out = ReferencePicture();
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    Source src{data, size, 0};
    return decodeRows(src, out);
}

}  // namespace testing
}  // namespace numiko
