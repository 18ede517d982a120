// The block table of the sample catalogue: every block drawing the tool makes, as read from blocks.txt.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace blockgen {

struct Vertex {
    double x = 0, y = 0, bulge = 0;
};

struct Entity {
    enum Kind { line, line3, circle, pline, insert } kind = line;
    std::vector<double> numbers;      // line: x1 y1 x2 y2; line3: x1 y1 z1 x2 y2 z2; circle: x y r; insert: x y angle
    std::vector<Vertex> vertices;     // pline
    bool closed = false;              // pline
    std::string block;                // insert: the referenced block's file name
    std::vector<std::pair<std::string, std::string>> attributes;  // insert: tag and text, in order
    int color = 256;                  // insert: its colour index (by layer unless given)
};

struct Block {
    std::string folder;  // piece, pattern, model, ring, sub
    std::string name;    // the file and block name
    std::vector<std::string> thumbnails;
    std::vector<std::string> attdefs;
    std::vector<Entity> entities;
    int line = 0;        // where it starts in the table, for messages
};

struct Table {
    std::vector<Block> blocks;
    // Piece and sub blocks by name, for the references of patterns and rings.
    std::map<std::string, const Block*> nestable;
};

// Reads the table; false with a message naming the line on a malformed entry.
bool read_table(const std::string& path, Table& table, std::string& error);

// The outline of an entity as polylines of points in the block's coordinates (arcs flattened), with
// nested references followed; for thumbnails.
void flatten(const Table& table, const Block& block, std::vector<std::vector<std::pair<double, double>>>& out);

}  // namespace blockgen
