/*
 * Streams a picture to a PNG file row by row through libpng, and reads one back into memory. The
 * public writers differ only in how the file is opened and in the row filler they hand to
 * writeRgb, which holds the file, the libpng structs and the cleanup for all of them. libpng
 * reports errors by longjmp, so writing and reading each set their jump point after the row buffer
 * exists and before the first libpng call that does I/O.
 */
#include "platform/window/png.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace pc {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// No half picture is left behind; only a plain file is ever removed (a path
// such as /dev/full stays what it is).
void removeHalfFile(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove(path.c_str());
}

// The file to write: any at the path, or (fresh) one made new, O_EXCL and
// O_NOFOLLOW, so that nothing standing there (an earlier picture, a link,
// a FIFO) is ever written.
std::FILE* openForPng(const std::string& path, bool fresh) {
  if (!fresh) return std::fopen(path.c_str(), "wb");
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "wb");
  // Once fdopen succeeds the stream owns the descriptor; until then it must be closed here.
  if (!f) ::close(fd);
  return f;
}

// Writes width x height pixels as 8-bit RGB; fillRow(y, row) puts row y's
// bytes into `row` (3 a pixel).
template <typename FillRow>
bool writeRgb(const std::string& path, bool fresh, int width, int height, FillRow fillRow,
              std::string* why) {
  // Tested before the file is opened, since opening with "wb" would already empty an earlier
  // picture.
  if (width <= 0 || height <= 0) {
    if (why) *why = "empty screen";
    return false;
  }
  File f(openForPng(path, fresh));
  if (!f) {
    // Building the message may change errno, and the F12 screenshot tells a taken name (EEXIST)
    // from other failures by it, so it is put back before returning.
    const int error = errno;
    if (why) *why = path + ": " + std::strerror(error);
    errno = error;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    if (why) *why = "out of memory";
    return false;
  }
  std::vector<png_byte> row(size_t(width) * 3);  // before setjmp, as above
  // A libpng error in any call below lands here with a nonzero value. The file is closed before
  // its partial contents are removed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    f.reset();
    removeHalfFile(path);
    if (why) *why = path + ": write error";
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    fillRow(y, row.data());
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // release() gives up ownership first, so that FileCloser does not close the stream a second
  // time; closing by hand is what makes the result of the final flush visible.
  if (std::fclose(f.release()) != 0) {  // a full disk shows here
    if (why) *why = path + ": " + std::strerror(errno);
    removeHalfFile(path);
    return false;
  }
  return true;
}

}  // namespace

namespace {

bool writeRaster(const std::string& path, bool fresh, const Raster& raster, const Palette& palette,
                 std::string* why) {
  return writeRgb(
      path, fresh, raster.width(), raster.height(),
      [&](int y, png_byte* row) {
        for (int x = 0; x < raster.width(); ++x) {
          // The mask keeps the palette index within 0 to 15.
          const Rgb c = palette[raster.get(x, y) & 15];
          row[3 * x] = c.r, row[3 * x + 1] = c.g, row[3 * x + 2] = c.b;
        }
      },
      why);
}

}  // namespace

bool writePng(const std::string& path, const Raster& raster, const Palette& palette,
              std::string* why) {
  return writeRaster(path, false, raster, palette, why);
}

bool writeNewPng(const std::string& path, const Raster& raster, const Palette& palette,
                 std::string* why) {
  return writeRaster(path, true, raster, palette, why);
}

bool writePng(const std::string& path, int width, int height, const uint32_t* pixels,
              std::string* why) {
  return writeRgb(
      path, false, width, height,
      [&](int y, png_byte* row) {
        // The top byte of a pixel is dropped: 0xFF102030 becomes the bytes 10, 20, 30.
        const uint32_t* px = pixels + size_t(y) * width;
        for (int x = 0; x < width; ++x) {
          row[3 * x] = png_byte(px[x] >> 16), row[3 * x + 1] = png_byte(px[x] >> 8);
          row[3 * x + 2] = png_byte(px[x]);
        }
      },
      why);
}

bool readPng(const std::string& path, RgbImage* image, std::string* why) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    if (why) *why = path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    if (why) *why = "out of memory";
    return false;
  }
  std::vector<png_byte> row;  // before setjmp: a longjmp must skip no destructor
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    if (why) *why = path + ": not a readable PNG";
    return false;
  }
  png_init_io(png, f.get());
  png_read_info(png, info);
  // Together these bring palette, grey, 16-bit and transparent pictures to one layout of 3 bytes a
  // pixel, which the copying loop relies on. The update must follow them and precede
  // png_get_rowbytes, so that the row size is that of the converted rows.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  const int w = static_cast<int>(png_get_image_width(png, info));
  const int h = static_cast<int>(png_get_image_height(png, info));
  row.resize(png_get_rowbytes(png, info));
  // From here on a failure leaves the image sized but only partly filled, so its contents count
  // only when the result is true.
  image->width = w;
  image->height = h;
  image->px.assign(size_t(w) * h, Rgb{});
  for (int y = 0; y < h; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < w; ++x)
      image->px[size_t(y) * w + x] = Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace pc
