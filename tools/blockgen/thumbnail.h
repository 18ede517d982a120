// Thumbnails of blocks: the outlines drawn into a small bitmap, written as a BMP file.
#pragma once

#include "block_table.h"

#include <string>

namespace blockgen {

constexpr int kThumbnailWidth = 88;
constexpr int kThumbnailHeight = 122;

// Draws the block's outlines fitted into the picture (white ground, dark lines) and writes a
// 24-bit BMP; false when the file cannot be written.
bool write_thumbnail(const Table& table, const Block& block, const std::string& path);

}  // namespace blockgen
