// The demo's own picture and caption.
#pragma once
#include "media/picture_reduce.hpp"
#include "pc98/boot.hpp"
#include "pc98/text_font.hpp"

namespace frontend {

// 640 x 400: a colourful stretch of the Mandelbrot set's edge, full of fine
// filaments, so that every step of a dissolve shows; as reduce_picture
// reduces it with dithering for the mode, made at build time
// (demo_picture_maker.cpp).
IndexedPicture demo_picture(PictureMode mode);

// The same picture as the 256-colour screen shows it, for pictures made
// outside the machine.
RgbImage demo_rgb_picture();

// Writes the caption onto a graphics page that is otherwise colour 0 (clear
// for an overlay): large letters in `colour` with a two-pixel `outline`.
void draw_demo_caption(pc98::PlanePage& page, const pc98::TextFont& font, uint8_t colour, uint8_t outline);

}  // namespace frontend
