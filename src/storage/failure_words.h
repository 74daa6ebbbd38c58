#pragma once

// German words for the failures of the store, the file system and the files
// the program reads: a short explanation of what went wrong and what to do,
// put in front of the facility's own message, which stays as it was. The
// window and the command line both take their words from here.

#include <exception>
#include <string>

namespace gewinnrechner {

// The kinds of store failure the program reacts to in its own way.
enum class StoreFailure {
    NONE,      // not a failure of the database file
    BUSY,      // another connection holds a lock, or the file's check still runs: try again
    DAMAGED,   // the file failed SQLite's integrity check or a read found damage
    FULL,      // the disk is full
    READ_ONLY, // the file or its folder cannot be written
    OTHER,     // any other failure of the database
};
StoreFailure store_failure(const std::exception& error);

// The explanation alone, chosen by the kind of failure: SQLite's error code
// (locked, full, read-only, not a database, damaged, disk I/O, cannot open,
// ...), the file system's error number, a stored value that cannot be read,
// memory. For an error whose own message is German already (a file the
// import refuses, an article the store refuses) that message.
std::string failure_explanation(const std::exception& error);

// Whether the error's own message is German and says it all, so that no
// technical message follows the explanation.
bool failure_message_is_german(const std::exception& error);

// The facility's own message, cut to at most about 1000 bytes at a whole
// UTF-8 character (a message may quote a stored value).
std::string technical_message(const std::exception& error);

// One line for the command line: the explanation, then the technical message
// in parentheses unless the message is German already.
std::string failure_line(const std::exception& error);

}  // namespace gewinnrechner
