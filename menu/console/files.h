// Reading one text file line by line.
//
// A line ends with a carriage return (13); a line feed (10) right after it
// goes with it. A line feed that does not follow such a carriage return is
// part of the line, and so is a carriage return right after such a line
// feed, and a line feed right after that carriage return: A LF CR B and
// A LF CR LF B are each one line. Bytes 0 are dropped (as if they were not
// there), a Ctrl-Z (26) ends the data, and so does the end of the file.
// Every byte read, dropped ones included, is charged to the string store.
#pragma once

#include "menu/console/text.h"

namespace menu {

// Opens the named file for reading; one file at a time.
void OpenInput(const Text& name);
// True when no data is left or the next byte is a Ctrl-Z.
bool AtEnd();
// The next line, built in the string store. Called only while AtEnd is false.
Text ReadLine();
void CloseInput();

// The run-time error number for a DOS error code of a failed file call.
int16_t FileErrorNumber(uint16_t dosError);

void ResetInput();

} // namespace menu
