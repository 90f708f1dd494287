/*
 * Turns a text page of character and attribute pairs into strings to compare, PageText building
 * its lines from PageRow and PageAttributes printing the second byte of each cell.
 */
#include "platform/emulated/page_picture.h"

#include <cstdio>

#include "platform/emulated/cp437.h"
#include "platform/emulated/page_geometry.h"

namespace platform::emulated {

namespace {

// Each cell takes two bytes, character first: row 2, column 3 starts at byte 2 * (80 + 2) = 164.
const uint8_t* Cell(const uint8_t* page, int row, int column) {
    return page + 2 * ((row - 1) * kColumns + (column - 1));
}

std::string RowNumber(int row) {
    char number[16]; // room for any int
    std::snprintf(number, sizeof number, "%02d|", row);
    return number;
}
} // namespace

std::string PageRow(const uint8_t* page, int row) {
    std::string s;
    for (int column = 1; column <= kColumns; ++column)
        s += Utf8(kCp437[Cell(page, row, column)[0]]);
    return s;
}

std::string PageText(const uint8_t* page) {
    std::string s;
    for (int row = 1; row <= kRows; ++row)
        s += RowNumber(row) + PageRow(page, row) + "|\n";
    return s;
}

std::string PageAttributes(const uint8_t* page) {
    std::string s;
    // Two digits and the terminating zero need three bytes.
    char hex[4];
    for (int row = 1; row <= kRows; ++row) {
        s += RowNumber(row);
        for (int column = 1; column <= kColumns; ++column) {
            std::snprintf(hex, sizeof hex, "%02X", Cell(page, row, column)[1]);
            s += hex;
        }
        s += "|\n";
    }
    return s;
}

} // namespace platform::emulated
