// The demo's own picture and caption, generated here rather than shipped.
#pragma once
#include "pc98/boot.hpp"
#include "pc98/text_font.hpp"
#include "media/picture_image.hpp"

namespace frontend {

// 640 x 400: a colourful stretch of the Mandelbrot set's edge, full of fine
// filaments, so that every step of a dissolve shows.
RgbImage demo_picture();

// Writes the caption onto a graphics page that is otherwise colour 0 (clear
// for an overlay): large letters in `colour` with a two-pixel `outline`.
void draw_demo_caption(pc98::PlanePage& page, const pc98::TextFont& font, uint8_t colour, uint8_t outline);

}  // namespace frontend
