// What a terminal too small for the page shows instead: which size the page
// needs, the terminal's size now, and that Ctrl-C leaves, each wrapped at
// blanks to the terminal's width and cut to its rows, so that nothing wraps
// or scrolls on the terminal; on too few rows the way out is the line kept.
#pragma once

#include <string>

namespace platform::terminal {

// The lines of the message, joined by CR LF, for a terminal of `rows` x
// `columns` where the page needs `neededRows` rows of 80 columns. A size
// ("80 x 24") is never broken; a word wider than the terminal is cut.
std::string SizeMessage(int rows, int columns, int neededRows);

} // namespace platform::terminal
