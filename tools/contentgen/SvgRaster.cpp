/*
 * Loads an SVG with librsvg, draws the whole document into a Cairo image surface of its pixel size
 * and converts Cairo's premultiplied words into a straight-alpha Picture. Each exit path releases
 * the handle, context, surface and GError it holds at that point.
 */
#include "SvgRaster.h"

#include <cairo.h>
#include <cmath>
#include <librsvg/rsvg.h>

namespace ContentGen
{

bool SvgRaster::Render(const std::string& path, Picture& out, std::string& error)
{
    GError* gerror = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(path.c_str(), &gerror);
    if (!handle)
    {
        error = path + ": " + (gerror ? gerror->message : "cannot be read");
        if (gerror)
            g_error_free(gerror);
        return false;
    }
    // 96 per inch is the rate at which physical units such as mm are turned into pixels.
    rsvg_handle_set_dpi(handle, 96.0);
    gdouble w = 0, h = 0;
    // Refuses documents whose size cannot be given in pixels, and sizes outside 1 to 8192.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h) || w < 1 || h < 1 || w > 8192 || h > 8192)
    {
        error = path + ": the document needs a width and height in pixels (1 to 8192)";
        g_object_unref(handle);
        return false;
    }
    // Rounded up, so a document 10.5 units wide gets 11 columns; the viewport keeps the exact
    // size.
    const int width = static_cast<int>(std::ceil(w));
    const int height = static_cast<int>(std::ceil(h));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(surface);
    const RsvgRectangle viewport{0, 0, w, h};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &gerror);
    cairo_destroy(cr);
    g_object_unref(handle);
    if (!drawn)
    {
        error = path + ": " + (gerror ? gerror->message : "cannot be drawn");
        if (gerror)
            g_error_free(gerror);
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    // Cairo keeps premultiplied words; the image files hold straight alpha.
    out = Picture(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y)
    {
        // Rows are stride bytes apart, which can exceed width * 4; read as native words, Cairo's
        // ARGB32 has the same 0xAARRGGBB layout as Picture.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t p = row[x];
            const std::uint32_t a = p >> 24;
            if (a == 0)
                continue;
            // Divides by alpha with rounding and clamps to 255; e.g. alpha 128 with channel 64
            // gives (16320 + 64) / 128 = 128. Fully transparent pixels stay 0.
            auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
            out.At(x, y) = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

} // namespace ContentGen
